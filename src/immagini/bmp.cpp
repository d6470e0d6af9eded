// BMP as Windows and OS/2 tools write it: core and info headers up to V5, 1 to 32 bits,
// uncompressed, RLE4, RLE8 and bit fields, rows bottom-up or top-down. Our own code so
// that every platform reads the same files alike; every read is checked against the data.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "immagini/decodificatori.h"

namespace immagini::dettaglio {
namespace {

using Dati = std::span<const std::uint8_t>;

std::uint32_t le16(Dati d, std::size_t p) { return d[p] | std::uint32_t(d[p + 1]) << 8; }
std::uint32_t le32(Dati d, std::size_t p) { return le16(d, p) | le16(d, p + 2) << 16; }

enum Compressione : std::uint32_t { RGB = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3, ALPHABITFIELDS = 6 };

// One channel of a bit-field pixel: its mask, where it starts and how wide it is.
struct Canale {
  std::uint32_t maschera = 0;
  int spostamento = 0;
  int bit = 0;
};

Canale canale(std::uint32_t m) {
  if (m == 0) return {};
  const int s = std::countr_zero(m);
  return {m, s, int(std::bit_width(m >> s))};
}

// The channel's value scaled to 8 bits (a 5-bit 31 becomes 255).
std::uint8_t valore(const Canale& c, std::uint32_t v) {
  if (c.bit == 0) return 0;
  const std::uint32_t x = (v & c.maschera) >> c.spostamento;
  if (c.bit >= 8) return std::uint8_t(x >> (c.bit - 8));
  const std::uint32_t massimo = (1u << c.bit) - 1;
  return std::uint8_t((x * 255 + massimo / 2) / massimo);
}

using Colore = std::array<std::uint8_t, 4>;

}  // namespace

std::optional<Decodificata> decodifica_bmp(Dati d, const Opzioni& o) {
  if (d.size() < 18 || d[0] != 'B' || d[1] != 'M') return std::nullopt;
  const std::uint64_t offset_pixel = le32(d, 10);
  const std::uint32_t dim = le32(d, 14);
  // 12: OS/2 1.x core header; 40, 52, 56, 108, 124: Windows info header to V5; any other
  // size from 16 to 64: OS/2 2.x, which stops wherever its writer chose.
  const bool core = dim == 12;
  const bool windows = dim == 40 || dim == 52 || dim == 56 || dim == 108 || dim == 124;
  if (!core && !windows && (dim < 16 || dim > 64)) return std::nullopt;
  if (d.size() < 14 + std::size_t(dim)) return std::nullopt;

  std::int64_t w, h;
  std::uint32_t bit, compressione = RGB, colori_usati = 0;
  if (core) {
    w = le16(d, 18), h = le16(d, 20), bit = le16(d, 24);
  } else {
    w = std::int32_t(le32(d, 18)), h = std::int32_t(le32(d, 22)), bit = le16(d, 28);
    if (dim >= 20) compressione = le32(d, 30);
    if (dim >= 36) colori_usati = le32(d, 46);
  }
  const bool dall_alto = h < 0;
  if (dall_alto) h = -h;
  if (w <= 0 || h <= 0 || !entro_limite(std::uint64_t(w), std::uint64_t(h), o)) return std::nullopt;

  switch (compressione) {
    case RGB:
      if (bit != 1 && bit != 2 && bit != 4 && bit != 8 && bit != 16 && bit != 24 && bit != 32) return std::nullopt;
      break;
    case RLE8:
      if (bit != 8) return std::nullopt;
      break;
    case RLE4:
      if (bit != 4) return std::nullopt;
      break;
    case BITFIELDS:
    case ALPHABITFIELDS:
      // OS/2 2.x uses these numbers for Huffman and RLE24, which we do not read.
      if (!windows || (bit != 16 && bit != 32)) return std::nullopt;
      break;
    default: return std::nullopt;  // JPEG or PNG inside, or unknown
  }

  // Masks: after a plain info header, inside the larger ones (alpha from V3 on).
  std::size_t dopo = 14 + std::size_t(dim);
  std::uint32_t m[4] = {0, 0, 0, 0};
  if (compressione == BITFIELDS || compressione == ALPHABITFIELDS) {
    const std::size_t n = compressione == ALPHABITFIELDS ? 4 : 3;
    if (dim == 40) {
      if (d.size() - dopo < 4 * n) return std::nullopt;
      for (std::size_t i = 0; i < n; ++i) m[i] = le32(d, dopo + 4 * i);
      dopo += 4 * n;
    } else {
      for (std::size_t i = 0; i < (dim >= 56 ? 4u : 3u); ++i) m[i] = le32(d, 54 + 4 * i);
    }
  } else if (bit == 16) {
    m[0] = 0x7C00, m[1] = 0x03E0, m[2] = 0x001F;
  } else if (bit == 32) {
    m[0] = 0xFF0000, m[1] = 0xFF00, m[2] = 0xFF;  // the fourth byte is unused, not alpha
  }

  // The colour table: as many entries as declared (a full table when none is), but never
  // past the pixel data; a table is allowed but unused above 8 bits.
  const std::size_t voce = core ? 3 : 4;
  std::uint64_t voci = colori_usati;
  if (voci == 0 && bit <= 8) voci = 1u << bit;
  const std::uint64_t inizio = offset_pixel != 0 ? offset_pixel : dopo + voci * voce;
  if (inizio < dopo || inizio > d.size()) return std::nullopt;
  std::array<Colore, 256> tavolozza;
  tavolozza.fill({0, 0, 0, 255});
  if (bit <= 8) {
    const std::uint64_t leggibili = std::min<std::uint64_t>({voci, 256, (inizio - dopo) / voce});
    for (std::size_t i = 0; i < leggibili; ++i) {
      const std::size_t p = dopo + i * voce;
      tavolozza[i] = {d[p + 2], d[p + 1], d[p], 255};
    }
  }

  Decodificata out;
  out.formato = Formato::Bmp;
  out.larghezza_originale = out.immagine.larghezza = int(w);
  out.altezza_originale = out.immagine.altezza = int(h);
  auto& rgba = out.immagine.rgba;
  const std::size_t W = std::size_t(w), H = std::size_t(h);
  // Row r of the file is row r from the bottom, or from the top in a top-down file.
  auto pixel = [&](std::size_t x, std::size_t r) { return &rgba[((dall_alto ? r : H - 1 - r) * W + x) * 4]; };

  if (compressione == RLE8 || compressione == RLE4) {
    // Pixels that the stream skips (deltas, early line ends) stay transparent.
    rgba.assign(W * H * 4, 0);
    std::size_t p = std::size_t(inizio), x = 0, r = 0;
    auto metti = [&](unsigned indice) {
      if (x < W) std::memcpy(pixel(x, r), tavolozza[indice].data(), 4);
      ++x;
    };
    const bool otto = compressione == RLE8;
    while (r < H) {
      if (d.size() - p < 2) return std::nullopt;  // cut before the end of the bitmap
      const unsigned n = d[p], c = d[p + 1];
      p += 2;
      if (n > 0) {  // a run of n pixels; RLE4 alternates the two nibbles
        for (unsigned i = 0; i < n; ++i) metti(otto ? c : (i & 1) ? c & 15 : c >> 4);
      } else if (c == 0) {
        x = 0, ++r;
      } else if (c == 1) {
        break;
      } else if (c == 2) {
        if (d.size() - p < 2) return std::nullopt;
        x += d[p], r += d[p + 1];
        p += 2;
      } else {  // c literal pixels, padded to a whole 16-bit word
        const std::size_t byte = otto ? c : (c + 1) / 2;
        if (d.size() - p < byte) return std::nullopt;
        for (unsigned i = 0; i < c; ++i) metti(otto ? d[p + i] : (i & 1) ? d[p + i / 2] & 15 : d[p + i / 2] >> 4);
        p += byte;
        if (byte & 1) {
          if (p == d.size()) return std::nullopt;
          ++p;
        }
      }
    }
    return out;
  }

  const std::uint64_t passo = (std::uint64_t(w) * bit + 31) / 32 * 4;
  // The last row may lack its padding; anything shorter is a cut file.
  const std::uint64_t serve = passo * (std::uint64_t(h) - 1) + (std::uint64_t(w) * bit + 7) / 8;
  if (d.size() - inizio < serve) return std::nullopt;
  rgba.resize(W * H * 4);
  const Canale cr = canale(m[0]), cg = canale(m[1]), cb = canale(m[2]), ca = canale(m[3]);
  for (std::size_t r = 0; r < H; ++r) {
    const std::uint8_t* riga = d.data() + inizio + passo * r;
    for (std::size_t x = 0; x < W; ++x) {
      std::uint8_t* q = pixel(x, r);
      if (bit <= 8) {
        const std::size_t b = x * bit;
        const unsigned indice = (riga[b / 8] >> (8 - bit - b % 8)) & ((1u << bit) - 1);
        std::memcpy(q, tavolozza[indice].data(), 4);
      } else if (bit == 24) {
        const std::uint8_t* s = riga + 3 * x;
        q[0] = s[2], q[1] = s[1], q[2] = s[0], q[3] = 255;
      } else {
        const std::uint32_t v = bit == 16 ? le16(d, std::size_t(riga - d.data()) + 2 * x)
                                          : le32(d, std::size_t(riga - d.data()) + 4 * x);
        q[0] = valore(cr, v), q[1] = valore(cg, v), q[2] = valore(cb, v);
        q[3] = ca.bit ? valore(ca, v) : 255;
      }
    }
  }
  return out;
}

}  // namespace immagini::dettaglio
