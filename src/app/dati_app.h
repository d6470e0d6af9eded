#pragma once
// The storage steps the shell runs, in one place: settings, data-file load, watch, save.
#include <functional>
#include <optional>
#include <string>

#include "model/archivio.h"
#include "model/impostazioni.h"

namespace app {

struct Applicazione;

model::Impostazioni leggi_impostazioni_utente();
// Loads `file_dati` into the archive; a failure leaves its message in `messaggio`.
void carica_dati(Applicazione& app);
// The data file's time differs from the one last loaded or written.
bool dati_cambiati(const Applicazione& app);
// The data file exists and has a time.
bool dati_presenti(const Applicazione& app);
// Reload-before-save, the change, the write; failures in `messaggio`.
void salva_dati(Applicazione& app, const std::function<void(model::Archivio&)>& modifica);
// The job folder under the archive base folder.
std::string cartella_di(const Applicazione& app, const std::string& cartella);
// The map view into the settings, and the settings to their file.
void salva_vista(Applicazione& app, double lat, double lon, double zoom);

}  // namespace app
