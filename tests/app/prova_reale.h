#pragma once
// What each test of a program in a real window starts from: a private X server, a user of
// its own whose settings turn the update check off (no test reaches the network), the file
// that takes the program's standard error, and the window's title.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/ambiente_app.h"
#include "app/xvfb.h"
#include "interfaccia/versione.h"
#include "support/file_prova.h"

namespace prova_app {

// The window's title while the title setting is empty.
inline const std::string TITOLO_FINESTRA =
    std::string("Mappa lavori Vadora  \xC2\xB7  v") + interfaccia::VERSIONE;

struct OpzioniReale {
  bool archivio = false;     // an archive folder of the user's own as "archivio_base"
  std::string impostazioni;  // further settings, as members of the JSON object
  std::string schermo = "1400x900x24";
};
inline OpzioniReale con_archivio() {
  OpzioniReale o;
  o.archivio = true;
  return o;
}

class ProvaReale {
 public:
  explicit ProvaReale(const OpzioniReale& o = {}) : x(o.schermo) {
    std::string s = R"({"controlla_aggiornamenti": false)";
    if (o.archivio) {
      std::filesystem::create_directories(archivio());
      s += R"(, "archivio_base": ")" + archivio().string() + "\"";
    }
    if (!o.impostazioni.empty()) s += ", " + o.impostazioni;
    prova::scrivi_file(u.file_impostazioni(), s + "}");
  }

  std::filesystem::path archivio() const { return u.radice() / "archivio"; }
  // Starts `argomenti` as the user on the server, its standard error into `errori`.
  pid_t avvia(const std::vector<std::string>& argomenti) const {
    return prova_xvfb::avvia(argomenti, ambiente_programma(u, x.display()), errori.string());
  }
  std::string uscita_errori() const { return prova::leggi_tutto(errori); }
  // The program ends by itself (within a minute) with status 0.
  ::testing::AssertionResult esce_con_zero(pid_t pid) const {
    const std::optional<int> stato = prova_xvfb::attendi_fine(pid, std::chrono::seconds(60));
    if (!stato) return ::testing::AssertionFailure() << "killed by a signal, or did not end\n" << uscita_errori();
    if (*stato != 0) return ::testing::AssertionFailure() << "exit status " << *stato << "\n" << uscita_errori();
    return ::testing::AssertionSuccess();
  }

  // Waits for the window (at most a minute, and no longer than `programma` runs) and runs
  // `controllo` on it: 1 without a connection, 2 without the window, else what `controllo`
  // gives (an int as it is, a bool as 0 or 3).
  template <typename F>
  int con_finestra(F controllo, const prova_xvfb::Programma* programma = nullptr) const {
    return prova_xvfb::con_x([&] {
      Display* d = XOpenDisplay(x.display().c_str());
      if (!d) return 1;
      const Window w = prova_xvfb::attendi_finestra(d, TITOLO_FINESTRA, std::chrono::seconds(60),
                                                    [&] { return programma && programma->finito(); });
      int r = 2;
      if (w) {
        if constexpr (std::is_same_v<decltype(controllo(d, w)), bool>) r = controllo(d, w) ? 0 : 3;
        else r = controllo(d, w);
      }
      XCloseDisplay(d);
      return r;
    });
  }
  // The same, only to know that the window is there.
  bool attendi_finestra() const {
    return con_finestra([](Display*, Window) { return true; }) == 0;
  }

  prova_xvfb::ServerX x;
  UtenteProva u;
  const std::filesystem::path errori = u.radice() / "stderr.txt";
};

}  // namespace prova_app
