#include "app/pannello_laterale.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <misc/cpp/imgui_stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/applicazione.h"
#include "app/lista_lavori.h"
#include "app/griglia.h"
#include "app/menu_lavoro.h"
#include "app/stile.h"
#include "app/testo.h"
#include "app/dati_app.h"
#include "app/versione.h"

namespace app {

namespace {

constexpr const char* SUGG_POSIZIONA =
    "Poi clicca sulla mappa dove si trova il lavoro.\nIn alternativa: tasto destro sulla mappa.";
constexpr const char* SUGG_RIGA = "Clic: mostra sulla mappa · Doppio clic: apri cartella";
constexpr const char* LISTA_VUOTA =
    "Nessun lavoro. Clicca «Nuovo PIN» oppure tasto destro sulla mappa.";
constexpr const char* PUNTINI = "\xE2\x80\xA6";

constexpr float ALTEZZA_RIGA = 22.0f;
constexpr float ALTEZZA_RIGA_CLIENTE = 36.0f;

ImU32 colore_di(const model::Colore& c) { return IM_COL32(c[0], c[1], c[2], 255); }

// Moves the cursor down; the next item keeps its own spacing as well.
void spazio(float s) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + s); }

void separatore() {
  ImGuiWindow* win = ImGui::GetCurrentWindow();
  linea_orizzontale(win->DrawList, win->Pos.x, win->Pos.x + win->Size.x, win->DC.CursorPos.y + 6.0f,
                    GRIGIO_CHIARO);
  spazio(13.0f);
}

// One row of text cut with "…" where it stops fitting, also inside a word.
std::string taglia_riga(const TestoKarla& t, float larghezza) {
  ImFont* f = t.font();
  if (larghezza_riga(f, t.dimensione, t.spaziatura, t.testo) <= larghezza) return t.testo;
  const float w_punti = larghezza_riga(f, t.dimensione, t.spaziatura, PUNTINI) + t.spaziatura;
  const float scala = t.dimensione / f->FontSize;
  std::string_view s(t.testo);
  const char* p = s.data();
  const char* fine = s.data() + s.size();
  float x = 0.0f;
  std::size_t tenuti = 0;
  bool primo = true;
  while (p < fine) {
    unsigned int c = 0;
    int n = ImTextCharFromUtf8(&c, p, fine);
    if (n <= 0) n = 1;
    const float a = f->GetCharAdvance(static_cast<ImWchar>(c)) * scala + (primo ? 0.0f : t.spaziatura);
    if (x + a + w_punti > larghezza) break;
    x += a;
    primo = false;
    p += n;
    tenuti = static_cast<std::size_t>(p - s.data());
  }
  return std::string(s.substr(0, tenuti)) + PUNTINI;
}

// A clickable area of the given size at the cursor; `etichetta` names it for the test driver.
Risposta area_cliccabile(const char* id, const std::string& etichetta, ImVec2 dim,
                         ImGuiButtonFlags flags = 0) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  Risposta r;
  if (w->SkipItems) return r;
  const ImGuiID gid = w->GetID(id);
  const ImVec2 pos = w->DC.CursorPos;
  const ImRect bb(pos, ImVec2(pos.x + dim.x, pos.y + dim.y));
  r.min = bb.Min;
  r.max = bb.Max;
  ImGui::ItemSize(dim);
  if (!ImGui::ItemAdd(bb, gid)) return r;  // clipped: drawn at its place, not interactive
  bool passato = false, premuto = false;
  const bool cliccato = ImGui::ButtonBehavior(bb, gid, &passato, &premuto, flags);
  ImGuiContext& g = *GImGui;
  IMGUI_TEST_ENGINE_ITEM_INFO(gid, etichetta.c_str(), g.LastItemData.StatusFlags);
  (void)g;
  (void)etichetta;
  r.id = gid;
  r.passato = passato;
  r.premuto = premuto;
  r.cliccato = cliccato;
  r.cliccato_destro = passato && ImGui::IsMouseClicked(ImGuiMouseButton_Right);
  return r;
}

void mano_e_suggerimento(const char* testo) {
  ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImGui::SetTooltip("%s", testo);
}

void pulsante_posizionamento(Applicazione& app, float w) {
  const bool nuovo = app.posizionamento.tag == ModoPosizionamento::NuovoLavoro;
  Bottone b = nuovo ? bottone(testo_bottone("Annulla posizionamento"))
                    : bottone_scuro("+ Nuovo PIN");
  b.dimensione_min = ImVec2(w, 30.0f);
  const Risposta r = b.mostra();
  if (r.passato) ImGui::SetTooltip("%s", SUGG_POSIZIONA);
  if (r.cliccato) {
    app.posizionamento.tag = nuovo ? ModoPosizionamento::Nessuno : ModoPosizionamento::NuovoLavoro;
  }
}

void campo_filtro(Applicazione& app, float w) {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(w);
  ImGui::InputTextWithHint("##filtro", "Filtra per nome, cliente, n°…", &app.filtro);
  ImGui::PopStyleVar();
}

void legenda(Applicazione& app, const ElencoLavori& elenco, float w) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  const auto& categorie = app.archivio.categorie;
  for (std::size_t i = 0; i < categorie.size(); ++i) {
    const model::Categoria& c = categorie[i];
    const bool nascosta = app.categorie_nascoste.count(c.id) > 0;
    char conteggio[32];
    std::snprintf(conteggio, sizeof conteggio, "%zu", elenco.conteggio(c.id));
    const std::string testo = c.nome + "  \xC2\xB7  " + conteggio;
    ImGui::PushID(static_cast<int>(i));
    const Risposta r = area_cliccabile("##categoria", testo, ImVec2(w, 18.0f));
    ImGui::PopID();
    const float mezzo = (r.min.y + r.max.y) * 0.5f;
    const ImVec2 q0(r.min.x, mezzo - 4.0f), q1(r.min.x + 8.0f, mezzo + 4.0f);
    if (nascosta)
      contorno(dl, q0, q1, colore_di(c.colore));
    else
      riempi(dl, q0, q1, colore_di(c.colore));
    const ImU32 col = (!nascosta || r.passato) ? NERO : GRIGIO_RIGHE;
    const TestoKarla t = testo_karla(testo, 11.5f, col, !nascosta, 1.5f);
    const ImVec2 dim = t.misura();
    t.disegna(dl, ImVec2(r.min.x + 16.0f, std::floor(mezzo - dim.y * 0.5f)));
    if (r.passato) mano_e_suggerimento("Mostra / nascondi");
    if (r.cliccato) {
      if (nascosta)
        app.categorie_nascoste.erase(c.id);
      else
        app.categorie_nascoste.insert(c.id);
    }
  }
}

}  // namespace

void pulsante_ricarica(Applicazione& app, ImVec2 min, ImVec2 max) {
  const TestoKarla t = testo_karla("\xE2\x9F\xB3 Ricarica", 10.5f, GRIGIO, false, 1.2f);
  const ImVec2 dim = t.misura();
  ImGui::SetCursorScreenPos(
      ImVec2(max.x - dim.x, std::floor((min.y + max.y - dim.y) * 0.5f)));
  const Risposta r = area_cliccabile("##ricarica", t.testo, dim);
  t.disegna(ImGui::GetWindowDrawList(), r.min);
  if (r.passato) mano_e_suggerimento("Ricarica dal file e le anteprime");
  if (r.cliccato) {
    app.cache_anteprime.svuota();
    carica_dati(app);
  }
}

void intestazione_lista(Applicazione& app, float w) {
  const ImVec2 inizio = ImGui::GetCursorScreenPos();
  const float alto = std::max(26.0f, ImGui::GetStyle().FramePadding.y * 2);
  char buf[48];
  std::snprintf(buf, sizeof buf, "Lavori (%zu)", app.archivio.lavori.size());
  const TestoKarla t = testo_karla(buf, 12.0f, ROSSO_ACCENTO, false, 1.2f);
  const ImVec2 dim = t.misura();
  t.disegna(ImGui::GetWindowDrawList(), ImVec2(inizio.x, std::floor(inizio.y + (alto - dim.y) * 0.5f)));
  pulsante_ricarica(app, ImVec2(inizio.x + dim.x, inizio.y), ImVec2(inizio.x + w, inizio.y + alto));
  ImGui::SetCursorScreenPos(inizio);
  ImGui::Dummy(ImVec2(w, alto));
}

namespace {

float riga_y(const ElencoLavori& elenco, std::size_t k, float sp) {
  return static_cast<float>(k) * (ALTEZZA_RIGA + sp) +
         static_cast<float>(elenco.con_cliente_prima(k)) * (ALTEZZA_RIGA_CLIENTE - ALTEZZA_RIGA);
}

TestoKarla testo_lista_vuota(float w) {
  TestoKarla t = testo_karla(LISTA_VUOTA, TESTO_CORPO, GRIGIO, false, 0.0f);
  t.larghezza_max = std::max(w, 1.0f);
  return t;
}

// Height of the list's content, so that a short list does not take the whole area.
float altezza_righe(const ElencoLavori& elenco, float w) {
  const std::size_t n = elenco.visibili().size();
  if (n == 0) return testo_lista_vuota(w).misura().y;
  const float sp = ImGui::GetStyle().ItemSpacing.y;
  return riga_y(elenco, n, sp) - sp;
}

}  // namespace

void righe_lista(const ElencoLavori& elenco, Applicazione& app, std::vector<AzioneUi>& azioni) {
  const auto& visibili = elenco.visibili();
  if (visibili.empty()) {
    etichetta(testo_lista_vuota(ImGui::GetContentRegionAvail().x));
    return;
  }
  ImGuiWindow* win = ImGui::GetCurrentWindow();
  ImDrawList* dl = win->DrawList;
  const float w = ImGui::GetContentRegionAvail().x;
  const float w_testo = w - 18.0f;
  const float sp = ImGui::GetStyle().ItemSpacing.y;
  const float y0 = ImGui::GetCursorPosY();
  const std::size_t n = visibili.size();
  // Only the rows on screen are laid out; the others only make up the scroll height.
  const float cima = ImGui::GetScrollY() - y0;
  const float fondo = cima + win->InnerRect.GetHeight();
  auto primo_che = [&](std::size_t lo, auto&& vero) {
    std::size_t hi = n;
    while (lo < hi) {
      const std::size_t m = lo + (hi - lo) / 2;
      if (vero(m)) hi = m; else lo = m + 1;
    }
    return lo;
  };
  const std::size_t da = primo_che(0, [&](std::size_t k) { return riga_y(elenco, k + 1, sp) - sp > cima; });
  const std::size_t a = primo_che(da, [&](std::size_t k) { return riga_y(elenco, k, sp) >= fondo; });
  const auto& lavori = app.archivio.lavori;
  for (std::size_t k = da; k < a; ++k) {
    const model::Lavoro& l = lavori[visibili[k]];
    ImGui::SetCursorPosY(y0 + riga_y(elenco, k, sp));
    const bool selezionato = app.selezione && *app.selezione == l.id;
    const bool con_cliente = !l.cliente.empty();
    const std::string titolo = model::titolo_lavoro(l);
    // Keyed by the job, so that an open menu stays with its job when the list changes.
    ImGui::PushID(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(l.id)));
    const Risposta r = area_cliccabile(
        "##lavoro", titolo, ImVec2(w, con_cliente ? ALTEZZA_RIGA_CLIENTE : ALTEZZA_RIGA),
        ImGuiButtonFlags_PressedOnClickRelease | ImGuiButtonFlags_PressedOnDoubleClick);
    const ImU32 col = (selezionato || r.passato) ? NERO : GRIGIO_RIGHE;
    const model::Colore quadro = l.colore ? *l.colore : model::categoria_di(app.archivio, l).colore;
    riempi(dl, ImVec2(r.min.x, r.min.y + 5.0f), ImVec2(r.min.x + 8.0f, r.min.y + 13.0f), colore_di(quadro));
    TestoKarla t = testo_karla(titolo, 12.0f, col, selezionato, 1.5f);
    t.testo = taglia_riga(t, w_testo);
    t.disegna(dl, ImVec2(r.min.x + 16.0f, r.min.y + 2.0f));
    if (con_cliente) {
      TestoKarla c = testo_karla(l.cliente, 12.0f, GRIGIO, false, 0.0f);
      c.testo = taglia_riga(c, w_testo);
      c.disegna(dl, ImVec2(r.min.x + 16.0f, r.min.y + 18.0f));
    }
    if (r.passato) mano_e_suggerimento(SUGG_RIGA);
    if (r.cliccato) {
      // The second press of a double click opens the folder; its release selects nothing.
      if (ImGui::GetIO().MouseClickedCount[ImGuiMouseButton_Left] == 2)
        azioni.push_back(AzioneUi::apri_cartella(l.id));
      else
        azioni.push_back(AzioneUi::seleziona(l.id, true));
    }
    bool menu = false;
    {
      const MargineMenu margine;
      menu = ImGui::BeginPopupContextItem("##menu");
    }
    if (menu) {
      menu_lavoro(l.id, azioni);
      ImGui::EndPopup();
    }
    ImGui::PopID();
  }
  ImGui::SetCursorPosY(y0 + riga_y(elenco, n, sp) - sp);
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

void pannello_laterale(std::vector<AzioneUi>& azioni, Applicazione& app) {
  std::vector<AzioneUi> locali;
  const float w = ImGui::GetContentRegionAvail().x;
  spazio(30.0f);
  for (const std::string* s : {&app.impostazioni.titolo, &app.impostazioni.sottotitolo}) {
    const std::string_view t = model::taglia_spazi(*s);
    if (!t.empty()) etichetta(testo_karla(t, 15.0f, NERO, true, 1.0f).con_larghezza(w));
  }
  separatore();
  pulsante_posizionamento(app, w);
  spazio(8.0f);
  campo_filtro(app, w);
  spazio(10.0f);
  legenda(app, elenco_aggiornato(app), w);
  separatore();
  intestazione_lista(app, w);
  spazio(4.0f);
  // The legend and a reload may have changed what the list shows in this very frame.
  const ElencoLavori& elenco = elenco_aggiornato(app);
  const float massimo = std::max(ImGui::GetContentRegionAvail().y - 44.0f, 60.0f);
  const float alto = std::min(massimo, altezza_righe(elenco, w));
  // The zero margin is the list's alone: the tooltips and menus opened in it keep theirs.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::BeginChild("##lavori", ImVec2(w, alto), false);
  ImGui::PopStyleVar();
  righe_lista(elenco, app, locali);
  ImGui::EndChild();
  separatore();
  const std::string_view titolo = model::taglia_spazi(app.impostazioni.titolo);
  const std::string piede =
      std::string(titolo.empty() ? std::string_view(NOME_APPLICAZIONE) : titolo) + " \xC2\xB7 versione " +
      VERSIONE;
  etichetta(testo_karla(piede, 9.5f, GRIGIO, false, 1.0f));
  azioni.insert(azioni.end(), locali.begin(), locali.end());
}

}  // namespace app
