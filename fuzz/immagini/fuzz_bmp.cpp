// Any bytes after a "BM" signature through the BMP decoder, under a small pixel budget:
// no crash, no read out of bounds, and a picture of exactly the size it states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "immagini/immagine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file{'B', 'M'};
  file.insert(file.end(), data, data + size);
  immagini::Opzioni o;
  o.pixel_massimi = 1 << 16;
  if (auto r = immagini::decodifica(file, o)) {
    const auto& img = r->immagine;
    if (r->formato != immagini::Formato::Bmp || img.larghezza != r->larghezza_originale ||
        img.altezza != r->altezza_originale || img.larghezza <= 0 || img.altezza <= 0 ||
        std::uint64_t(img.larghezza) * std::uint64_t(img.altezza) > o.pixel_massimi ||
        img.rgba.size() != std::size_t(img.larghezza) * std::size_t(img.altezza) * 4)
      std::abort();
  }
  return 0;
}
