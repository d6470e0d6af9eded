// WebP through libwebp (lossy, lossless and alpha; of an animation only what the simple
// decoder gives, which is nothing: animated WebP files fail).
#include <webp/decode.h>

#include "immagini/decodificatori.h"

namespace immagini::dettaglio {

std::optional<Decodificata> decodifica_webp(std::span<const std::uint8_t> dati, const Opzioni& o) {
  WebPBitstreamFeatures f;
  if (WebPGetFeatures(dati.data(), dati.size(), &f) != VP8_STATUS_OK) return std::nullopt;
  if (!entro_limite(static_cast<std::uint64_t>(f.width), static_cast<std::uint64_t>(f.height), o))
    return std::nullopt;
  Decodificata d;
  d.formato = Formato::Webp;
  d.larghezza_originale = d.immagine.larghezza = f.width;
  d.altezza_originale = d.immagine.altezza = f.height;
  const std::size_t passo = std::size_t(f.width) * 4;
  d.immagine.rgba.resize(passo * std::size_t(f.height));
  if (!WebPDecodeRGBAInto(dati.data(), dati.size(), d.immagine.rgba.data(), d.immagine.rgba.size(),
                          static_cast<int>(passo)))
    return std::nullopt;
  return d;
}

}  // namespace immagini::dettaglio
