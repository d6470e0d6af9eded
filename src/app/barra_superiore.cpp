/*
 * Shows the top bar for one frame and carries out what the user or a search's outcome asks for.
 * The search row hands back its clicks as a value, and barra_superiore acts on them once the row
 * is drawn. A choice in the results panel becomes an AzioneRicerca and goes through
 * applica_ricerca, which updates the marker, the results, the form or the message according to the
 * alternative it holds.
 */
#include "app/barra_superiore.h"

#include <imgui.h>

#include "app/applicazione.h"
#include "app/barra_comandi.h"
#include "ricerca/pannello_risultati.h"
#include "ricerca/riga_ricerca.h"

namespace app {
namespace {

void centra(Applicazione& app, const ricerca::RisultatoRicerca& r) {
  app.memoria_mappa.stacca(mappa_widget::Posizione{r.lat, r.lon});
  app.memoria_mappa.imposta_zoom(ricerca::ZOOM_RISULTATO);
}

}  // namespace

void applica_ricerca(Applicazione& app, ricerca::AzioneRicerca azione) {
  if (auto* a = std::get_if<ricerca::MostraRisultati>(&azione)) {
    app.risultati = std::move(a->risultati);
  } else if (auto* a = std::get_if<ricerca::PosaSegnaposto>(&azione)) {
    // Centred first, because the next statement moves the place out of the action.
    centra(app, a->luogo);
    app.segnaposto = std::move(a->luogo);
    app.risultati.clear();
  } else if (auto* a = std::get_if<ricerca::PosizioneModulo>(&azione)) {
    // The form can be gone when its position arrives: the position is then dropped and the map
    // stays where it is.
    if (!app.modulo) return;
    app.modulo->lavoro.lat = a->luogo.lat;
    app.modulo->lavoro.lon = a->luogo.lon;
    app.modulo->errore.reset();
    centra(app, a->luogo);
  } else if (auto* a = std::get_if<ricerca::ErroreModulo>(&azione)) {
    if (app.modulo) app.modulo->errore = std::move(a->testo);
  } else if (auto* a = std::get_if<ricerca::MessaggioRicerca>(&azione)) {
    app.messaggio = model::DialogoMessaggio{std::move(a->testo), std::nullopt};
  }
}

void applica_scelta_risultato(Applicazione& app, std::optional<std::uint64_t> scelta) {
  if (auto a = ricerca::scelta_risultato(app.risultati, scelta)) applica_ricerca(app, std::move(*a));
}

void barra_superiore(Applicazione& app) {
  ricerca::IngressiRiga in;
  in.ricerca_in_corso = app.ricevitore_ricerca && app.tipo_ricerca == ricerca::DestinazioneRicerca::RigaRicerca;
  in.segnaposto = app.segnaposto.has_value();
  // Measured before the row is drawn, so that the row can leave room for the commands that follow
  // it.
  in.larghezza_dopo = larghezza_comandi(app);
  in.ridisegno = ridisegno_di(app);
  const ricerca::SceltaRiga s = ricerca::riga_ricerca(app.testo_ricerca, in);
  if (s.cerca)
    ricerca::avvia_ricerca(app.ricevitore_ricerca, app.tipo_ricerca, app.testo_ricerca,
                           ricerca::DestinazioneRicerca::RigaRicerca, in.ridisegno, app.parametri_ricerca);
  if (s.aggiungi_lavoro && app.segnaposto) {
    // A copy, so that the label passed on stays valid even if the marker changes during the call.
    const ricerca::RisultatoRicerca m = *app.segnaposto;
    nuovo_lavoro_in(app, m.lat, m.lon, m.label);
  }
  if (s.togli_segnaposto) app.segnaposto.reset();
  // The commands of the top bar take the rest of the row, from the right end.
  ImGui::SameLine();
  barra_comandi(app);
  if (app.risultati.empty()) return;
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  applica_scelta_risultato(app, ricerca::pannello_risultati(app.risultati));
}

}  // namespace app
