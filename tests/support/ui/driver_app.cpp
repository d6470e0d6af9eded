// The driver's hand-over to the application: kept apart so that panel tests that never
// build an application need nothing of it.
#include "app/applicazione.h"
#include "support/ui/driver.h"

namespace test_ui {

std::unique_ptr<app::Applicazione> Driver::nuova_app() {
  ImGui::SetCurrentContext(ctx_);
  app::ContestoApp c{servizi_};
  c.adesso = orologio();
  c.controllo_all_avvio = false;  // no test reaches the network
  c.server_tile = {server_tile + "/wmts", server_tile + "/osm"};
  auto a = app::nuova_app(c);
  collega(*a);
  return a;
}

void Driver::collega(app::Applicazione& a) {
  app::Applicazione* p = &a;
  scena([p] { app::aggiorna_frame(*p); });
}

}  // namespace test_ui
