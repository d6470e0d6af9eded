// PNG through libpng's ordinary reader: every colour type, bit depth, interlacing and
// transparency chunk comes out as 8-bit RGBA. 16-bit samples are taken as sRGB like 8-bit
// ones unless the file states its gamma; memory stays within the pixels plus a little.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "immagini/decodificatori.h"

namespace immagini::dettaglio {
namespace {

// The largest chunk libpng may hold in memory (PLTE and tRNS need under 1 KiB): a file
// that declares a huge text or palette chunk fails instead of taking its length.
constexpr png_alloc_size_t CHUNK_MASSIMO = 64 * 1024;
// At most this many ancillary chunks kept.
constexpr png_uint_32 CHUNK_IN_CACHE = 32;

struct Sorgente {
  std::span<const std::uint8_t> dati;
  std::size_t pos = 0;
};

void leggi(png_structp png, png_bytep out, png_size_t n) {
  auto* s = static_cast<Sorgente*>(png_get_io_ptr(png));
  if (s->dati.size() - s->pos < n) png_error(png, "dati finiti");
  std::memcpy(out, s->dati.data() + s->pos, n);
  s->pos += n;
}

[[noreturn]] void errore(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void avviso(png_structp, png_const_charp) {}

}  // namespace

std::optional<Decodificata> decodifica_png(std::span<const std::uint8_t> dati, const Opzioni& o) {
  // Everything with a destructor lives before setjmp: a longjmp must skip no destructor.
  std::optional<Decodificata> esito(std::in_place);
  std::vector<png_bytep> righe;
  Sorgente sorgente{dati};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errore, avviso);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return std::nullopt;
  }
  const png_uint_32 lato_massimo = png_uint_32(std::min<std::uint64_t>(o.pixel_massimi, PNG_UINT_31_MAX));
  png_set_user_limits(png, lato_massimo, lato_massimo);
  png_set_chunk_malloc_max(png, CHUNK_MASSIMO);
  png_set_chunk_cache_max(png, CHUNK_IN_CACHE);
  // Every ancillary chunk skipped unread, except those that change the pixels: gamma
  // and sRGB (tRNS is always read).
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  static const png_byte usati[] = "gAMA\0sRGB";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, usati, 2);
  png_set_read_fn(png, &sorgente, leggi);
  png_read_info(png, info);

  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!entro_limite(w, h, o)) png_longjmp(png, 1);
  const int tipo = png_get_color_type(png, info), bit = png_get_bit_depth(png, info);
  if (tipo == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (tipo == PNG_COLOR_TYPE_GRAY && bit < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool trasparenza = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (trasparenza) png_set_tRNS_to_alpha(png);
  if (bit == 16) png_set_scale_16(png);
  if (tipo == PNG_COLOR_TYPE_GRAY || tipo == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (!(tipo & PNG_COLOR_MASK_ALPHA) && !trasparenza) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  // Samples are sRGB unless a gAMA chunk (and no sRGB chunk) says otherwise; the output
  // is sRGB.
  double gamma = 0;
  if (!png_get_valid(png, info, PNG_INFO_sRGB) && png_get_gAMA(png, info, &gamma) && gamma > 0)
    png_set_gamma(png, PNG_DEFAULT_sRGB, gamma);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t(w) * 4) png_longjmp(png, 1);

  Decodificata& d = *esito;
  d.formato = Formato::Png;
  d.larghezza_originale = d.immagine.larghezza = static_cast<int>(w);
  d.altezza_originale = d.immagine.altezza = static_cast<int>(h);
  d.immagine.rgba.resize(std::size_t(w) * h * 4);
  righe.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) righe[y] = d.immagine.rgba.data() + std::size_t(y) * w * 4;
  png_read_image(png, righe.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return esito;
}

}  // namespace immagini::dettaglio
