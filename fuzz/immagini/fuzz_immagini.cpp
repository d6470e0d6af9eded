// Any bytes, any of the decoders (the first byte picks the fallback format for data
// without a signature): nothing may crash, hang or read out of bounds. The pixel budget
// is small so that each run is short; the limit logic is the same at any size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
  o.pixel_massimi = 1 << 16;
  o.box_larghezza = o.box_altezza = (data[0] & 0x80) ? 360 : 0;
  if (auto r = immagini::decodifica(d, o)) {
    const auto& img = r->immagine;
    if (img.larghezza <= 0 || img.altezza <= 0 ||
        img.rgba.size() != std::size_t(img.larghezza) * std::size_t(img.altezza) * 4 ||
        std::uint64_t(r->larghezza_originale) * std::uint64_t(r->altezza_originale) > o.pixel_massimi)
      std::abort();
    auto [w, h] = immagini::misura_adattata(r->larghezza_originale, r->altezza_originale, 360, 360);
    immagini::ridimensiona(img, w, h);
    immagini::orienta(std::move(r->immagine), 1 + data[0] % 8);
  }
  const int orientamento = immagini::orientamento_exif(d);
  if (orientamento < 1 || orientamento > 8) std::abort();
  return 0;
}
