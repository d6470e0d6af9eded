#pragma once
// The archive's loads and saved changes as the application runs them: the storage's own
// operations, each counted in `revisione_archivio` so that what is derived from the
// archive (the sorted job list) knows when to be rebuilt.
#include <functional>
#include <string>

#include "model/archivio.h"

namespace app {

struct Applicazione;

// Loads `file_dati` into the archive; a failure leaves its message in `messaggio`.
void carica_dati(Applicazione& app);
// The watch: reloads when the file's time changed and the file still has one.
void ricarica_dati_se_cambiati(Applicazione& app);
// Reload-before-save, the change, the write; failures in `messaggio`. True when written.
bool salva_dati(Applicazione& app, const std::function<void(model::Archivio&)>& modifica);

}  // namespace app
