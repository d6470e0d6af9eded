#pragma once
// Opening job folders, and the main window's modal dialogs.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/stato_dati.h"
#include "piattaforma/esito.h"

namespace app {

struct Applicazione;

// Opens a folder (Windows text or a path of this system) in the file manager. On failure the text for the user:
// "Cartella non trovata:\n{}" when the path is not a reachable folder,
// "Impossibile aprire la cartella: {}" when the file manager cannot be started, with
// "xdg-open non trovato" (Windows: "explorer non trovato") when it is not installed.
piattaforma::Esito apri_cartella(const std::string& percorso);

// How programs are started (the platform's process start); tests put a recorder here.
using AvvioProcesso = std::function<piattaforma::Esito(const std::vector<std::string>& argomenti)>;
void imposta_avvio_processo(AvvioProcesso avvio);

// Fixed identifiers of the three modal dialogs.
inline constexpr const char* ID_CONFERMA_ELIMINAZIONE = "##conferma eliminazione";
inline constexpr const char* ID_MESSAGGIO = "##messaggio";
inline constexpr const char* ID_AGGIORNAMENTO = "##aggiornamento";
inline constexpr float LARGHEZZA_MESSAGGIO = 460.0f;

// Hosts `contenuto` in a modal dialog: a black backdrop at alpha 100 covers the window and
// takes the pointer, the dialog lies above it in the middle and holds the keyboard.
// Neither Escape nor a click on the backdrop closes it: the caller stops calling it.
// Dialogs shown later in a frame lie above earlier ones.
void finestra_modale(const char* id, const std::function<void()>& contenuto);

enum class SceltaEliminazione { Nessuna, Elimina, Annulla };
// Content of the delete confirmation for a job title, and its button row.
SceltaEliminazione conferma_eliminazione(const std::string& titolo);
SceltaEliminazione pulsanti_eliminazione();
// Applies the choice: "Annulla" only closes; "Elimina" removes every job with the id
// (reloading first when the file changed), writes the file, and clears the selection when
// it was that job.
void applica_eliminazione(Applicazione& app, SceltaEliminazione scelta);

// Content of the message dialog and its button row: "Crea cartella e apri" (only with a
// missing folder) records the folder to create, "OK" the close.
void dialogo_cartella_mancante(const model::DialogoMessaggio& messaggio,
                               std::optional<std::string>& da_creare, bool& chiudi);
void pulsanti_cartella_mancante(const model::DialogoMessaggio& messaggio,
                                std::optional<std::string>& da_creare, bool& chiudi);
// Creates the folder with all its missing parents and opens it; a failure becomes the
// message.
void crea_cartella_e_apri(Applicazione& app, const std::string& percorso);

// The delete confirmation, while `da_eliminare` holds a job.
void dialogo_eliminazione(Applicazione& app);
// The message dialog, while `messaggio` holds one.
void dialogo_messaggio(Applicazione& app);

}  // namespace app
