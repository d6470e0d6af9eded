// PNG through libpng's simplified reader: every colour type, bit depth and
// transparency chunk comes out as 8-bit RGBA.
#include <png.h>

#include <cstring>

#include "immagini/decodificatori.h"

namespace immagini::dettaglio {

std::optional<Decodificata> decodifica_png(std::span<const std::uint8_t> dati, const Opzioni& o) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, dati.data(), dati.size())) return std::nullopt;
  if (!entro_limite(img.width, img.height, o)) {
    png_image_free(&img);
    return std::nullopt;
  }
  img.format = PNG_FORMAT_RGBA;
  Decodificata d;
  d.formato = Formato::Png;
  d.larghezza_originale = d.immagine.larghezza = static_cast<int>(img.width);
  d.altezza_originale = d.immagine.altezza = static_cast<int>(img.height);
  d.immagine.rgba.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, d.immagine.rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return std::nullopt;
  }
  return d;
}

}  // namespace immagini::dettaglio
