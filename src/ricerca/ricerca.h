#pragma once
// Place search: the types every caller shares, the worker and the pure helpers it uses.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "piattaforma/canale.h"
#include "piattaforma/servizi_ui.h"

namespace ricerca {

// One hit: the cleaned label and its WGS84 position.
struct RisultatoRicerca {
  std::string label;
  double lat = 0.0;
  double lon = 0.0;
  bool operator==(const RisultatoRicerca&) const = default;
};

// A search that failed: the text for the user.
struct ErroreRicerca {
  std::string testo;
  bool operator==(const ErroreRicerca&) const = default;
};

// The one message of a search worker: the hits in the service's order (maybe none), or
// why there are none.
using EsitoRicerca = std::variant<std::vector<RisultatoRicerca>, ErroreRicerca>;

// Who asked for the search in flight.
enum class DestinazioneRicerca : std::uint8_t {
  RigaRicerca = 0,   // the search row of the top bar
  ModuloLavoro = 1,  // the job form's address lookup
};

using CanaleRicerca = piattaforma::Canale<EsitoRicerca>;

// The geo-search service: the production address is built in one place.
inline constexpr const char* SERVIZIO_RICERCA = "https://api3.geo.admin.ch";
inline constexpr const char* PERCORSO_RICERCA = "/rest/services/api/SearchServer";
// The largest reply body read.
inline constexpr std::uint64_t LIMITE_RISPOSTA = 10u * 1024u * 1024u;

struct ParametriRicerca {
  std::string servizio = SERVIZIO_RICERCA;  // scheme and host, without a path
  // A search that never completes must not keep its spinner forever.
  std::chrono::milliseconds scadenza{30000};
  std::optional<std::string> file_ca;  // certificates to trust in place of the system's
};

// The tokens of a text: runs of characters that are neither Unicode white space nor ','
// nor ';'. Empty runs are skipped.
class Termini {
 public:
  explicit Termini(std::string_view testo) : resto_(testo) {}
  std::optional<std::string_view> prossimo();

 private:
  std::string_view resto_;
};
inline Termini dividi_termini(std::string_view testo) { return Termini(testo); }

// A number as typed in the search field: sign, digits with an optional point, exponent;
// or inf / infinity / nan in any case.
std::optional<double> numero_digitato(std::string_view termine);

// Two typed numbers within latitude and longitude bounds become one hit.
std::optional<RisultatoRicerca> coordinate_digitate(std::string_view testo);

// HTML tags out, each '>' a blank, white space runs folded, ends trimmed.
std::string pulisci_etichetta(std::string_view label);

// The request address for a text.
std::string indirizzo_ricerca(const std::string& servizio, std::string_view testo);

// The worker's body: typed coordinates or one request; sends exactly one result, then asks
// for a repaint.
void cerca_luogo(std::string testo, CanaleRicerca::Mittente mittente, piattaforma::Ridisegno ridisegno,
                 const ParametriRicerca& parametri = {});

// The hits of a reply body, or "Risposta non valida: json: {}"; `troncato`: the body was
// cut at the limit.
EsitoRicerca leggi_esito(std::string_view corpo, bool troncato = false);

// The result of a whole search, without the channel (what `cerca_luogo` sends).
EsitoRicerca esegui_ricerca(const std::string& testo, const ParametriRicerca& parametri);

// The search in flight: present while one is running, whatever its kind.
using RicevitoreRicerca = std::optional<CanaleRicerca::Ricevitore>;

// Whether a text starts a search: a blank one does not.
bool ricerca_avviabile(std::string_view testo);

// Starts a search on a detached worker and makes it the one in flight. A blank text
// starts nothing and leaves a search in flight untouched.
void avvia_ricerca(RicevitoreRicerca& ricevitore_ricerca, DestinazioneRicerca& tipo_ricerca, std::string testo,
                   DestinazioneRicerca tipo, piattaforma::Ridisegno ridisegno,
                   const ParametriRicerca& parametri = {});

// What a search's outcome asks of the application, which carries it out.
// The hits to choose from under the search row; none: the list goes.
struct MostraRisultati {
  std::vector<RisultatoRicerca> risultati;
  bool operator==(const MostraRisultati&) const = default;
};
// The marker on the place, the map centred on it at ZOOM_RISULTATO, the list gone.
struct PosaSegnaposto {
  RisultatoRicerca luogo;
  bool operator==(const PosaSegnaposto&) const = default;
};
// The open job form's job on the place, its error line cleared, the map centred on it.
// Without a form open, nothing.
struct PosizioneModulo {
  RisultatoRicerca luogo;
  bool operator==(const PosizioneModulo&) const = default;
};
// The open job form's error line; without a form open, nothing.
struct ErroreModulo {
  std::string testo;
  bool operator==(const ErroreModulo&) const = default;
};
// The message dialog.
struct MessaggioRicerca {
  std::string testo;
  bool operator==(const MessaggioRicerca&) const = default;
};
using AzioneRicerca = std::variant<MostraRisultati, PosaSegnaposto, PosizioneModulo, ErroreModulo, MessaggioRicerca>;

// One result by the routing table of the two kinds.
AzioneRicerca instrada_esito_ricerca(EsitoRicerca esito, DestinazioneRicerca tipo);

// The frame's first step: the result of the search in flight, routed, once it has come.
std::optional<AzioneRicerca> prendi_esito_ricerca(RicevitoreRicerca& ricevitore_ricerca,
                                                  DestinazioneRicerca tipo_ricerca);

// The results panel's choice: a hit becomes the marker; any other choice, the close value
// too, empties the list; no choice, nothing.
std::optional<AzioneRicerca> scelta_risultato(const std::vector<RisultatoRicerca>& risultati,
                                              std::optional<std::uint64_t> scelta);

inline constexpr double ZOOM_RISULTATO = 16.0;

}  // namespace ricerca
