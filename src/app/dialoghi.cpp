#include "app/dialoghi.h"

#include <filesystem>
#include <system_error>

#include "app/applicazione.h"
#include "piattaforma/file.h"
#include "piattaforma/processi.h"

namespace app {
namespace {

AvvioProcesso& avvio() {
  static AvvioProcesso a = [](const std::vector<std::string>& argomenti) {
    return piattaforma::avvia_processo(argomenti);
  };
  return a;
}

#ifdef _WIN32
constexpr const char* GESTORE_FILE = "explorer";
#else
constexpr const char* GESTORE_FILE = "xdg-open";
#endif

}  // namespace

void imposta_avvio_processo(AvvioProcesso a) { avvio() = std::move(a); }

std::optional<std::string> apri_cartella(const std::string& percorso) {
  const std::filesystem::path p = piattaforma::percorso_da_testo(percorso);
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::is_directory(st))
    return "Cartella non trovata:\n" + piattaforma::testo_da_percorso(p);
  // The path is the only argument, and no shell sees it; made absolute so that a folder
  // named like an option ("-x") cannot be taken for one.
  std::filesystem::path assoluto = std::filesystem::absolute(p, ec);
  if (ec) assoluto = p;
  if (piattaforma::Errore e = avvio()({GESTORE_FILE, piattaforma::testo_da_percorso(assoluto)}))
    return "Impossibile aprire la cartella: " + *e;
  return std::nullopt;
}

// Filled by the dialogs' own code.
void dialogo_eliminazione(Applicazione&) {}
void dialogo_messaggio(Applicazione&) {}

}  // namespace app
