#pragma once
// Self-update: the update state, the workers' messages, the release check and its poll.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "interfaccia/versione.h"
#include "piattaforma/canale.h"
#include "piattaforma/file.h"
#include "piattaforma/processi.h"
#include "piattaforma/servizi_ui.h"
#include "rete/http.h"

namespace aggiornamenti {

// The release asset that is this program on this system, its checksum's, and the text for a
// download that is no executable of this system.
inline const std::string NOME_ESEGUIBILE = "vadora-lavori" + std::string(piattaforma::ESTENSIONE_ESEGUIBILE);
inline const std::string NOME_SHA256 = NOME_ESEGUIBILE + ".sha256";
using piattaforma::FIRMA_ESEGUIBILE;
inline const std::string TESTO_NON_ESEGUIBILE =
    "Il file scaricato non è un eseguibile " + std::string(piattaforma::NOME_SISTEMA);

inline constexpr std::uint64_t LIMITE_RELEASE = 5u * 1024u * 1024u;
inline constexpr std::uint64_t LIMITE_SHA256 = 10u * 1024u * 1024u;
inline constexpr std::size_t BUFFER_DOWNLOAD = 65536;

// How the workers reach the network and the executable; tests shorten the time-outs,
// trust a local CA and point at a copy of an executable.
struct ParametriAggiornamento {
  std::chrono::milliseconds scadenza_controllo{std::chrono::seconds(15)};
  std::chrono::milliseconds scadenza_download{std::chrono::seconds(600)};
  // A download of unknown size stops here, so a server cannot fill the disk.
  std::uint64_t limite_senza_dimensione = 512ull * 1024u * 1024u;
  std::optional<std::string> file_ca;
  // What a release is compared with: the running program's version.
  std::string versione_installata = interfaccia::VERSIONE;
  // The running executable's path; empty: ask the system.
  std::function<std::optional<std::filesystem::path>()> eseguibile;
  // The swap's file operations; empty: the system's.
  std::function<piattaforma::Esito(const std::filesystem::path&, const std::filesystem::path&)> rinomina, copia;
};

// The newer release as the rest of the subsystem sees it.
struct InfoRelease {
  std::string versione;     // tag_name without its leading "v"/"V"
  std::string descrizione;  // body
  std::string pagina;       // html_url
  std::string url_eseguibile;
  std::optional<std::string> url_sha256;
  std::uint64_t dimensione = 0;  // 0: unknown
  // The repository was reached over https: the downloads must not leave it.
  bool solo_https = false;
};

using Progresso = std::shared_ptr<std::atomic<std::uint64_t>>;

struct StatoAggiornamento {
  struct Nessuno {};
  struct Controllo {
    bool manuale = false;
  };
  struct Aggiornato {
    std::string versione;
  };
  struct NessunaRelease {};
  struct Disponibile {
    InfoRelease release;
  };
  struct Scaricamento {
    InfoRelease release;
    Progresso progresso;
  };
  struct Installato {
    std::filesystem::path percorso;
  };
  struct Fallito {
    std::string testo;
  };
  using Variante =
      std::variant<Nessuno, Controllo, Aggiornato, NessunaRelease, Disponibile, Scaricamento, Installato, Fallito>;

  Variante v;

  template <typename T>
  bool e() const {
    return std::holds_alternative<T>(v);
  }
  template <typename T>
  T* se() {
    return std::get_if<T>(&v);
  }
  template <typename T>
  const T* se() const {
    return std::get_if<T>(&v);
  }
};

struct MessaggioAggiornamento {
  struct Disponibile {
    InfoRelease release;
  };
  struct Aggiornato {
    std::string versione;
  };
  struct NessunaRelease {};
  struct Errore {
    std::string testo;
  };
  // The install's outcome: the installed executable's path, or why it failed.
  struct Installato {
    std::filesystem::path percorso;
  };
  struct InstallazioneFallita {
    std::string errore;
  };
  using Installazione = std::variant<Installato, InstallazioneFallita>;
  using Variante = std::variant<Disponibile, Aggiornato, NessunaRelease, Errore, Installazione>;

  Variante v;
};

using CanaleAggiornamenti = piattaforma::Canale<MessaggioAggiornamento>;
using RicevitoreAggiornamenti = std::optional<CanaleAggiornamenti::Ricevitore>;

// The agent of every request of the subsystem: user agent "VadoraLavori/<version>", one
// time-out for the whole exchange, error statuses as ordinary replies.
rete::Opzioni agente_http(std::chrono::milliseconds scadenza);

// The release check, without the channel: what `verifica_aggiornamenti` sends.
MessaggioAggiornamento controlla_release(std::string_view repository, const ParametriAggiornamento& parametri);

// Body of the check thread: sends exactly one message, then asks for a repaint.
void verifica_aggiornamenti(std::string repository, CanaleAggiornamenti::Mittente mittente,
                            piattaforma::Ridisegno ridisegno, const ParametriAggiornamento& parametri = {});

// Starts a check on a detached thread, unless a check or an install is running.
void avvia_controllo_aggiornamenti(StatoAggiornamento& aggiornamento, RicevitoreAggiornamenti& ricevitore,
                                   const std::string& repo_aggiornamenti, bool manuale,
                                   piattaforma::Ridisegno ridisegno, const ParametriAggiornamento& parametri = {});

// The frame's poll: one message at most, never blocking.
void ricevi_esito_aggiornamento(StatoAggiornamento& aggiornamento, RicevitoreAggiornamenti& ricevitore,
                                bool& aggiornamento_aperto);

// Applies one message to the state by the poll table.
void applica_messaggio(StatoAggiornamento& aggiornamento, bool& aggiornamento_aperto,
                       MessaggioAggiornamento messaggio);

}  // namespace aggiornamenti
