#pragma once
// Opening job folders, and the main window's modal dialogs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Applicazione;

// Opens a folder in the file manager. Empty on success, else the text for the user:
// "Cartella non trovata:\n{}" when the path is not a reachable folder,
// "Impossibile aprire la cartella: {}" when the file manager cannot be started.
std::optional<std::string> apri_cartella(const std::string& percorso);

// How programs are started (the platform's process start); tests put a recorder here.
using AvvioProcesso = std::function<std::optional<std::string>(const std::vector<std::string>& argomenti)>;
void imposta_avvio_processo(AvvioProcesso avvio);

// The delete confirmation, while `da_eliminare` holds a job.
void dialogo_eliminazione(Applicazione& app);
// The message dialog, while `messaggio` holds one.
void dialogo_messaggio(Applicazione& app);

}  // namespace app
