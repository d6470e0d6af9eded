// The main of every test program: before any test runs, the process gets a user of its
// own (home, config, cache, data and temporary folders in one fresh folder), so that no
// test reads or writes the real user's settings, data file or tile cache, whatever the
// machine holds there. The folder is removed at the end.
#include <gtest/gtest.h>

#include "piattaforma/cartelle.h"
#include "support/variabile_prova.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path utente_del_processo() {
  std::random_device rd;
  const fs::path radice = fs::temp_directory_path() /
                          ("ml-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  for (const char* sotto : {"home", "config", "cache", "data", "state", "tmp"})
    fs::create_directories(radice / sotto);
  prova::imposta_variabile("HOME", radice / "home");
  prova::imposta_variabile("XDG_CONFIG_HOME", radice / "config");
  prova::imposta_variabile("XDG_CACHE_HOME", radice / "cache");
  prova::imposta_variabile("XDG_DATA_HOME", radice / "data");
  prova::imposta_variabile("XDG_STATE_HOME", radice / "state");
  prova::imposta_variabile("TMPDIR", radice / "tmp");
#ifdef _WIN32
  prova::imposta_variabile("TMP", radice / "tmp");
  prova::imposta_variabile("TEMP", radice / "tmp");
  // Windows takes the known folders from the user's profile, not from HOME.
  piattaforma::imposta_cartelle_note_di_base(radice / "config", radice / "cache");
#endif
  return radice;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const fs::path radice = utente_del_processo();
  const int esito = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(radice, ec);
  return esito;
}
