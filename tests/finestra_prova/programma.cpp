// The application in the real window, as the program runs it, with its background tiles
// from the server given as the first argument: the real-window tests run it under Xvfb.
#include <cstdio>
#include <string>

#include "app/programma.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s <server dei tile>\n", argv[0]);
    return 2;
  }
  const std::string base = argv[1];
  const auto errore = piattaforma::finestra::esegui(app::opzioni_finestra(), [&](piattaforma::ServiziUi& s, float densita) {
    app::ContestoApp c{s};
    c.densita = densita;
    c.server_tile = {base + "/wmts", base + "/osm"};
    c.controllo_all_avvio = false;
    return app::cliente_finestra(c);
  });
  if (errore.fallito()) {
    std::fprintf(stderr, "%s\n", errore.messaggio().c_str());
    return 1;
  }
  return 0;
}
