// Opening a web address in the user's browser.
#include <string_view>

#include "piattaforma/finestra/finestra.h"

#ifdef _WIN32
#include <windows.h>

#include "piattaforma/file.h"
#include <shellapi.h>
#else
#include "piattaforma/processi.h"
#endif

namespace piattaforma::finestra {

// Addresses come from outside (a release page): only web addresses go to the browser,
// never a file, a program or an option.
bool indirizzo_web(std::string_view url) {
  auto inizia = [&](std::string_view p) {
    if (url.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != p[i]) return false;
    }
    return true;
  };
  if (!inizia("http://") && !inizia("https://")) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

bool apri_indirizzo(const std::string& url) {
  if (!indirizzo_web(url)) return false;
#ifdef _WIN32
  return reinterpret_cast<INT_PTR>(
             ShellExecuteW(nullptr, L"open", testo_largo(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
#else
  return avvia_processo({"xdg-open", url}).riuscito();
#endif
}

}  // namespace piattaforma::finestra
