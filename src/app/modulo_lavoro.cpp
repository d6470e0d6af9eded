#include "app/modulo_lavoro.h"

#include "app/applicazione.h"

namespace app {

void nuovo_lavoro_in(Applicazione& app, double lat, double lon, std::string indirizzo) {
  app.posizionamento.tag = ModoPosizionamento::Nessuno;
  ModuloLavoro m;
  m.lavoro.indirizzo = std::move(indirizzo);
  m.lavoro.id = 0;
  // The archive always holds a category (loads and saves normalise it).
  m.lavoro.categoria = app.archivio.categorie.empty() ? 0 : app.archivio.categorie.front().id;
  m.lavoro.lat = lat;
  m.lavoro.lon = lon;
  m.nuovo = true;
  app.modulo = std::move(m);
}

// Filled by the form's own code.
void finestra_modulo(Applicazione&) {}

}  // namespace app
