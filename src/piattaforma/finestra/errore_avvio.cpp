// A start-up failure, told before any window exists.
#include <cstdio>

#include "piattaforma/finestra/finestra.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace piattaforma::finestra {

void segnala_errore_avvio(const std::string& titolo, const std::string& testo) {
#ifdef _WIN32
  // A GUI program has no console: the message would be lost on stderr.
  auto wide = [](const std::string& s) {
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
    return w;
  };
  MessageBoxW(nullptr, wide(testo).c_str(), wide(titolo).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
#else
  (void)titolo;
  std::fprintf(stderr, "%s\n", testo.c_str());
#endif
}

}  // namespace piattaforma::finestra
