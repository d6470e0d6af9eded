/*
 * Runs the model's load, reload and save on the application, raising revisione_archivio when the
 * archive may have changed.
 */
#include "app/dati_app.h"

#include "app/applicazione.h"
#include "model/file_dati.h"
#include "piattaforma/file.h"

namespace app {

void carica_dati(Applicazione& app) {
  model::carica_archivio(app);
  ++app.revisione_archivio;
}

void ricarica_dati_se_cambiati(Applicazione& app) {
  // A file that disappeared keeps the jobs shown.
  if (model::ricarica_se_cambiato(app)) ++app.revisione_archivio;
}

bool salva_dati(Applicazione& app, const std::function<void(model::Archivio&)>& modifica) {
  const bool scritto = model::salva_con_ricarica(app, modifica);
  // Counted even when the write fails, since the archive in memory can have changed.
  ++app.revisione_archivio;
  return scritto;
}

}  // namespace app
