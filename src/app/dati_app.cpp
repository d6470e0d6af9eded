#include "app/dati_app.h"

#include "app/applicazione.h"

namespace app {

model::Impostazioni leggi_impostazioni_utente() { return model::impostazioni_predefinite(); }

void carica_dati(Applicazione& app) {
  ++app.revisione_archivio;
  if (app.archivio.categorie.empty()) model::normalizza_archivio(app.archivio);
}

bool dati_cambiati(const Applicazione&) { return false; }
bool dati_presenti(const Applicazione&) { return false; }

void salva_dati(Applicazione& app, const std::function<void(model::Archivio&)>& modifica) {
  ++app.revisione_archivio;
  modifica(app.archivio);
}

std::string cartella_di(const Applicazione& app, const std::string& cartella) {
  (void)app;
  return cartella;
}

void salva_vista(Applicazione& app, double lat, double lon, double zoom) {
  app.impostazioni.ultima_lat = lat;
  app.impostazioni.ultima_lon = lon;
  app.impostazioni.ultimo_zoom = zoom;
}

}  // namespace app
