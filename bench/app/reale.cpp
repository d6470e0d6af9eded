// The real program under a private X server, with every job of the data file on screen and
// the background tiles of the view in its disk cache (nothing is downloaded):
//   rss_10000_mb, rss_100000_mb   resident memory once the first frames are drawn;
//   real_pan_10000_ms             median time between presented frames while synthetic
//                                 input drags the map back and forth;
//   idle_cpu_100000_pct           CPU of the whole process (its GL threads included) over
//                                 20 s with the window untouched.
// Presented frames are seen from outside, as damage to the window's contents.
#include <cstdio>

#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/ambiente_app.h"
#include "app/xvfb.h"
#include "interfaccia/versione.h"
#include "mappa/strati.h"
#include "mappa/widget/cache_disco.h"
#include "mappa/widget/proiezione.h"
#include "model/archivio.h"
#include "model/impostazioni.h"
#include "support/file_prova.h"
#include "support/immagini_prova.h"

using namespace std::chrono_literals;

namespace {

constexpr double LAT = 46.3, LON = 8.88, ZOOM = 9.0;

// A textured tile about as heavy as a real one.
std::vector<std::uint8_t> tile_jpeg(int seme) {
  fissaggi::OpzioniJpeg o;
  o.qualita = 85;
  return fissaggi::jpeg(fissaggi::dipinta(256, 256, [seme](int x, int y) -> fissaggi::Rgba {
                          return {static_cast<std::uint8_t>(200 + ((x * 7 + seme) % 40)),
                                  static_cast<std::uint8_t>(210 + ((y * 5 + seme) % 30)),
                                  static_cast<std::uint8_t>(190 + (((x ^ y) + seme) % 50)), 255};
                        }),
                        o);
}

// The colour map's tiles around the view, fresh for a year, in the program's disk cache.
void riempi_cache() {
  const mappa_widget::CacheDisco cache(model::cartella_cache_tiles());
  const std::int64_t adesso = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
  for (int z = 7; z <= 10; ++z) {
    const mappa_widget::IdTile c = mappa_widget::tile_di({LAT, LON}, z);
    const int r = 1 << std::max(0, z - 6);
    for (std::int64_t y = c.y - r; y <= c.y + r; ++y)
      for (std::int64_t x = c.x - r - 1; x <= c.x + r + 1; ++x) {
        const std::string url = mappa::scarica_tile_wmts(mappa::STRATI_WMTS[0], {z, x, y});
        cache.scrivi(url, {tile_jpeg(static_cast<int>(x * 31 + y)), "", "", adesso + 365 * 86400});
      }
  }
}

// `n` jobs spread over the view (about 0.6 degrees a side at zoom 9), in the data file.
void scrivi_dati(const prova_app::UtenteProva& u, int n) {
  model::Archivio a;
  a.categorie = model::categorie_predefinite();
  a.lavori.reserve(static_cast<std::size_t>(n));
  const int lato = static_cast<int>(std::ceil(std::sqrt(n)));
  for (int i = 0; i < n; ++i) {
    model::Lavoro l;
    l.id = static_cast<std::uint64_t>(i + 1);
    l.numero = "2024-" + std::to_string(i);
    l.nome = "Lavoro " + std::to_string(i);
    l.cliente = "Cliente " + std::to_string(i % 97);
    l.indirizzo = "Via " + std::to_string(i % 113) + ", Bellinzona";
    l.categoria = a.categorie[static_cast<std::size_t>(i) % a.categorie.size()].id;
    l.lat = LAT - 0.3 + 0.6 * (i / lato) / lato;
    l.lon = LON - 0.4 + 0.6 * (i % lato) / lato;
    a.lavori.push_back(std::move(l));
  }
  prova::scrivi_file(u.cartella_impostazioni() / "lavori.json", model::scrivi_archivio(a));
  std::ostringstream s;
  s << R"({"archivio_base": "/srv/archivio", "ultima_lat": )" << LAT << R"(, "ultima_lon": )" << LON
    << R"(, "ultimo_zoom": )" << ZOOM << "}";
  prova::scrivi_file(u.file_impostazioni(), s.str());
}

double rss_mb(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string riga;
  while (std::getline(f, riga))
    if (riga.rfind("VmRSS:", 0) == 0) return std::stod(riga.substr(6)) / 1024.0;
  return -1;
}

// User and system CPU seconds of the whole process so far.
double cpu_s(pid_t pid) {
  const std::string t = prova::leggi_tutto("/proc/" + std::to_string(pid) + "/stat");
  const auto chiusa = t.rfind(')');
  if (chiusa == std::string::npos) return -1;
  std::istringstream s(t.substr(chiusa + 2));
  std::string campo;
  double ut = 0, st = 0;
  for (int i = 3; i <= 15 && s >> campo; ++i) {
    if (i == 14) ut = std::stod(campo);
    if (i == 15) st = std::stod(campo);
  }
  return (ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Figure {
  double rss = -1, pan = -1, idle = -1;
};

// Waits for the window, lets it settle, then measures (inside prova_xvfb::con_x); the
// figures come back through a pipe.
int misura(const std::string& display, pid_t pid, bool pan, bool idle, int fd) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return 1;
  const std::string titolo = std::string("Mappa lavori Vadora  \xC2\xB7  v") + interfaccia::VERSIONE;
  Window w = 0;
  const auto fine = prova_xvfb::Orologio::now() + 120s;
  while (!w && prova_xvfb::Orologio::now() < fine) {
    w = prova_xvfb::trova_finestra(d, titolo);
    if (!w) std::this_thread::sleep_for(5ms);
  }
  if (!w) return 1;
  int ev_damage = 0, err_damage = 0;
  if (!XDamageQueryExtension(d, &ev_damage, &err_damage)) return 1;
  const Damage danno = XDamageCreate(d, w, XDamageReportNonEmpty);
  // The pointer rests on the map, away from the PINs' area of the side panel.
  XWindowAttributes att;
  XGetWindowAttributes(d, w, &att);
  int wx = 0, wy = 0;
  Window figlio;
  XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &wx, &wy, &figlio);
  const int cx = wx + (att.width - 290) / 2, cy = wy + att.height / 2 + 20;
  XTestFakeMotionEvent(d, -1, cx, cy, CurrentTime);
  XFlush(d);
  std::this_thread::sleep_for(4s);  // first frames, tiles from the disk cache

  // Frames presented from now on, as damage notifications.
  std::vector<prova_xvfb::Orologio::time_point> frame;
  auto raccogli = [&] {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ev_damage + XDamageNotify) {
        XDamageSubtract(d, danno, None, None);
        frame.push_back(prova_xvfb::Orologio::now());
      }
    }
  };
  raccogli();
  Figure f;
  f.rss = rss_mb(pid);
  if (pan) {
    // Drag the map left and right by 150 pixels, a few pixels every 4 ms, for 8 s.
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    frame.clear();
    const auto t0 = prova_xvfb::Orologio::now();
    int x = 0, passo = 3;
    while (prova_xvfb::Orologio::now() - t0 < 8s) {
      x += passo;
      if (x >= 150 || x <= -150) passo = -passo;
      XTestFakeMotionEvent(d, -1, cx + x, cy, CurrentTime);
      XFlush(d);
      std::this_thread::sleep_for(4ms);
      raccogli();
    }
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    std::vector<double> intervalli;
    for (std::size_t i = 1; i < frame.size(); ++i)
      if (frame[i] - t0 > 500ms)
        intervalli.push_back(std::chrono::duration<double, std::milli>(frame[i] - frame[i - 1]).count());
    if (!intervalli.empty()) {
      std::sort(intervalli.begin(), intervalli.end());
      f.pan = intervalli[intervalli.size() / 2];
    }
    std::this_thread::sleep_for(1s);
  }
  if (idle) {
    const double c0 = cpu_s(pid);
    const auto t0 = prova_xvfb::Orologio::now();
    std::this_thread::sleep_for(20s);
    const double s = std::chrono::duration<double>(prova_xvfb::Orologio::now() - t0).count();
    f.idle = (cpu_s(pid) - c0) / s * 100.0;
  }
  prova_xvfb::chiedi_chiusura(d, w);
  XCloseDisplay(d);
  return write(fd, &f, sizeof f) == sizeof f ? 0 : 1;
}

std::optional<Figure> esegui(const prova_xvfb::ServerX& x, int n, bool pan, bool idle) {
  prova_app::UtenteProva u;
  scrivi_dati(u, n);
  riempi_cache();
  const pid_t pid = prova_xvfb::avvia(
      {ML_PROGRAMMA}, {"HOME=" + u.radice().string(), "XDG_CONFIG_HOME=" + (u.radice() / "config").string(),
                       "XDG_CACHE_HOME=" + (u.radice() / "cache").string(), "DISPLAY=" + x.display()});
  if (pid <= 0) return std::nullopt;
  int tubo[2];
  if (pipe(tubo) != 0) return std::nullopt;
  const int esito = prova_xvfb::con_x([&] { return misura(x.display(), pid, pan, idle, tubo[1]); });
  Figure f;
  const bool letto = esito == 0 && read(tubo[0], &f, sizeof f) == sizeof f;
  close(tubo[0]);
  close(tubo[1]);
  prova_xvfb::attendi_fine(pid, 30s);
  if (!letto) return std::nullopt;
  return f;
}

}  // namespace

int main() {
  prova_xvfb::ServerX x;
  if (!x.pronto()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  const auto f10 = esegui(x, 10000, true, false);
  const auto f100 = esegui(x, 100000, false, true);
  if (!f10 || !f100) {
    std::fprintf(stderr, "the program did not show its window\n");
    return 1;
  }
  std::printf("rss_10000_mb: %.0f MB\n", f10->rss);
  std::printf("real_pan_10000_ms: %.1f ms\n", f10->pan);
  std::printf("rss_100000_mb: %.0f MB\n", f100->rss);
  std::printf("idle_cpu_100000_pct: %.2f %%\n", f100->idle);
  return 0;
}
