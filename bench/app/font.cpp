// The font atlas: how long building it takes, and its size in texels and in megabytes of
// the RGBA texture the renderer uploads.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/stile.h"

int main() {
  std::vector<double> tempi;
  int w = 0, h = 0;
  for (int i = 0; i < 5; ++i) {
    ImFontAtlas a;
    const auto t0 = std::chrono::steady_clock::now();
    app::carica_font(a, 1.0f);
    unsigned char* px = nullptr;
    a.GetTexDataAsRGBA32(&px, &w, &h);
    const auto t1 = std::chrono::steady_clock::now();
    tempi.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(tempi.begin(), tempi.end());
  std::printf("font_atlas_build_ms: %.1f ms\n", tempi[tempi.size() / 2]);
  std::printf("font_atlas_texels: %d x %d texels\n", w, h);
  std::printf("font_atlas_rgba_mb: %.2f MB\n", static_cast<double>(w) * h * 4 / 1e6);
  return 0;
}
