#pragma once
// A user of their own for each test: the known folders in a fresh temporary folder,
// so that the settings and the data file the application reads and writes are the test's.
#include <filesystem>
#include <string>
#include <vector>

#include "piattaforma/cartelle.h"
#include "support/cartella_prova.h"
#include "support/variabile_prova.h"

namespace prova_app {

class UtenteProva {
 public:
  UtenteProva() {
    std::filesystem::create_directories(radice_ / "config");
    std::filesystem::create_directories(radice_ / "cache");
    // The known folders through the platform layer's own switch (Windows takes them from the
    // user's profile and ignores HOME); HOME and the XDG variables for what reads them itself.
    piattaforma::sostituisci_cartelle_note(radice_ / "config", radice_ / "cache");
    prova::imposta_variabile("HOME", radice_);
    prova::imposta_variabile("XDG_CONFIG_HOME", radice_ / "config");
    prova::imposta_variabile("XDG_CACHE_HOME", radice_ / "cache");
  }
  ~UtenteProva() { piattaforma::ripristina_cartelle_note(); }
  UtenteProva(const UtenteProva&) = delete;
  UtenteProva& operator=(const UtenteProva&) = delete;

  const std::filesystem::path& radice() const { return radice_; }
  std::filesystem::path cartella_impostazioni() const { return radice_ / "config" / "VadoraLavori" / "config"; }
  std::filesystem::path file_impostazioni() const { return cartella_impostazioni() / "impostazioni.json"; }

 private:
  prova::CartellaProva cartella_;
  const std::filesystem::path radice_ = cartella_.percorso();
};

// The environment of the real program run as `u` on `display`.
inline std::vector<std::string> ambiente_programma(const UtenteProva& u, const std::string& display) {
  return {"HOME=" + u.radice().string(), "XDG_CONFIG_HOME=" + (u.radice() / "config").string(),
          "XDG_CACHE_HOME=" + (u.radice() / "cache").string(), "DISPLAY=" + display,
          // The system's GL driver is loaded and unloaded at run time and leaves allocations
          // the leak checker cannot attribute; the program's own code is checked headless.
          "ASAN_OPTIONS=detect_leaks=0"};
}

}  // namespace prova_app
