#include "ricerca/riga_ricerca.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include "anteprime/vista.h"
#include "app/applicazione.h"
#include "app/barra_comandi.h"
#include "app/campo_simbolo.h"
#include "app/modulo_lavoro.h"
#include "app/stile.h"
#include "app/testo.h"

namespace ricerca {
namespace {


bool invio_premuto() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), true) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), true);
}

piattaforma::Ridisegno ridisegno_di(const app::Applicazione& app) {
  return app.servizi ? app.servizi->ridisegno() : piattaforma::Ridisegno();
}

}  // namespace

bool invio_nel_campo() { return ImGui::IsItemDeactivated() && invio_premuto(); }

void riga_ricerca(app::Applicazione& app) {
  // 1–2. The field gives up the focus on Enter; that, and only that, searches.
  ImGui::SetNextItemWidth(LARGHEZZA_CAMPO_RICERCA);
  ImGui::InputTextWithHint("##ricerca", SUGGERIMENTO_RICERCA, &app.testo_ricerca);
  const bool invio = invio_nel_campo();
  // 3–4. One start even when both happen in one frame.
  ImGui::SameLine();
  const bool cerca = app::bottone_scuro("Cerca").mostra().cliccato;
  if (cerca || invio)
    avvia_ricerca(app.ricevitore_ricerca, app.tipo_ricerca, app.testo_ricerca, DestinazioneRicerca::RigaRicerca,
                  ridisegno_di(app), app.parametri_ricerca);
  // 5. After the start, so a search started now shows its spinner at once; the form's
  // lookup shows its own.
  if (app.ricevitore_ricerca && app.tipo_ricerca == DestinazioneRicerca::RigaRicerca) {
    ImGui::SameLine();
    anteprime::spinner(ridisegno_di(app));
  }
  // 6. The marker's buttons.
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
  // 7. The commands of the top bar take the rest of the row, from the right end.
  ImGui::SameLine();
  app::barra_comandi(app);
}

}  // namespace ricerca
