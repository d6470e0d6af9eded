/*
 * Draws the update dialog, the update section of the settings and the update button with Dear
 * ImGui, from a state that it only reads. Clicks that start, restart or close something are merely
 * noted in the request object or in a flag, and acting on them is left to the caller. The release
 * page is the exception, opened directly through the services, while the check box and the address
 * field edit the caller's values in place. The functions that draw must run inside an ImGui frame,
 * with a window open.
 */
#include "aggiornamenti/ui_aggiornamenti.h"

#include <imgui.h>
#include <imgui_stdlib.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "interfaccia/campo_simbolo.h"
#include "interfaccia/didascalia.h"
#include "interfaccia/griglia.h"
#include "interfaccia/spinner.h"
#include "interfaccia/stile.h"
#include "interfaccia/versione.h"
#include "testo/utf8.h"

namespace aggiornamenti {
namespace {

using interfaccia::testo_karla;

constexpr float L = LARGHEZZA_DIALOGO_AGGIORNAMENTO;

void titolo(const std::string& t) {
  interfaccia::etichetta(testo_karla(t, interfaccia::ruolo::TITOLO, interfaccia::NERO).con_larghezza(L));
}

// A label in the body text style, wrapped at `larghezza`, in `colore`.
void corpo(std::string_view t, ImU32 colore = interfaccia::NERO, float larghezza = L) {
  interfaccia::etichetta(testo_karla(t, interfaccia::ruolo::CORPO, colore).con_larghezza(larghezza));
}

// The style's item spacing is added to `h`, so the visible gap is a little larger.
void spazio(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

bool piu_tardi() { return interfaccia::bottone(interfaccia::testo_bottone("Più tardi")).mostra().cliccato; }

void disponibile(const InfoRelease& rel, RichiesteAggiornamento& r, piattaforma::ServiziUi* servizi) {
  titolo("\U0001F195 Versione " + rel.versione + " disponibile");
  interfaccia::suggerimento(std::string("Versione installata: ") + interfaccia::VERSIONE);
  // Notes made only of white space get no child, which would otherwise leave an empty box.
  if (!testo::solo_spazi(rel.descrizione)) {
    spazio(6.0f);
    // The child keeps at most 220 points and scrolls beyond them.
    const float h =
        std::min(220.0f, testo_karla(rel.descrizione, interfaccia::ruolo::CORPO, interfaccia::NERO)
                                 .con_larghezza(L - 20.0f)
                                 .misura()
                                 .y +
                             ImGui::GetStyle().WindowPadding.y * 2.0f);
    // Text 100 points high with a padding of 8 gives 116, while one of 400 is held at 220. It was
    // measured at L - 20, the same width note_release draws with; the two must stay equal or the
    // height will not fit the text. EndChild has to be called whatever BeginChild returns.
    ImGui::BeginChild("##note", ImVec2(L, h), false);
    note_release(rel);
    ImGui::EndChild();
  }
  if (!rel.pagina.empty()) {
    const interfaccia::TestoKarla t =
        testo_karla("Apri la pagina della release", interfaccia::ruolo::CORPO, interfaccia::ROSSO_ACCENTO);
    // Saved now because the button below moves the cursor, and the text is then drawn over the
    // button's area.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 m = t.misura();
    // ImGui does not accept a zero size for an invisible button, hence the minimum of one point on
    // each side.
    const bool clic = ImGui::InvisibleButton("Apri la pagina della release", ImVec2(std::max(m.x, 1.0f), std::max(m.y, 1.0f)));
    // An invisible button draws nothing itself, so the keyboard focus mark has to be drawn here.
    ImGui::RenderNavHighlight(ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax()), ImGui::GetItemID());
    t.disegna(ImGui::GetWindowDrawList(), p);
    if (ImGui::IsItemHovered()) {
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
      interfaccia::linea_orizzontale(ImGui::GetWindowDrawList(), p.x, p.x + m.x, p.y + m.y, t.colore);
    }
    // `servizi` may be null; the link is then still shown, but a click has no effect.
    if (clic && servizi) servizi->apri_url(rel.pagina);
  }
  if (!rel.url_sha256)
    interfaccia::etichetta(
        testo_karla("\u26A0 Release senza file .sha256: il download non potrà essere verificato.",
                    interfaccia::ruolo::CORPO, interfaccia::ARANCIO_AVVISO)
            .con_larghezza(L));
  spazio(8.0f);
  pulsanti_disponibile(rel, r);
}

void scaricamento(const StatoAggiornamento::Scaricamento& s) {
  titolo("Scarico la versione " + s.release.versione + "…");
  // The install thread updates this counter while frames are drawn, so it is read once and the
  // text and the bar agree within a frame.
  const std::uint64_t ricevuti = s.progresso ? s.progresso->load() : 0;
  const std::string testo = testo_progresso(ricevuti, s.release.dimensione);
  const float frazione = frazione_progresso(ricevuti, s.release.dimensione);
  {
    // The palette's accent red on the light grey of a control.
    const interfaccia::FondoControllo fondo;
    ImGui::ProgressBar(frazione, ImVec2(L, 0.0f), testo.c_str());
  }
  if (frazione < 1.0f) {
    // An unfinished bar runs: a light band sweeps across it once a second.
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const float w = b.x - a.x, banda = w * 0.15f;
    // The band starts one band's width left of the bar and ends at its right edge. With w = 200
    // the band is 30 wide, and half a second into the cycle x is a.x - 30 + 0.5 * 230, that is a.x
    // + 85.
    const float x = a.x - banda + std::fmod(float(ImGui::GetTime()), 1.0f) * (w + banda);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Cuts off the parts of the band that lie outside the bar; passing true also keeps the
    // clipping already in force.
    dl->PushClipRect(a, b, true);
    dl->AddRectFilled(ImVec2(x, a.y), ImVec2(x + banda, b.y), IM_COL32(255, 255, 255, 60));
    dl->PopClipRect();
  }
}

}  // namespace

std::string testo_progresso(std::uint64_t ricevuti, std::uint64_t dimensione) {
  char b[96];
  // Megabytes are decimal here: 1500000 of 4000000 bytes gives "1.5 / 4.0 MB". An unpublished size
  // appears as 0.0.
  std::snprintf(b, sizeof b, "%.1f / %.1f MB", double(ricevuti) / 1e6, double(dimensione) / 1e6);
  return b;
}

float frazione_progresso(std::uint64_t ricevuti, std::uint64_t dimensione) {
  // Without a published size there is nothing to divide by; the bar stays empty and, being below
  // 1, keeps its moving band.
  if (dimensione == 0) return 0.0f;
  return std::min(1.0f, float(ricevuti) / float(dimensione));
}

void note_release(const InfoRelease& release) { corpo(release.descrizione, interfaccia::NERO, L - 20.0f); }

void pulsanti_disponibile(const InfoRelease& release, RichiesteAggiornamento& r) {
  // The request carries the whole release and not just its version, because the install needs the
  // addresses, the size and the https rule.
  if (interfaccia::bottone_scuro("Aggiorna ora").mostra().cliccato) r.richiesta_installazione = release;
  ImGui::SameLine();
  if (piu_tardi()) r.chiudi_aggiornamento = true;
}

void pulsanti_installato(const std::filesystem::path& percorso, RichiesteAggiornamento& r) {
  if (interfaccia::bottone_scuro("Riavvia ora").mostra().cliccato) r.richiesta_riavvio = percorso;
  ImGui::SameLine();
  if (piu_tardi()) r.chiudi_aggiornamento = true;
}

void finestra_aggiornamento(const StatoAggiornamento& stato, RichiesteAggiornamento& r,
                            piattaforma::ServiziUi* servizi) {
  if (auto* d = stato.se<StatoAggiornamento::Disponibile>()) {
    // An item of no height reserves the width L, so the dialog does not become narrower with short
    // texts. The other states shown below do the same.
    ImGui::Dummy(ImVec2(L, 0.0f));
    disponibile(d->release, r, servizi);
  } else if (auto* s = stato.se<StatoAggiornamento::Scaricamento>()) {
    ImGui::Dummy(ImVec2(L, 0.0f));
    scaricamento(*s);
    // The bar moves while nothing else happens; there is no button while it runs.
    if (servizi) servizi->ridisegno().entro(std::chrono::milliseconds(100));
  } else if (auto* i = stato.se<StatoAggiornamento::Installato>()) {
    ImGui::Dummy(ImVec2(L, 0.0f));
    titolo("\u2714 Aggiornamento installato");
    corpo("Riavvia l'app per usare la nuova versione.");
    spazio(8.0f);
    pulsanti_installato(i->percorso, r);
  } else if (auto* f = stato.se<StatoAggiornamento::Fallito>()) {
    ImGui::Dummy(ImVec2(L, 0.0f));
    titolo("Aggiornamento non riuscito");
    corpo(f->testo);
    spazio(8.0f);
    if (interfaccia::bottone_scuro("OK").mostra().cliccato) r.chiudi_aggiornamento = true;
  } else {
    // States such as Nessuno or Controllo have nothing to show in the dialog, so it asks to be
    // closed.
    r.chiudi_aggiornamento = true;
  }
}

void riga_repository(std::string& repo) {
  interfaccia::didascalia(testo_karla("Repository", interfaccia::ruolo::DIDASCALIA, interfaccia::GRIGIO));
  ImGui::SameLine();
  ImGui::SetNextItemWidth(330.0f);
  // The ## prefix hides the label but still gives the field its ID. The std::string overload
  // resizes the string as the user types.
  ImGui::InputText("##repo_aggiornamenti", &repo);
}

void riga_controlla_ora(const StatoAggiornamento& stato, bool& richiesta_controllo,
                        const piattaforma::Ridisegno& ridisegno) {
  // The button stays active during a check; avvia_controllo_aggiornamenti ignores a request made
  // while one is running.
  if (interfaccia::bottone_scuro("Controlla ora").mostra().cliccato) richiesta_controllo = true;
  if (stato.e<StatoAggiornamento::Controllo>()) {
    ImGui::SameLine();
    interfaccia::spinner(ridisegno);
  }
}

void sezione_aggiornamenti(const StatoAggiornamento& stato, bool aggiornamento_aperto, bool& controlla,
                           std::string& repo, bool& richiesta_controllo, const piattaforma::Ridisegno& ridisegno) {
  spazio(10.0f);
  interfaccia::etichetta(
      testo_karla(std::string("Aggiornamenti · versione installata ") + interfaccia::VERSIONE,
                  interfaccia::ruolo::INTESTAZIONE, interfaccia::ROSSO_ACCENTO));
  {
    // The braces end `fondo` right after the check box, so it does not extend to the controls that
    // follow.
    const interfaccia::FondoControllo fondo;
    ImGui::Checkbox("Controlla le nuove versioni all'avvio", &controlla);
  }
  riga_repository(repo);
  riga_controlla_ora(stato, richiesta_controllo, ridisegno);
  // Held to at least one point so that the wrap width below stays positive in a very narrow
  // window.
  const float w = std::max(ImGui::GetContentRegionAvail().x, 1.0f);
  if (auto* a = stato.se<StatoAggiornamento::Aggiornato>()) {
    corpo("\u2714 Hai già l'ultima versione (pubblicata: " + a->versione + ")", interfaccia::VERDE_CONFERMA,
          w);
  } else if (stato.e<StatoAggiornamento::NessunaRelease>()) {
    interfaccia::etichetta_avviso(
        "Nessuna release pubblicata sul repository: pubblicane una con pubblica-release.ps1.");
  } else if (auto* d = stato.se<StatoAggiornamento::Disponibile>()) {
    corpo("\U0001F195 Disponibile la versione " + d->release.versione, interfaccia::NERO, w);
  } else if (auto* f = stato.se<StatoAggiornamento::Fallito>()) {
    // While the dialog is open it already shows this text, so the section would only repeat it.
    if (!aggiornamento_aperto) corpo(f->testo, interfaccia::ROSSO_ACCENTO, w);
  }
  spazio(10.0f);
}

// Builds the button without drawing it, so the caller can measure it with misura_bottone, reserve
// the space and show it afterwards. An empty result means that the state calls for no button.
std::optional<interfaccia::Bottone> bottone_aggiornamento(const StatoAggiornamento& stato) {
  if (auto* d = stato.se<StatoAggiornamento::Disponibile>()) {
    interfaccia::Bottone b = interfaccia::bottone(testo_karla(
        "Aggiorna a " + d->release.versione, interfaccia::ruolo::BOTTONE_SCURO, interfaccia::BIANCO));
    b.ha_riempimento = true;
    b.riempimento = interfaccia::ROSSO_ACCENTO;
    b.ha_bordo = true;
    b.bordo = interfaccia::ROSSO_ACCENTO;
    return b;
  }
  // Download and finished install share one neutral button; the click is only reported, and its
  // effect is up to the caller.
  if (stato.e<StatoAggiornamento::Scaricamento>() || stato.e<StatoAggiornamento::Installato>())
    return interfaccia::bottone(interfaccia::testo_bottone("Aggiornamento…"));
  return std::nullopt;
}

ImVec2 misura_bottone(const interfaccia::Bottone& b) {
  // As the button lays itself out: 12 by 5 points around its text, at least a control high.
  const ImVec2 t = b.testo.misura();
  // These margins must follow the button's own layout, or the reserved space will differ from what
  // is drawn. Text of 80 by 16 points gives a width of 104 and a height of 26, unless the control
  // height or the button's minimum is larger.
  return ImVec2(std::max(t.x + 24.0f, b.dimensione_min.x),
                std::max({t.y + 10.0f, interfaccia::ALTEZZA_CONTROLLO, b.dimensione_min.y}));
}

bool mostra_bottone_aggiornamento(const interfaccia::Bottone& b) { return b.mostra().cliccato; }

}  // namespace aggiornamenti
