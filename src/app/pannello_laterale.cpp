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
#include "interfaccia/didascalia.h"
#include "interfaccia/griglia.h"
#include "interfaccia/menu_lavoro.h"
#include "interfaccia/stile.h"
#include "interfaccia/taglio.h"
#include "interfaccia/testo.h"
#include "interfaccia/versione.h"
#include "model/file_dati.h"
#include "testo/utf8.h"

namespace app {

using interfaccia::AzioneUi;
using interfaccia::etichetta;
using interfaccia::GRIGIO;
using interfaccia::larghezza_riga;
using interfaccia::ModoPosizionamento;
using interfaccia::NERO;
using interfaccia::Risposta;
using interfaccia::taglia_riga;
using interfaccia::testo_karla;
using interfaccia::TestoKarla;
namespace ruolo = interfaccia::ruolo;

namespace {

constexpr const char* SUGG_POSIZIONA =
    "Poi clicca sulla mappa dove si trova il lavoro.\nIn alternativa: tasto destro sulla mappa.";
constexpr const char* SUGG_RIGA = "Clic: mostra sulla mappa · Doppio clic: apri cartella";
constexpr const char* LISTA_VUOTA =
    "Nessun lavoro. Clicca «Nuovo PIN» oppure tasto destro sulla mappa.";

constexpr float ALTEZZA_RIGA = 22.0f;
constexpr float ALTEZZA_RIGA_CLIENTE = 36.0f;

ImU32 colore_di(const model::Colore& c) { return IM_COL32(c[0], c[1], c[2], 255); }

// Moves the cursor down; the next item keeps its own spacing as well.
void spazio(float s) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + s); }

void separatore() {
  ImGuiWindow* win = ImGui::GetCurrentWindow();
  interfaccia::linea_orizzontale(win->DrawList, win->Pos.x, win->Pos.x + win->Size.x,
                                 win->DC.CursorPos.y + 6.0f, interfaccia::GRIGIO_CHIARO);
  spazio(13.0f);
}

float parola_piu_larga(const TestoKarla& t) {
  float w = 0.0f;
  std::string_view s(t.testo);
  while (!s.empty()) {
    const std::size_t k = s.find_first_of(" \n");
    w = std::max(w, larghezza_riga(t.font(), t.dimensione, t.spaziatura, s.substr(0, k)));
    if (k == std::string_view::npos) break;
    s.remove_prefix(k + 1);
  }
  return w;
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
  ImGui::RenderNavHighlight(bb, gid, ImGuiNavHighlightFlags_TypeThin);
  ImGuiContext& g = *GImGui;
  IMGUI_TEST_ENGINE_ITEM_INFO(gid, etichetta.c_str(), g.LastItemData.StatusFlags);
  (void)g;
  (void)etichetta;
  return interfaccia::risposta_di(gid, bb, passato, premuto, cliccato);
}

void mano_e_suggerimento(const char* testo) {
  ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  ImGui::SetTooltip("%s", testo);
}

void pulsante_posizionamento(Applicazione& app, float w) {
  const bool nuovo = app.posizionamento.tag == ModoPosizionamento::NuovoLavoro;
  interfaccia::Bottone b = nuovo ? interfaccia::bottone(interfaccia::testo_bottone("Annulla posizionamento"))
                                 : interfaccia::bottone_scuro("+ Nuovo PIN");
  b.dimensione_min = ImVec2(w, 30.0f);
  // A narrow panel cuts the text, not the button: it never reaches past the panel.
  const std::string id = b.testo.testo;
  b.testo.testo = taglia_riga(b.testo, std::max(w - 24.0f, 0.0f));
  const Risposta r = b.mostra(id);
  if (r.passato) ImGui::SetTooltip("%s", SUGG_POSIZIONA);
  if (r.cliccato) {
    app.posizionamento.tag = nuovo ? ModoPosizionamento::Nessuno : ModoPosizionamento::NuovoLavoro;
  }
}

void campo_filtro(Applicazione& app, float w) {
  // 26 high as every interactive widget: the padding makes up what the text leaves.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                      ImVec2(8.0f, std::max(5.0f, (26.0f - ImGui::GetFontSize()) * 0.5f)));
  ImGui::SetNextItemWidth(w);
  ImGui::InputTextWithHint("##filtro", "Filtra per nome, cliente, n°…", &app.filtro);
  ImGui::PopStyleVar();
}

constexpr float ALTEZZA_VOCE_LEGENDA = 18.0f;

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
    const Risposta r = area_cliccabile("##categoria", testo, ImVec2(w, ALTEZZA_VOCE_LEGENDA));
    ImGui::PopID();
    const float mezzo = (r.min.y + r.max.y) * 0.5f;
    const ImVec2 q0(r.min.x, mezzo - 4.0f), q1(r.min.x + 8.0f, mezzo + 4.0f);
    if (nascosta)
      interfaccia::contorno(dl, q0, q1, colore_di(c.colore));
    else
      interfaccia::riempi(dl, q0, q1, colore_di(c.colore));
    const ImU32 col = (!nascosta || r.passato) ? NERO : interfaccia::GRIGIO_RIGHE;
    // A long name is cut with "…" so that the count stays in the panel.
    TestoKarla t = testo_karla(testo, nascosta ? ruolo::LEGENDA_NASCOSTA : ruolo::LEGENDA, col);
    const float w_testo = std::max(w - 16.0f, 0.0f);
    if (larghezza_riga(t.font(), t.dimensione, t.spaziatura, t.testo) > w_testo) {
      TestoKarla coda = t;
      coda.testo = std::string("  \xC2\xB7  ") + conteggio;
      const float w_coda = larghezza_riga(t.font(), t.dimensione, t.spaziatura, coda.testo) + t.spaziatura;
      TestoKarla nome = t;
      nome.testo = c.nome;
      if (w_coda < w_testo * 0.5f)
        t.testo = taglia_riga(nome, w_testo - w_coda) + coda.testo;
      else
        t.testo = taglia_riga(t, w_testo);
    }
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
  TestoKarla t = testo_karla("\xE2\x9F\xB3 Ricarica", ruolo::DIDASCALIA, GRIGIO);
  // Where the whole text has no room beside the heading, the sign alone.
  if (t.misura().x + 8.0f > max.x - min.x) t.testo = "\xE2\x9F\xB3";
  const ImVec2 dim = t.misura();
  ImGui::SetCursorScreenPos(ImVec2(max.x - dim.x, interfaccia::alto_centrato(t, (min.y + max.y) * 0.5f)));
  const Risposta r = area_cliccabile("##ricarica", t.testo, dim);
  t.disegna(ImGui::GetWindowDrawList(), r.min);
  if (r.passato) mano_e_suggerimento("Ricarica dal file e le anteprime");
  if (r.cliccato) {
    app.cache_anteprime.svuota();
    model::carica_archivio(app);
  }
}

void intestazione_lista(Applicazione& app, float w) {
  const ImVec2 inizio = ImGui::GetCursorScreenPos();
  const float alto = std::max(interfaccia::ALTEZZA_CONTROLLO, ImGui::GetStyle().FramePadding.y * 2);
  char buf[48];
  std::snprintf(buf, sizeof buf, "Lavori (%zu)", app.archivio.lavori.size());
  TestoKarla t = testo_karla(buf, ruolo::INTESTAZIONE, interfaccia::ROSSO_ACCENTO);
  // The heading and the reload sign share the row; in a narrow panel the heading is cut.
  const TestoKarla segno = testo_karla("\xE2\x9F\xB3", ruolo::DIDASCALIA, GRIGIO);
  t.testo = taglia_riga(t, std::max(w - segno.misura().x - 8.0f, 0.0f));
  const ImVec2 dim = t.misura();
  t.disegna(ImGui::GetWindowDrawList(),
            ImVec2(inizio.x, interfaccia::alto_centrato(t, inizio.y + alto * 0.5f)));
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
  TestoKarla t = testo_karla(LISTA_VUOTA, ruolo::CORPO, GRIGIO);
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

// What the panel draws below the legend besides the list: separator, heading, gap, and the
// separator and footer under the list (as the list's own limit reserves them).
constexpr float SOTTO_LEGENDA = 13.0f + 26.0f + 6.0f + 4.0f + 44.0f;

// The legend, whole where there is room for it and the list; where there is not (many
// categories, a short window), it scrolls in the room the list leaves it, but at most half
// of what both share, so that the footer stays whole and the list keeps its rows.
void legenda_nello_spazio(Applicazione& app, float w) {
  const ElencoLavori& elenco = elenco_aggiornato(app);
  const float sp = ImGui::GetStyle().ItemSpacing.y;
  const std::size_t n = app.archivio.categorie.size();
  if (n == 0) return;
  const float naturale = float(n) * (ALTEZZA_VOCE_LEGENDA + sp) - sp;
  const float condiviso = ImGui::GetContentRegionAvail().y - sp - SOTTO_LEGENDA - sp;
  const float lista = altezza_righe(elenco, w);
  if (naturale + lista <= condiviso) {
    legenda(app, elenco, w);
    return;
  }
  const float alto = std::floor(
      std::clamp(std::max(condiviso - lista, condiviso * 0.5f), ALTEZZA_VOCE_LEGENDA, naturale));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::BeginChild("##legenda", ImVec2(w, alto), false);
  ImGui::PopStyleVar();
  const float w_voci = alto < naturale ? w - ImGui::GetStyle().ScrollbarSize - 4.0f : w;
  legenda(app, elenco, std::max(w_voci, 0.0f));
  ImGui::EndChild();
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
    const ImU32 col = (selezionato || r.passato) ? NERO : interfaccia::GRIGIO_RIGHE;
    const model::Colore quadro = l.colore ? *l.colore : model::categoria_di(app.archivio, l).colore;
    interfaccia::riempi(dl, ImVec2(r.min.x, r.min.y + 5.0f), ImVec2(r.min.x + 8.0f, r.min.y + 13.0f),
                        colore_di(quadro));
    TestoKarla t = testo_karla(titolo, selezionato ? ruolo::RIGA_SELEZIONATA : ruolo::RIGA, col);
    t.testo = taglia_riga(t, w_testo);
    t.disegna(dl, ImVec2(r.min.x + 16.0f, r.min.y + 2.0f));
    if (con_cliente) {
      TestoKarla c = testo_karla(l.cliente, ruolo::CLIENTE_RIGA, GRIGIO);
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
      const interfaccia::MargineMenu margine;
      menu = ImGui::BeginPopupContextItem("##menu");
    }
    if (menu) {
      interfaccia::menu_lavoro(l.id, azioni);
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
    const std::string_view t = testo::rifila(*s);
    if (t.empty()) continue;
    TestoKarla titolo = testo_karla(t, ruolo::TITOLO_LAVORO, NERO).con_larghezza(w);
    // Wrapped at blanks; where a single word has no room, one row cut with "…" instead of
    // a word broken letter by letter.
    if (parola_piu_larga(titolo) > w) titolo.testo = taglia_riga(titolo, w);
    etichetta(titolo);
  }
  separatore();
  pulsante_posizionamento(app, w);
  spazio(8.0f);
  campo_filtro(app, w);
  spazio(10.0f);
  legenda_nello_spazio(app, w);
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
  const std::string_view titolo = testo::rifila(app.impostazioni.titolo);
  const std::string piede =
      std::string(titolo.empty() ? std::string_view(interfaccia::NOME_APPLICAZIONE) : titolo) +
      " \xC2\xB7 versione " + interfaccia::VERSIONE;
  TestoKarla t_piede = testo_karla(piede, ruolo::PIEDE, GRIGIO);
  t_piede.testo = taglia_riga(t_piede, w);
  etichetta(t_piede);
  azioni.insert(azioni.end(), locali.begin(), locali.end());
}

}  // namespace app
