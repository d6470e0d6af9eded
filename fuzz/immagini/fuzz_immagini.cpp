// Any bytes, any of the decoders (the first byte picks the fallback format for data
// without a signature): nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>

#include "immagini/immagine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const immagini::Formato formati[] = {immagini::Formato::Jpeg, immagini::Formato::Png,
                                              immagini::Formato::Webp, immagini::Formato::Bmp,
                                              immagini::Formato::Gif};
  std::span<const std::uint8_t> d(data + 1, size - 1);
  immagini::Opzioni o;
  o.formato_alternativo = formati[data[0] % 5];
  o.pixel_massimi = 4'000'000;  // keeps each run short; the limit logic is the same
  o.box_larghezza = o.box_altezza = (data[0] & 0x80) ? 360 : 0;
  if (auto r = immagini::decodifica(d, o)) {
    auto [w, h] = immagini::misura_adattata(r->larghezza_originale, r->altezza_originale, 360, 360);
    if (w <= 2048 && h <= 2048) immagini::ridimensiona(r->immagine, w, h);
    immagini::orienta(std::move(r->immagine), 1 + data[0] % 8);
  }
  immagini::orientamento_exif(d);
  return 0;
}
