// The application in the real window, as the program runs it, with its background tiles
// from the server given as the first argument: the real-window tests run it under Xvfb.
#include <cstdio>
#include <memory>
#include <string>

#include "app/applicazione.h"
#include "app/avvio.h"
#include "app/versione.h"
#include "piattaforma/finestra/finestra.h"

namespace {

class ClienteApp : public piattaforma::finestra::Cliente {
 public:
  explicit ClienteApp(std::unique_ptr<app::Applicazione> a) : app_(std::move(a)) {}
  void aggiorna_frame() override { app::aggiorna_frame(*app_); }
  void all_uscita() override { app::salva_all_uscita(*app_); }
  void densita_cambiata(float densita) override { app::cambia_densita(*app_, densita); }

 private:
  std::unique_ptr<app::Applicazione> app_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s <server dei tile>\n", argv[0]);
    return 2;
  }
  const std::string base = argv[1];
  piattaforma::finestra::Opzioni o;
  o.nome_applicazione = app::NOME_APPLICAZIONE;
  o.titolo = app::NOME_APPLICAZIONE;
  o.larghezza = app::LARGHEZZA_FINESTRA;
  o.altezza = app::ALTEZZA_FINESTRA;
  o.larghezza_min = app::LARGHEZZA_FINESTRA_MIN;
  o.altezza_min = app::ALTEZZA_FINESTRA_MIN;
  const auto errore = piattaforma::finestra::esegui(o, [&](piattaforma::ServiziUi& s, float densita) {
    app::ContestoApp c{s};
    c.densita = densita;
    c.server_tile = {base + "/wmts", base + "/osm"};
    c.controllo_all_avvio = false;
    return std::unique_ptr<piattaforma::finestra::Cliente>(std::make_unique<ClienteApp>(app::nuova_app(c)));
  });
  if (errore.fallito()) {
    std::fprintf(stderr, "%s\n", errore.messaggio().c_str());
    return 1;
  }
  return 0;
}
