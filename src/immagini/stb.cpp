// The first frame of a GIF through stb_image, built here with only that loader and
// private symbols; also the resampler, stb_image_resize.
#include <cstdlib>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#include <stb/stb_image.h>
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>
#include <cstring>

#include "immagini/decodificatori.h"

namespace immagini::dettaglio {
namespace {

// stb_image reads past the end of its data as zeros, so a cut file would come out as a
// picture with an empty part: this check makes such files fail instead. The blocks of a
// GIF up to the end of its first frame's picture data are all there.
bool gif_primo_intero(std::span<const std::uint8_t> d) {
  std::size_t p = 13;
  if (d.size() < p) return false;
  if (d[10] & 0x80) p += 3u << ((d[10] & 7) + 1);
  auto salta_sottoblocchi = [&]() {
    while (p < d.size()) {
      const std::size_t n = d[p++];
      if (n == 0) return true;
      p += n;
    }
    return false;
  };
  while (p < d.size()) {
    const std::uint8_t b = d[p++];
    if (b == 0x21) {  // extension: label, then sub-blocks
      if (++p > d.size() || !salta_sottoblocchi()) return false;
    } else if (b == 0x2C) {
      if (p + 9 > d.size()) return false;
      const std::uint8_t campi = d[p + 8];
      p += 9;
      if (campi & 0x80) p += 3u << ((campi & 7) + 1);
      if (++p > d.size()) return false;  // LZW minimum code size
      return salta_sottoblocchi();
    } else {
      return false;
    }
  }
  return false;
}

}  // namespace

std::optional<Decodificata> decodifica_gif(std::span<const std::uint8_t> dati, const Opzioni& o) {
  if (dati.empty() || dati.size() > std::size_t(INT_MAX)) return std::nullopt;
  const auto* p = reinterpret_cast<const stbi_uc*>(dati.data());
  const int n = static_cast<int>(dati.size());
  int w = 0, h = 0, canali = 0;
  if (!stbi_info_from_memory(p, n, &w, &h, &canali)) return std::nullopt;
  if (w <= 0 || h <= 0 || !entro_limite(std::uint64_t(w), std::uint64_t(h), o)) return std::nullopt;
  // For a GIF, stb keeps three canvases of the whole screen besides the frame it returns:
  // such a picture costs about four times the pixels of its size.
  if (std::uint64_t(w) * std::uint64_t(h) * 4 > o.pixel_massimi) return std::nullopt;
  if (!gif_primo_intero(dati)) return std::nullopt;
  stbi_uc* pixel = stbi_load_from_memory(p, n, &w, &h, &canali, 4);
  if (!pixel) return std::nullopt;
  Decodificata d;
  d.formato = Formato::Gif;
  d.larghezza_originale = d.immagine.larghezza = w;
  d.altezza_originale = d.immagine.altezza = h;
  d.immagine.rgba.assign(pixel, pixel + std::size_t(w) * std::size_t(h) * 4);
  stbi_image_free(pixel);
  return d;
}

bool ricampiona(const Immagine& da, Immagine& a) {
  return stbir_resize_uint8_srgb(da.rgba.data(), da.larghezza, da.altezza, 0, a.rgba.data(), a.larghezza,
                                 a.altezza, 0, 4, 3, 0) != 0;
}

}  // namespace immagini::dettaglio
