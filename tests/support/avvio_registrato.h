#pragma once
// The helper program that records how it was started (support/aiuto/registra_avvio.cpp),
// built beside every test program that starts programs.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "piattaforma/processi.h"
#include "support/file_prova.h"

namespace prova {

// The helper's executable, beside the running test program.
inline std::filesystem::path programma_registra_avvio() {
  return piattaforma::percorso_eseguibile().value_or("").parent_path() /
         ("registra_avvio" + std::string(piattaforma::ESTENSIONE_ESEGUIBILE));
}

// A copy of the helper at `p` (its folders made); when `resta`, it keeps running once started
// until `lascia_andare(p)`.
inline void copia_registra_avvio(const std::filesystem::path& p, bool resta = false) {
  std::filesystem::create_directories(p.parent_path());
  std::filesystem::copy_file(programma_registra_avvio(), p, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::path r = p;
  r += ".resta";
  if (resta) scrivi_file(r, "");
}

inline void lascia_andare(const std::filesystem::path& p) {
  std::filesystem::path r = p;
  r += ".resta";
  std::error_code ec;
  std::filesystem::remove(r, ec);
}

// The lines the copy at `p` wrote once started (count of arguments, the arguments, on
// Windows the command line); nothing when it has not started within 20 s.
inline std::optional<std::vector<std::string>> attendi_avvio(const std::filesystem::path& p) {
  std::filesystem::path f = p;
  f += ".avviato";
  for (int i = 0; i < 2000; ++i) {
    std::error_code ec;
    if (std::filesystem::exists(f, ec)) {
      std::vector<std::string> righe;
      const std::string t = leggi_tutto(f);
      std::size_t inizio = 0;
      for (std::size_t a; (a = t.find('\n', inizio)) != std::string::npos; inizio = a + 1)
        righe.push_back(t.substr(inizio, a - inizio));
      return righe;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

}  // namespace prova
