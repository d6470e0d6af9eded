#pragma once
// A small blocking HTTP client on libcurl's easy interface, shared by the place search and
// the self-update. One call is one exchange, redirects included; error statuses come back
// as ordinary replies. TLS is verified against the system's certificates.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rete {

struct Opzioni {
  // Sent as User-Agent; without one no User-Agent header goes out at all.
  std::optional<std::string> agente_utente;
  // One time-out for the whole exchange: connection, request and the whole body.
  std::optional<std::chrono::milliseconds> scadenza;
  // The body may be at most this long; a longer one ends the exchange as a failure.
  std::optional<std::uint64_t> limite_corpo;
  // Refuses every scheme but https, for the first request and for every redirect.
  bool solo_https = false;
  // Certificates to trust in place of the system's (a local CA in tests).
  std::optional<std::string> file_ca;
};

enum class TipoErrore {
  NessunaRisposta,     // no reply head arrived: name, connection, TLS, time-out
  CorpoInterrotto,     // the head arrived, the body broke off (time-out, connection lost)
  CorpoTroppoGrande,   // the body went beyond `limite_corpo`
  FermatoDalChiamante, // a callback asked to stop
};

struct Errore {
  TipoErrore tipo = TipoErrore::NessunaRisposta;
  std::string testo;  // one line, the client's description
};

// The status of the final reply (0 when none arrived) and, for `leggi`, its body. On a
// failure the body holds what had arrived (at most `limite_corpo` bytes).
struct Esito {
  long stato = 0;
  std::string corpo;
  std::optional<Errore> errore;
  bool ok() const { return !errore.has_value(); }
};

// GET `url`, the whole body in memory.
Esito leggi(const std::string& url, const Opzioni& opzioni);

// GET `url`, the body handed over piece by piece as it arrives (the status and the pieces
// of the final reply only; redirect bodies are skipped). `testa` runs once, when the final
// reply's head is complete (also for an empty body); returning false from either callback
// stops the exchange with `FermatoDalChiamante`. The returned body is always empty.
struct Flusso {
  std::function<bool(long stato)> testa;
  std::function<bool(const char* dati, std::size_t n)> pezzo;
  std::size_t dimensione_pezzo = 65536;  // the largest piece asked of the client
};
Esito scarica(const std::string& url, const Opzioni& opzioni, const Flusso& flusso);

// Percent-encoding of a query key or value (UTF-8 bytes; unreserved characters kept).
std::string codifica_componente(std::string_view testo);

}  // namespace rete
