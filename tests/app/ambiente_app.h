#pragma once
// A user of their own for each test: HOME and the XDG folders in a fresh temporary folder,
// so that the settings and the data file the application reads and writes are the test's.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "piattaforma/cartelle.h"
#include "support/cartella_prova.h"

namespace prova_app {

class UtenteProva {
 public:
  UtenteProva() {
    std::filesystem::create_directories(radice_ / "config");
    std::filesystem::create_directories(radice_ / "cache");
    imposta("HOME", radice_);
    imposta("XDG_CONFIG_HOME", radice_ / "config");
    imposta("XDG_CACHE_HOME", radice_ / "cache");
#ifdef _WIN32
    // Windows takes the known folders from the user's profile, not from HOME.
    piattaforma::sostituisci_cartelle_note(radice_ / "config", radice_ / "cache");
#endif
  }
#ifdef _WIN32
  ~UtenteProva() { piattaforma::ripristina_cartelle_note(); }
#endif
  UtenteProva(const UtenteProva&) = delete;
  UtenteProva& operator=(const UtenteProva&) = delete;

  const std::filesystem::path& radice() const { return radice_; }
  std::filesystem::path cartella_impostazioni() const { return radice_ / "config" / "VadoraLavori" / "config"; }
  std::filesystem::path file_impostazioni() const { return cartella_impostazioni() / "impostazioni.json"; }

 private:
  static void imposta(const char* nome, const std::filesystem::path& p) {
#ifdef _WIN32
    _wputenv_s(std::filesystem::path(nome).c_str(), p.c_str());
#else
    ::setenv(nome, p.c_str(), 1);
#endif
  }
  prova::CartellaProva cartella_;
  const std::filesystem::path radice_ = cartella_.percorso();
};

}  // namespace prova_app
