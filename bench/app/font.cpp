// The font atlas: how long building it takes, and its size in texels and in megabytes of
// the RGBA texture the renderer uploads.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <cstdio>
#include <vector>

#include "interfaccia/glifi.h"
#include "interfaccia/stile.h"

int main() {
  std::vector<double> tempi;
  int w = 0, h = 0;
  for (int i = 0; i < 5; ++i) {
    ImFontAtlas a;
    const auto t0 = std::chrono::steady_clock::now();
    interfaccia::carica_font(a, 1.0f);
    unsigned char* px = nullptr;
    a.GetTexDataAsRGBA32(&px, &w, &h);
    const auto t1 = std::chrono::steady_clock::now();
    tempi.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(tempi.begin(), tempi.end());
  std::printf("font_atlas_build_ms: %.1f ms\n", tempi[tempi.size() / 2]);
  std::printf("font_atlas_texels: %d x %d texels\n", w, h);
  std::printf("font_atlas_rgba_mb: %.2f MB\n", static_cast<double>(w) * h * 4 / 1e6);
  // The glyph area after every face has rasterised printable ASCII and the Italian accented
  // letters: more than the program's own texts need.
  {
    ImFontAtlas a;
    interfaccia::carica_font(a, 1.0f);
    const auto t0 = std::chrono::steady_clock::now();
    for (float d : interfaccia::DIMENSIONI_TESTO)
      for (bool g : {false, true}) {
        interfaccia::FontTesto* f = interfaccia::font_karla(d, g);
        for (char32_t c = 0x20; c < 0x7F; ++c) f->glifo(c);
        for (char32_t c : std::u32string_view(U"àèéìòùÀÈÉÌÒÙ«»·–…°")) f->glifo(c);
      }
    const auto t1 = std::chrono::steady_clock::now();
    std::printf("font_glyphs_ascii_all_faces: %zu glyphs\n", interfaccia::glifi_rasterizzati());
    std::printf("font_glyph_area_used_pct: %.1f %%\n", 100.0 * interfaccia::riempimento_glifi());
    std::printf("font_glyph_raster_us: %.1f us\n",
                std::chrono::duration<double, std::micro>(t1 - t0).count() /
                    static_cast<double>(interfaccia::glifi_rasterizzati()));
  }
  return 0;
}
