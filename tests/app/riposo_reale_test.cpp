// The real program left alone: frames equal to the one on screen are not presented again,
// and what a covering window hid is drawn again when it goes.
#include <gtest/gtest.h>

#ifdef _WIN32
// The real window here is X11 under a private X server: nothing of it is the Windows program.
TEST(RiposoReale, SoloSuLinux) { GTEST_SKIP() << "the Linux program under Xvfb, its presented frames counted through X Damage; the .exe starts in scripts/fumo-windows.sh"; }
#else

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <vector>

// The picture libraries before the X headers, which define names such as None and Bool.
#include "support/immagini_prova.h"

#include "app/prova_reale.h"
#include "mappa/strati.h"
#include "mappa/widget/cache_disco.h"
#include "mappa/widget/proiezione.h"
#include "model/impostazioni.h"

// After the test framework: the X headers define names such as None and Bool.
#include <X11/extensions/Xdamage.h>

using namespace std::chrono_literals;

namespace {

constexpr double LAT = 46.3, LON = 8.88;

// The colour map's tiles around the first view, fresh for a day: nothing is downloaded.
void riempi_cache() {
  const mappa_widget::CacheDisco cache(model::cartella_cache_tiles());
  const std::int64_t adesso =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto corpo = fissaggi::png(fissaggi::tinta(256, 256, {120, 170, 90, 255}));
  for (int z = 7; z <= 10; ++z) {
    const mappa_widget::IdTile c = mappa_widget::tile_di({LAT, LON}, z);
    const int r = 1 << std::max(0, z - 6);
    for (std::int64_t y = c.y - r; y <= c.y + r; ++y)
      for (std::int64_t x = c.x - r - 1; x <= c.x + r + 1; ++x)
        cache.scrivi(mappa::scarica_tile_wmts(mappa::STRATI_WMTS[0], {z, x, y}), {corpo, "", "", adesso + 86400, 86400});
  }
}

}  // namespace

TEST(RiposoReale, FinestraIntoccataNonPresentaFrameEUnaScopertaSiRidisegna) {
  prova_app::OpzioniReale opzioni;
  opzioni.impostazioni = R"("ultima_lat": 46.3, "ultima_lon": 8.88, "ultimo_zoom": 9)";
  const prova_app::ProvaReale reale(opzioni);
  ASSERT_TRUE(reale.x.pronto()) << "Xvfb did not start";
  riempi_cache();
  const pid_t pid = reale.avvia({ML_PROGRAMMA});
  ASSERT_GT(pid, 0);

  const int esito = reale.con_finestra([](Display* d, Window w) {
    int ev = 0, err = 0;
    if (!XDamageQueryExtension(d, &ev, &err)) return 1;
    const Damage danno = XDamageCreate(d, w, XDamageReportNonEmpty);
    XSync(d, False);
    // Presented frames, as damage to the window, until `fino`.
    auto presentati = [&](prova_xvfb::Orologio::time_point fino) {
      int n = 0;
      while (prova_xvfb::Orologio::now() < fino) {
        while (XPending(d)) {
          XEvent e;
          XNextEvent(d, &e);
          if (e.type == ev + XDamageNotify) {
            XDamageSubtract(d, danno, None, None);
            ++n;
          }
        }
        std::this_thread::sleep_for(5ms);
      }
      return n;
    };
    // Settled: first frames drawn, tiles in. Then left alone across a periodic frame.
    const auto limite = prova_xvfb::Orologio::now() + 60s;
    while (presentati(prova_xvfb::Orologio::now() + 1500ms) > 0)
      if (prova_xvfb::Orologio::now() > limite) return 4;
    int r = 0;
    if (presentati(prova_xvfb::Orologio::now() + 7s) != 0) r |= 8;

    // A window over the map's middle, then gone: the map is there again.
    XWindowAttributes att;
    XGetWindowAttributes(d, w, &att);
    const int px = att.width / 3, py = att.height / 2;
    const long prima = prova_xvfb::pixel(d, w, px, py);
    int wx = 0, wy = 0;
    Window figlio;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &wx, &wy, &figlio);
    XSetWindowAttributes sopra{};
    sopra.override_redirect = True;
    sopra.background_pixel = prima == 0xFF00FF ? 0x00FF00 : 0xFF00FF;
    const Window coperta = XCreateWindow(d, DefaultRootWindow(d), wx + px - 100, wy + py - 100, 200, 200, 0,
                                         CopyFromParent, InputOutput, CopyFromParent,
                                         CWOverrideRedirect | CWBackPixel, &sopra);
    XMapRaised(d, coperta);
    XSync(d, False);
    presentati(prova_xvfb::Orologio::now() + 500ms);
    XDestroyWindow(d, coperta);
    XSync(d, False);
    const auto fino = prova_xvfb::Orologio::now() + 10s;
    while (prova_xvfb::pixel(d, w, px, py) != prima && prova_xvfb::Orologio::now() < fino) presentati(prova_xvfb::Orologio::now() + 50ms);
    if (prova_xvfb::pixel(d, w, px, py) != prima) r |= 16;
    prova_xvfb::chiedi_chiusura(d, w);
    return r;
  });
  EXPECT_NE(esito & 1, 1) << "no connection to the X server or no damage extension";
  ASSERT_NE(esito & 2, 2) << "no window titled " << prova_app::TITOLO_FINESTRA << "\n" << reale.uscita_errori();
  EXPECT_NE(esito & 4, 4) << "the window never stopped presenting frames";
  EXPECT_EQ(esito & 8, 0) << "frames presented while nothing changed";
  EXPECT_EQ(esito & 16, 0) << "what the covering window hid was not drawn again";
  EXPECT_TRUE(reale.esce_con_zero(pid)) << "after the close request";
}

#endif  // _WIN32
