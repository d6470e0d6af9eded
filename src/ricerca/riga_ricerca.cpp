#include "ricerca/riga_ricerca.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "interfaccia/spinner.h"
#include "app/applicazione.h"
#include "app/barra_comandi.h"
#include "interfaccia/campo_simbolo.h"
#include "app/modulo_lavoro.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"

namespace ricerca {
namespace {


bool invio_premuto() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), true) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), true);
}

piattaforma::Ridisegno ridisegno_di(const app::Applicazione& app) {
  return app.servizi ? app.servizi->ridisegno() : piattaforma::Ridisegno();
}

float larghezza_bottone(const app::Bottone& b) {
  const ImVec2 t = b.testo.misura();
  return std::ceil(std::max(t.x + 24.0f, b.dimensione_min.x));
}

float larghezza_campo(app::Applicazione& app) {
  const float sp = ImGui::GetStyle().ItemSpacing.x;
  float dopo = sp + larghezza_bottone(app::bottone_scuro("Cerca"));
  if (app.ricevitore_ricerca && app.tipo_ricerca == DestinazioneRicerca::RigaRicerca)
    dopo += sp + ImGui::GetFrameHeight();
  if (app.segnaposto) {
    dopo += sp + larghezza_bottone(app::bottone(app::testo_bottone("+ Aggiungi lavoro qui")));
    dopo += sp + larghezza_bottone(app::bottone(app::testo_bottone("\u2716")));
  }
  const float libero = ImGui::GetContentRegionAvail().x - dopo - sp - app::larghezza_comandi(app);
  return std::floor(std::clamp(libero, LARGHEZZA_CAMPO_MINIMA, LARGHEZZA_CAMPO_RICERCA));
}

}  // namespace

bool invio_nel_campo() { return ImGui::IsItemDeactivated() && invio_premuto(); }

void riga_ricerca(app::Applicazione& app) {
  // The field gives up the focus on Enter; that, and only that, searches. In a narrow
  // window it is the field that gives up width, so that nothing on the row overlaps.
  ImGui::SetNextItemWidth(larghezza_campo(app));
  ImGui::InputTextWithHint("##ricerca", SUGGERIMENTO_RICERCA, &app.testo_ricerca);
  const bool invio = invio_nel_campo();
  // One start even when both happen in one frame.
  ImGui::SameLine();
  const bool cerca = app::bottone_scuro("Cerca").mostra().cliccato;
  if (cerca || invio)
    avvia_ricerca(app.ricevitore_ricerca, app.tipo_ricerca, app.testo_ricerca, DestinazioneRicerca::RigaRicerca,
                  ridisegno_di(app), app.parametri_ricerca);
  // After the start, so a search started now shows its spinner at once; the form's
  // lookup shows its own.
  if (app.ricevitore_ricerca && app.tipo_ricerca == DestinazioneRicerca::RigaRicerca) {
    ImGui::SameLine();
    app::spinner(ridisegno_di(app));
  }
  // The marker's buttons.
  if (app.segnaposto) {
    ImGui::SameLine();
    if (app::bottone(app::testo_bottone("+ Aggiungi lavoro qui")).mostra().cliccato) {
      const RisultatoRicerca m = *app.segnaposto;
      app::nuovo_lavoro_in(app, m.lat, m.lon, m.label);
    }
    ImGui::SameLine();
    const bool togli = app::bottone(app::testo_bottone("\u2716")).mostra("\u2716##segnaposto").cliccato;
    app::testo_al_passaggio("Togli segnaposto");
    if (togli) app.segnaposto.reset();
  }
  // The commands of the top bar take the rest of the row, from the right end.
  ImGui::SameLine();
  app::barra_comandi(app);
}

}  // namespace ricerca
