#include <thread>

#include "testo/utf8.h"
#include "ricerca/ricerca.h"

namespace ricerca {

void avvia_ricerca(RicevitoreRicerca& ricevitore_ricerca, DestinazioneRicerca& tipo_ricerca, std::string testo,
                   DestinazioneRicerca tipo, piattaforma::Ridisegno ridisegno, const ParametriRicerca& parametri) {
  if (testo::solo_spazi(testo)) return;
  auto [tx, rx] = CanaleRicerca::nuovo();
  // The worker gets the text as typed, not trimmed.
  std::thread(cerca_luogo, std::move(testo), std::move(tx), std::move(ridisegno), parametri).detach();
  // Dropping the older receiver abandons that search: its result is lost.
  ricevitore_ricerca = std::move(rx);
  tipo_ricerca = tipo;
}

namespace {

void centra(const DestinatariRicerca& d, const RisultatoRicerca& r) {
  if (!d.memoria_mappa) return;
  d.memoria_mappa->stacca(mappa_widget::Posizione{r.lat, r.lon});
  d.memoria_mappa->imposta_zoom(ZOOM_RISULTATO);
}

void messaggio(const DestinatariRicerca& d, std::string testo) {
  if (d.messaggio) *d.messaggio = model::DialogoMessaggio{std::move(testo), std::nullopt};
}

}  // namespace

void instrada_esito_ricerca(EsitoRicerca esito, DestinazioneRicerca tipo, const DestinatariRicerca& d) {
  if (auto* errore = std::get_if<ErroreRicerca>(&esito)) {
    messaggio(d, std::move(errore->testo));
    return;
  }
  auto& hits = std::get<std::vector<RisultatoRicerca>>(esito);
  if (tipo == DestinazioneRicerca::ModuloLavoro) {
    const bool modulo_aperto = d.modulo_lat && d.modulo_lon;
    if (!modulo_aperto) return;
    if (hits.empty()) {
      if (d.modulo_errore) *d.modulo_errore = "Indirizzo non trovato.";
      return;
    }
    *d.modulo_lat = hits.front().lat;
    *d.modulo_lon = hits.front().lon;
    if (d.modulo_errore) d.modulo_errore->reset();
    centra(d, hits.front());
    return;
  }
  if (hits.empty()) {
    messaggio(d, "Nessun risultato trovato.");
  } else if (hits.size() == 1) {
    centra(d, hits.front());
    if (d.segnaposto) *d.segnaposto = std::move(hits.front());
    if (d.risultati) d.risultati->clear();
  } else if (d.risultati) {
    *d.risultati = std::move(hits);
  }
}

void prendi_esito_ricerca(RicevitoreRicerca& ricevitore_ricerca, DestinazioneRicerca tipo_ricerca,
                          const DestinatariRicerca& d) {
  if (!ricevitore_ricerca) return;
  auto esito = ricevitore_ricerca->prova_ricevi();
  if (!esito) return;
  ricevitore_ricerca.reset();
  instrada_esito_ricerca(std::move(*esito), tipo_ricerca, d);
}

}  // namespace ricerca
