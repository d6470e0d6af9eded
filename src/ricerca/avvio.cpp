/*
 * Starts searches on a detached worker and turns their outcome into an action for the application
 * to carry out. avvia_ricerca stores the receiver together with the kind of search.
 * prendi_esito_ricerca polls that receiver and routes the outcome by that kind.
 */
#include <thread>

#include "ricerca/ricerca.h"
#include "testo/utf8.h"

namespace ricerca {

bool ricerca_avviabile(std::string_view testo) { return !testo::solo_spazi(testo); }

void avvia_ricerca(RicevitoreRicerca& ricevitore_ricerca, DestinazioneRicerca& tipo_ricerca, std::string testo,
                   DestinazioneRicerca tipo, piattaforma::Ridisegno ridisegno, const ParametriRicerca& parametri) {
  if (!ricerca_avviabile(testo)) return;
  // The receiver is stored only once the thread exists, so a failed start, which throws, leaves
  // the earlier search in place.
  auto [tx, rx] = CanaleRicerca::nuovo();
  // The worker gets the text as typed, not trimmed.
  std::thread(cerca_luogo, std::move(testo), std::move(tx), std::move(ridisegno), parametri).detach();
  // Dropping the older receiver abandons that search: its result is lost.
  ricevitore_ricerca = std::move(rx);
  tipo_ricerca = tipo;
}

AzioneRicerca instrada_esito_ricerca(EsitoRicerca esito, DestinazioneRicerca tipo) {
  if (auto* errore = std::get_if<ErroreRicerca>(&esito)) return MessaggioRicerca{std::move(errore->testo)};
  auto& hits = std::get<std::vector<RisultatoRicerca>>(esito);
  if (tipo == DestinazioneRicerca::ModuloLavoro) {
    if (hits.empty()) return ErroreModulo{"Indirizzo non trovato."};
    // The form takes the first hit however many came; the search row lists two or more.
    return PosizioneModulo{std::move(hits.front())};
  }
  if (hits.empty()) return MessaggioRicerca{"Nessun risultato trovato."};
  if (hits.size() == 1) return PosaSegnaposto{std::move(hits.front())};
  return MostraRisultati{std::move(hits)};
}

std::optional<AzioneRicerca> prendi_esito_ricerca(RicevitoreRicerca& ricevitore_ricerca,
                                                  DestinazioneRicerca tipo_ricerca) {
  if (!ricevitore_ricerca) return std::nullopt;
  auto esito = ricevitore_ricerca->prova_ricevi();
  if (!esito) return std::nullopt;
  // Emptied once the result is out, since a filled receiver counts as a search in flight.
  ricevitore_ricerca.reset();
  return instrada_esito_ricerca(std::move(*esito), tipo_ricerca);
}

std::optional<AzioneRicerca> scelta_risultato(const std::vector<RisultatoRicerca>& risultati,
                                              std::optional<std::uint64_t> scelta) {
  if (!scelta) return std::nullopt;
  // With three hits, 2 picks the last; 3 or the close value gives the empty list below.
  if (*scelta < risultati.size()) return PosaSegnaposto{risultati[static_cast<std::size_t>(*scelta)]};
  return MostraRisultati{};
}

}  // namespace ricerca
