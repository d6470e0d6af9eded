// The data file on a Windows share: another process that reads the file without sharing
// its deletion must not make our save fail, unless it keeps holding it.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "piattaforma/file.h"
#include "piattaforma/processi.h"
#include "support/cartella_prova.h"
#include "support/file_prova.h"

namespace fs = std::filesystem;
using namespace piattaforma;

namespace {

class FileCondiviso : public ::testing::Test {
 protected:
  void SetUp() override { prova::scrivi_file(destino_, "vecchio"); }

  // Starts the second process and waits until it holds the file.
  void tieni_aperto(int millisecondi) {
    // Built beside the test program.
    const auto aiuto = percorso_eseguibile()->parent_path() / "tieni_aperto.exe";
    ASSERT_TRUE(avvia_processo({testo_da_percorso(aiuto), testo_da_percorso(destino_), std::to_string(millisecondi)}).riuscito());
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(fs::path(destino_) += ".aperto")) {
      ASSERT_LT(std::chrono::steady_clock::now(), limite) << "the helper never opened the file";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Until the second process has let the file go.
  void attendi_rilascio() {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
      HANDLE h = CreateFileW(destino_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return;
      }
      ASSERT_LT(std::chrono::steady_clock::now(), limite);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // What the folder holds besides the helper's marker.
  std::vector<std::string> nomi() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string s = testo_da_percorso(e.path().filename());
      if (!s.ends_with(".aperto")) n.push_back(s);
    }
    std::sort(n.begin(), n.end());
    return n;
  }

  prova::CartellaProva cartella_;
  const fs::path dir_ = cartella_.percorso();
  const fs::path destino_ = dir_ / "lavori.json";
};

TEST_F(FileCondiviso, UnLettoreDiPassaggioNonFaFallireIlSalvataggio) {
  tieni_aperto(500);
  EXPECT_EQ(scrivi_atomico(destino_, "nuovo"), Esito{});
  EXPECT_EQ(prova::leggi_tutto(destino_), "nuovo");
  EXPECT_EQ(nomi(), std::vector<std::string>{"lavori.json"});
  attendi_rilascio();
}

TEST_F(FileCondiviso, UnLettoreCheNonLasciaFaFallireEPulisce) {
  tieni_aperto(6000);
  const Esito e = scrivi_atomico(destino_, "nuovo");
  ASSERT_TRUE(e.fallito());
  EXPECT_NE(e.messaggio().find("(os error "), std::string::npos) << e;
  EXPECT_EQ(prova::leggi_tutto(destino_), "vecchio");
  // The temporary file is gone again.
  EXPECT_EQ(nomi(), std::vector<std::string>{"lavori.json"});
  attendi_rilascio();
}

}  // namespace
#endif
