// A 12-megapixel photo-like JPEG (4000 x 3000, quality 90) made here, then: its 360-pixel
// preview in process, the naive path (full decode, then resize) on the same file, a map
// tile decode, and the one-shot command against vipsthumbnail as whole processes.
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "immagini/immagine.h"
#include "support/file_prova.h"
#include "support/immagini_prova.h"

// The bench paints a synthetic photo, encodes it once in memory and feeds those same bytes to the
// in-process measurements, so their times can be compared directly. mediana_ms is the common
// timer: callers pass a lambda that does the work and folds its success into a flag outside. The
// comparison of whole processes runs only when both command paths are given, because it needs the
// JPEG on disk and two programs to start. environ is declared here for posix_spawn, so the child
// processes inherit this environment.
extern char** environ;

namespace {

using Orologio = std::chrono::steady_clock;

// Times f run by run and returns the sorted sample at size / 2: with 15 runs that is index 7, the
// true middle, and with an even count the upper of the two middle ones. volte must be at least 1,
// since an empty vector has no element to return.
double mediana_ms(int volte, const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < volte; ++i) {
    auto a = Orologio::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(Orologio::now() - a).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Smooth shading, a few hard edges and sensor-like noise: compresses like a photo.
std::vector<std::uint8_t> foto(int w, int h) {
  std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3);
  // The constant seed and the fixed row-by-row drawing order give the same noise on every run with
  // the same standard library, so the encoded file stays comparable between runs.
  std::mt19937 rng(12345);
  std::normal_distribution<float> rumore(0.f, 6.f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = float(x) / float(w), fy = float(y) / float(h);
      float r = 120 + 90 * std::sin(fx * 7.1f + fy * 2.3f), g = 110 + 80 * std::cos(fy * 5.3f - fx * 1.7f),
            b = 100 + 70 * std::sin((fx + fy) * 9.0f);
      // Integer division cuts the picture into cells of 333 x 271 pixels. At x = 700, y = 900 the
      // cell is 2 + 3 = 5, so red and green are darkened there while blue keeps its value.
      if (((x / 333) + (y / 271)) % 5 == 0) r *= 0.6f, g *= 0.7f;
      // The distance is taken in fractions of each side, so at 4000 x 3000 the shape is an ellipse
      // 600 pixels by 450 in half-axes, centred at (2400, 1200). Coming after the darkening, it
      // replaces those colours too.
      if (std::hypot(fx - 0.6f, fy - 0.4f) < 0.15f) r = 230, g = 200, b = 60;
      const float n = rumore(rng);
      std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
      // The noise can push a channel out of range, for instance 230 + 30 = 260, and converting
      // such a float to uint8_t is undefined, so the clamp has to come before the cast.
      p[0] = std::uint8_t(std::clamp(r + n, 0.f, 255.f));
      p[1] = std::uint8_t(std::clamp(g + n, 0.f, 255.f));
      p[2] = std::uint8_t(std::clamp(b + n, 0.f, 255.f));
    }
  return rgb;
}

// Adapts packed RGB, three bytes per pixel and no row padding, to the per-pixel callback of
// dipinta, with opaque alpha. rgb must hold w * h * 3 bytes.
std::vector<std::uint8_t> jpeg(const std::vector<std::uint8_t>& rgb, int w, int h, int qualita) {
  fissaggi::OpzioniJpeg o;
  o.qualita = qualita;
  return fissaggi::jpeg(fissaggi::dipinta(w, h, [&](int x, int y) -> fissaggi::Rgba {
                          const std::uint8_t* p = &rgb[(std::size_t(y) * w + x) * 3];
                          return {p[0], p[1], p[2], 255};
                        }),
                        o);
}

// Runs one command to its end and reports true only for a normal exit with status 0; death by a
// signal counts as failure. argv[0] must be a path, since posix_spawn does not search PATH.
bool esegui(const std::vector<std::string>& argv) {
  std::vector<char*> a;
  // These pointers borrow the strings of argv, which outlive the call.
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  posix_spawn_file_actions_t azioni;
  posix_spawn_file_actions_init(&azioni);
  // Standard output and error of the child go to /dev/null, so its messages cannot mix with the
  // figures printed here.
  posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&azioni, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int e = posix_spawn(&pid, a[0], &azioni, nullptr, a.data(), environ);
  posix_spawn_file_actions_destroy(&azioni);
  // posix_spawn returns the error number itself, and on failure pid holds nothing to wait for.
  if (e != 0) return false;
  int stato = 0;
  waitpid(pid, &stato, 0);
  return WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string comando = argc > 1 ? argv[1] : "";
  const std::string vips = argc > 2 ? argv[2] : "";

  const int W = 4000, H = 3000;
  const auto file = jpeg(foto(W, H), W, H, 90);

  bool ok = true;
  const double nostro = mediana_ms(15, [&] { ok &= immagini::anteprima(file, "jpg", 360).has_value(); });
  const double ingenuo = mediana_ms(7, [&] {
    auto d = immagini::decodifica(file);
    ok &= d.has_value();
    if (d) {
      auto [tw, th] = immagini::misura_adattata(d->larghezza, d->altezza, 360, 360);
      ok &= immagini::ridimensiona(*d, tw, th).has_value();
    }
  });
  if (!ok) {
    std::fprintf(stderr, "bench_anteprime: decoding failed\n");
    return 1;
  }
  std::printf("preview_12mp_ms: %.2f ms\n", nostro);
  std::printf("preview_full_decode_ms: %.2f ms\n", ingenuo);
  std::printf("preview_ratio_vs_full: %.2f x\n", ingenuo / nostro);

  // A map tile: 256 x 256, the size the tile servers send.
  const auto tile = jpeg(foto(256, 256), 256, 256, 85);
  const double t = mediana_ms(301, [&] { ok &= immagini::decodifica(tile).has_value(); });
  std::printf("tile_256_decode_us: %.1f us\n", t * 1000.0);

  if (!comando.empty() && !vips.empty()) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bench-anteprime-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string ingresso = (dir / "foto.jpg").string();
    prova::scrivi_file(ingresso, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    const std::vector<std::string> noi{comando, ingresso, (dir / "nostra.jpg").string()};
    // vipsthumbnail puts the input's base name in place of %s, so foto.jpg becomes tn_foto.jpg in
    // the same folder.
    const std::vector<std::string> loro{vips, "--size", "360x360", "-o", (dir / "tn_%s.jpg").string(), ingresso};
    bool eseguiti = esegui(noi) && esegui(loro);  // warm the caches once
    double tn = 0, tv = 0;
    if (eseguiti) {
      tn = mediana_ms(11, [&] { eseguiti &= esegui(noi); });
      tv = mediana_ms(11, [&] { eseguiti &= esegui(loro); });
    }
    fs::remove_all(dir);
    if (eseguiti) {
      std::printf("preview_process_ms: %.2f ms\n", tn);
      std::printf("vipsthumbnail_process_ms: %.2f ms\n", tv);
      // Ours over theirs, so below 1 means our command is quicker; preview_ratio_vs_full divides
      // the other way round, and there a larger value favours the preview.
      std::printf("preview_ratio_vs_vips: %.2f x\n", tn / tv);
    } else {
      std::fprintf(stderr, "bench_anteprime: could not run the one-shot commands\n");
    }
  }
  return 0;
}
