// A start-up failure, told before any window exists.
#include <cstdio>

#include "piattaforma/finestra/finestra.h"

#ifdef _WIN32
#include <windows.h>

#include "piattaforma/file.h"
#endif

namespace piattaforma::finestra {

void segnala_errore_avvio(const std::string& titolo, const std::string& testo) {
#ifdef _WIN32
  // A GUI program has no console: the message would be lost on stderr.
  MessageBoxW(nullptr, testo_largo(testo).c_str(), testo_largo(titolo).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
#else
  (void)titolo;
  std::fprintf(stderr, "%s\n", testo.c_str());
#endif
}

}  // namespace piattaforma::finestra
