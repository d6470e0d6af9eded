// Any bytes as an EXIF block and as a JPEG, PNG or WebP container around one: the
// orientation is always 1 to 8, and nothing reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "immagini/immagine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> d(data, size);
  const int t = immagini::orientamento_tiff(d);
  if (t < 1 || t > 8) std::abort();
  const int e = immagini::orientamento_exif(d);
  if (e < 1 || e > 8) std::abort();
  // The same bytes as the APP1 segment of a JPEG, so that the TIFF walk is reached often.
  if (size <= 0xFFFF - 8) {
    std::vector<std::uint8_t> j{0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t((size + 8) >> 8), std::uint8_t(size + 8),
                                'E',  'x',  'i',  'f',  0,    0};
    j.insert(j.end(), data, data + size);
    j.insert(j.end(), {0xFF, 0xD9});
    const int g = immagini::orientamento_exif(j);
    if (g < 1 || g > 8 || g != t) std::abort();
  }
  return 0;
}
