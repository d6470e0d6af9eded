// The application in a real window under a private X server, its tiles from a loopback
// server: what arrives after the first frame reaches the screen with no input at all.
#include <gtest/gtest.h>

#ifdef _WIN32
// The real window here is X11 under a private X server: nothing of it is the Windows program.
TEST(FinestraReale, SoloSuLinux) { GTEST_SKIP() << "the application in an X11 window under Xvfb, its pixels read through X; the .exe starts in scripts/fumo-windows.sh"; }
#else

#include <fstream>

#include "support/immagini_prova.h"
#include "../mappa/widget/supporto.h"
#include "app/prova_reale.h"

using namespace std::chrono_literals;

namespace {

constexpr long MAGENTA = 0xFF00FF;

// From the moment the window is on the screen it shows the final layout: no black window
// while the fonts are baked, no top bar at a provisional height.
TEST(FinestraReale, DallaPrimaComparsaLaDisposizioneFinale) {
  const prova_app::ProvaReale reale(prova_app::con_archivio());
  ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
  test_widget::ServerTile tile;
  tile.chiudi_cancello();
  const pid_t pid = reale.avvia({ML_FINESTRA_PROVA, tile.base("t")});
  ASSERT_GT(pid, 0);

  // Inside the top bar just above its lower edge, and a point of the map.
  constexpr int barra_x = 300, barra_y = 40, mappa_x = 500, mappa_y = 500;
  long barra = -2, mappa = -2;
  EXPECT_EQ(reale.con_finestra([&](Display* d, Window w) {
              const auto fine = prova_xvfb::Orologio::now() + 500ms;
              while (prova_xvfb::Orologio::now() < fine) {
                barra = prova_xvfb::pixel(d, w, barra_x, barra_y);
                mappa = prova_xvfb::pixel(d, w, mappa_x, mappa_y);
                if (barra != 0xFFFFFF || mappa == 0x000000) return false;
              }
              return true;
            }),
            0)
      << std::hex << "top bar 0x" << barra << ", map 0x" << mappa << "\n"
      << reale.uscita_errori();

  reale.con_finestra([](Display* d, Window w) {
    prova_xvfb::chiedi_chiusura(d, w);
    return true;
  });
  EXPECT_TRUE(reale.esce_con_zero(pid));
}

// On a 192-dpi desktop (a content scale of 2) every size is twice: the window, the top bar.
TEST(FinestraReale, A192DpiTuttoDoppio) {
  prova_app::OpzioniReale opzioni = prova_app::con_archivio();
  opzioni.schermo = "2800x1800x24";
  const prova_app::ProvaReale reale(opzioni);
  ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
  test_widget::ServerTile tile;
  tile.chiudi_cancello();
  // The desktop's density, as a desktop sets it; the server forgets it when its last
  // client leaves, so this connection stays open until the end.
  long w_finestra = -1, h_finestra = -1, barra = -2, mappa = -2;
  const int esito = prova_xvfb::con_x([&] {
    Display* d = XOpenDisplay(reale.x.display().c_str());
    if (!d) return 1;
    const char dpi[] = "Xft.dpi:\t192\n";
    XChangeProperty(d, DefaultRootWindow(d), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(dpi), sizeof dpi - 1);
    XSync(d, False);
    const pid_t pid = reale.avvia({ML_FINESTRA_PROVA, tile.base("t")});
    if (pid <= 0) return 2;
    const Window w = prova_xvfb::attendi_finestra(d, prova_app::TITOLO_FINESTRA, 60s);
    int e = w ? 0 : 3;
    if (w) {
      // Until the first frame has reached the screen the window shows its background.
      const auto fine_frame = prova_xvfb::Orologio::now() + 20s;
      while (prova_xvfb::pixel(d, w, 600, 110) == 0xFFFFFF && prova_xvfb::Orologio::now() < fine_frame)
        std::this_thread::sleep_for(20ms);
      XWindowAttributes attr;
      if (XGetWindowAttributes(d, w, &attr)) {
        w_finestra = attr.width;
        h_finestra = attr.height;
      }
      // The top bar is 46 points high: at y = 80 it is the bar at scale 2, the map at 1.
      barra = prova_xvfb::pixel(d, w, 600, 80);
      mappa = prova_xvfb::pixel(d, w, 600, 110);
      prova_xvfb::chiedi_chiusura(d, w);
    }
    if (!prova_xvfb::attendi_fine(pid, 60s)) e = 4;
    XCloseDisplay(d);
    return e;
  });
  EXPECT_EQ(esito, 0);
  EXPECT_EQ(w_finestra, 2560);
  EXPECT_EQ(h_finestra, 1640);
  EXPECT_EQ(barra, 0xFFFFFF) << std::hex << barra;
  EXPECT_NE(mappa, 0xFFFFFF) << std::hex << mappa;
}

// The colour at (x, y) of the program's window as soon as `voluto` holds for it, before
// `fine`; nothing when it never does, or the program ended. The window is looked up again
// after an X error (one gone, or not on the screen yet) rather than trusted.
template <typename F>
std::optional<long> pixel_quando(const std::string& display, const prova_xvfb::Programma& p, int x, int y,
                                 prova_xvfb::Orologio::time_point fine, F voluto) {
  std::optional<long> trovato;
  prova_xvfb::con_x([&] {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return 1;
    Window w = 0;
    while (!trovato && prova_xvfb::Orologio::now() < fine && !p.finito()) {
      if (!w) w = prova_xvfb::trova_finestra(d, prova_app::TITOLO_FINESTRA);
      if (w) {
        const long c = prova_xvfb::pixel(d, w, x, y);
        if (c < 0)
          w = 0;
        else if (voluto(c))
          trovato = c;
      }
      if (!trovato) std::this_thread::sleep_for(20ms);
    }
    XCloseDisplay(d);
    return 0;
  });
  return trovato;
}

TEST(FinestraReale, UnTileArrivatoDopoIlPrimoFrameAppareSenzaInput) {
  const prova_app::ProvaReale reale(prova_app::con_archivio());
  ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
  test_widget::ServerTile tile;
  const auto png = fissaggi::png(fissaggi::tinta(256, 256, {255, 0, 255, 255}));
  tile.imposta_risposta([png](const httplib::Request&, httplib::Response& r) {
    r.set_header("Cache-Control", "max-age=3600");
    r.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
  });
  tile.chiudi_cancello();  // no tile before the first frame is on the screen

  prova_xvfb::Programma programma(reale.avvia({ML_FINESTRA_PROVA, tile.base("t")}));
  ASSERT_GT(programma.pid(), 0);

  // A point of the map, away from the overlay's buttons, banners and the panels.
  const int px = 500, py = 500;
  const auto qualsiasi = [](long) { return true; };
  // The first frame is up (the title is set by it) and, a moment later, shows no tile yet.
  ASSERT_TRUE(pixel_quando(reale.x.display(), programma, px, py, prova_xvfb::Orologio::now() + 60s, qualsiasi))
      << "the window never showed\n"
      << reale.uscita_errori();
  std::this_thread::sleep_for(200ms);
  const std::optional<long> prima =
      pixel_quando(reale.x.display(), programma, px, py, prova_xvfb::Orologio::now() + 20s, qualsiasi);
  ASSERT_TRUE(prima) << reale.uscita_errori();
  EXPECT_NE(*prima, MAGENTA);
  // The map asks for its tiles; they are served, and nothing touches the window.
  const auto fine_richieste = prova_xvfb::Orologio::now() + 30s;
  while (tile.richieste().empty() && prova_xvfb::Orologio::now() < fine_richieste && !programma.finito())
    std::this_thread::sleep_for(5ms);
  ASSERT_FALSE(tile.richieste().empty()) << reale.uscita_errori();
  tile.apri_cancello();
  EXPECT_TRUE(pixel_quando(reale.x.display(), programma, px, py, prova_xvfb::Orologio::now() + 30s,
                           [](long c) { return c == MAGENTA; }))
      << "the tile never reached the screen\n"
      << reale.uscita_errori();

  reale.con_finestra(
      [](Display* d, Window w) {
        prova_xvfb::chiedi_chiusura(d, w);
        return true;
      },
      &programma);
  const std::optional<int> stato = programma.attendi(60s);
  ASSERT_TRUE(stato.has_value()) << reale.uscita_errori();
  EXPECT_EQ(*stato, 0) << reale.uscita_errori();
}

}  // namespace

#endif  // _WIN32
