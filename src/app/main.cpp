#include <cstdio>

#include "app/versione.h"

int main() {
  std::fprintf(stderr, "%s %s: la finestra non è ancora disponibile in questa versione.\n",
               app::NOME_APPLICAZIONE, app::VERSIONE);
  return 0;
}
