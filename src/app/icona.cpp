/*
 * Decodes the pictures linked into the program into the list of window icons, smallest first,
 * leaving out a picture that cannot be decoded.
 */
#include "app/icona.h"

#include <cstddef>
#include <cstdint>
#include <span>

#define ML_ICONA(n)                                \
  extern "C" const unsigned char icona_##n[];      \
  extern "C" const unsigned char icona_##n##_end[];
ML_ICONA(16)
ML_ICONA(24)
ML_ICONA(32)
ML_ICONA(48)
ML_ICONA(64)
ML_ICONA(128)
ML_ICONA(256)
#undef ML_ICONA

namespace app {

std::vector<immagini::Immagine> icone_finestra() {
  const std::span<const unsigned char> png[] = {
      {icona_16, icona_16_end},   {icona_24, icona_24_end},   {icona_32, icona_32_end},
      {icona_48, icona_48_end},   {icona_64, icona_64_end},   {icona_128, icona_128_end},
      {icona_256, icona_256_end},
  };
  // Only the counts are compared: a size added to LATI_ICONA without its picture here, or the
  // reverse, stops the build.
  static_assert(std::size(png) == std::size(LATI_ICONA));
  std::vector<immagini::Immagine> r;
  for (const auto& p : png) {
    if (auto img = immagini::decodifica(std::span<const std::uint8_t>(p.data(), p.size()))) r.push_back(std::move(*img));
  }
  return r;
}

}  // namespace app
