// Start-up of the real program to its first frame (the title it sets there) under a private
// X server; the median of a few runs.
#include <algorithm>
#include <cstdio>

#include "app/ambiente_app.h"
#include "app/xvfb.h"
#include "interfaccia/versione.h"

using namespace std::chrono_literals;

// Runs the program five times, with a new UtenteProva for each start, and prints the middle time.
// Any run that fails ends the bench with status 1 and no figure.
int main() {
  prova_xvfb::ServerX x;
  if (!x.pronto()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  // The bytes C2 B7 are the middle dot in UTF-8.
  const std::string titolo = std::string("Mappa lavori Vadora  \xC2\xB7  v") + interfaccia::VERSIONE;
  std::vector<double> tempi;
  for (int i = 0; i < 5; ++i) {
    prova_app::UtenteProva u;
    // Taken before the launch, so process creation is part of the figure.
    const auto t0 = prova_xvfb::Orologio::now();
    const pid_t pid = prova_xvfb::avvia(
        {ML_PROGRAMMA}, {"HOME=" + u.radice().string(), "XDG_CONFIG_HOME=" + (u.radice() / "config").string(),
                         "XDG_CACHE_HOME=" + (u.radice() / "cache").string(), "DISPLAY=" + x.display()});
    if (pid <= 0) return 1;
    int tubo[2];
    if (pipe(tubo) != 0) return 1;
    const int esito = prova_xvfb::con_x([&] {
      Display* d = XOpenDisplay(x.display().c_str());
      if (!d) return 255;
      Window w = 0;
      const auto fine = prova_xvfb::Orologio::now() + 60s;
      while (!w && prova_xvfb::Orologio::now() < fine) {
        w = prova_xvfb::trova_finestra(d, titolo);
        if (!w) std::this_thread::sleep_for(1ms);
      }
      // Read before the close request, so shutting down is not counted.
      const auto t1 = prova_xvfb::Orologio::now();
      if (w) prova_xvfb::chiedi_chiusura(d, w);
      XCloseDisplay(d);
      if (!w) return 255;
      const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
      // The int result only tells success; the time itself travels through the pipe, whose buffer
      // holds these few bytes until they are read below.
      return write(tubo[1], &ms, sizeof ms) == sizeof ms ? 0 : 255;
    });
    double ms = 0;
    // esito is tested first because this process still holds the write end: reading an empty pipe
    // would block.
    const bool letto = esito == 0 && read(tubo[0], &ms, sizeof ms) == sizeof ms;
    close(tubo[0]);
    close(tubo[1]);
    prova_xvfb::attendi_fine(pid, 30s);
    if (!letto) return 1;
    tempi.push_back(ms);
  }
  std::sort(tempi.begin(), tempi.end());
  std::printf("startup_first_frame_ms: %.0f ms\n", tempi[tempi.size() / 2]);
  return 0;
}
