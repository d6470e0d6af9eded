// The real program left alone: frames equal to the one on screen are not presented again,
// and what a covering window hid is drawn again when it goes.
#include <gtest/gtest.h>

#ifdef _WIN32
// The real window here is X11 under a private X server: nothing of it is the Windows program.
TEST(RiposoReale, SoloSuLinux) { GTEST_SKIP() << "the Linux program under Xvfb, its presented frames counted through X Damage; the .exe starts in scripts/fumo-windows.sh"; }
#else
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <vector>

#include "app/ambiente_app.h"
#include "app/xvfb.h"
#include "mappa/strati.h"
#include "mappa/widget/cache_disco.h"
#include "mappa/widget/proiezione.h"
#include "model/impostazioni.h"

// After the test framework: the X headers define names such as None and Bool.
#include <X11/extensions/Xdamage.h>

using namespace std::chrono_literals;

namespace {

const char* const TITOLO = "Mappa lavori Vadora  \xC2\xB7  v1.3.2";
constexpr double LAT = 46.3, LON = 8.88;

std::vector<std::uint8_t> tile_png() {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = 256;
  img.height = 256;
  img.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> px(256 * 256 * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = 120;
    px[i + 1] = 170;
    px[i + 2] = 90;
    px[i + 3] = 255;
  }
  png_alloc_size_t n = 0;
  png_image_write_to_memory(&img, nullptr, &n, 0, px.data(), 0, nullptr);
  std::vector<std::uint8_t> out(n);
  png_image_write_to_memory(&img, out.data(), &n, 0, px.data(), 0, nullptr);
  out.resize(n);
  return out;
}

// The colour map's tiles around the first view, fresh for a day: nothing is downloaded.
void riempi_cache() {
  const mappa_widget::CacheDisco cache(model::cartella_cache_tiles());
  const std::int64_t adesso =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto corpo = tile_png();
  for (int z = 7; z <= 10; ++z) {
    const mappa_widget::IdTile c = mappa_widget::tile_di({LAT, LON}, z);
    const int r = 1 << std::max(0, z - 6);
    for (std::int64_t y = c.y - r; y <= c.y + r; ++y)
      for (std::int64_t x = c.x - r - 1; x <= c.x + r + 1; ++x)
        cache.scrivi(mappa::scarica_tile_wmts(mappa::STRATI_WMTS[0], {z, x, y}), {corpo, "", "", adesso + 86400, 86400});
  }
}

unsigned long pixel(Display* d, Window w, int x, int y) {
  XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return ~0ul;
  const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
  XDestroyImage(img);
  return p;
}

}  // namespace

TEST(RiposoReale, FinestraIntoccataNonPresentaFrameEUnaScopertaSiRidisegna) {
  prova_xvfb::ServerX x;
  ASSERT_TRUE(x.pronto()) << "Xvfb did not start";
  prova_app::UtenteProva u;
  prova::scrivi_file(u.file_impostazioni(),
                    R"({"controlla_aggiornamenti": false, "ultima_lat": 46.3, "ultima_lon": 8.88, "ultimo_zoom": 9})");
  riempi_cache();
  const std::filesystem::path errori = u.radice() / "stderr.txt";
  const pid_t pid = prova_xvfb::avvia(
      {ML_PROGRAMMA}, prova_app::ambiente_programma(u, x.display()),
      errori.string());
  ASSERT_GT(pid, 0);

  const int esito = prova_xvfb::con_x([&] {
    Display* d = XOpenDisplay(x.display().c_str());
    if (!d) return 1;
    const Window w = prova_xvfb::attendi_finestra(d, TITOLO, 60s);
    if (!w) return 2;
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
    const unsigned long prima = pixel(d, w, px, py);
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
    while (pixel(d, w, px, py) != prima && prova_xvfb::Orologio::now() < fino) presentati(prova_xvfb::Orologio::now() + 50ms);
    if (pixel(d, w, px, py) != prima) r |= 16;
    prova_xvfb::chiedi_chiusura(d, w);
    XCloseDisplay(d);
    return r;
  });
  EXPECT_NE(esito & 1, 1) << "no connection to the X server or no damage extension";
  ASSERT_NE(esito & 2, 2) << "no window titled " << TITOLO << "\n" << prova::leggi_tutto(errori);
  EXPECT_NE(esito & 4, 4) << "the window never stopped presenting frames";
  EXPECT_EQ(esito & 8, 0) << "frames presented while nothing changed";
  EXPECT_EQ(esito & 16, 0) << "what the covering window hid was not drawn again";
  const std::optional<int> stato = prova_xvfb::attendi_fine(pid, 60s);
  ASSERT_TRUE(stato.has_value()) << "did not end after the close request\n" << prova::leggi_tutto(errori);
  EXPECT_EQ(*stato, 0) << prova::leggi_tutto(errori);
}

#endif  // _WIN32
