#pragma once
// Test pictures written on the spot with the same libraries the decoders use.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "immagini/immagine.h"

namespace fissaggi {

using Byte = std::vector<std::uint8_t>;
struct Rgba {
  std::uint8_t r, g, b, a;
};

// A picture painted by a function of (x, y).
inline immagini::Immagine dipinta(int w, int h, const std::function<Rgba(int, int)>& f) {
  immagini::Immagine img;
  img.larghezza = w;
  img.altezza = h;
  img.rgba.resize(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = f(x, y);
      std::uint8_t* p = &img.rgba[(std::size_t(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return img;
}

inline immagini::Immagine tinta(int w, int h, Rgba c) {
  return dipinta(w, h, [c](int, int) { return c; });
}

// An EXIF block (TIFF structure) holding IFD0 with one orientation entry, stored as a
// SHORT (type 3) as most cameras do, or as a LONG (type 4) as some tools do.
inline Byte tiff_orientamento(int orientamento, bool little_endian = false, int tipo = 3) {
  Byte t;
  auto u16 = [&](unsigned v) {
    if (little_endian) t.insert(t.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    else t.insert(t.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  };
  auto u32 = [&](unsigned v) {
    if (little_endian) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    } else {
      u16(v >> 16);
      u16(v & 0xFFFF);
    }
  };
  if (little_endian) t.insert(t.end(), {'I', 'I'});
  else t.insert(t.end(), {'M', 'M'});
  u16(42);
  u32(8);
  u16(2);  // two entries: ImageWidth first, so the reader must walk the list
  u16(0x0100), u16(3), u32(1), u16(1), u16(0);
  if (tipo == 4) u16(0x0112), u16(4), u32(1), u32(unsigned(orientamento));
  else u16(0x0112), u16(3), u32(1), u16(unsigned(orientamento)), u16(0);
  u32(0);
  return t;
}

struct OpzioniJpeg {
  int qualita = 92;
  bool grigio = false;
  bool progressivo = false;
  std::vector<Byte> app1;  // whole APP1 payloads, "Exif\0\0" included
};

// The one encoder: `h` rows of `w` pixels of `componenti` bytes in `spazio`, row y from
// `riga(y)`; the APP1 payloads right after the start.
struct FormatoJpeg {
  int componenti = 4;
  J_COLOR_SPACE spazio = JCS_EXT_RGBA;
  int qualita = 92;
  bool progressivo = false;
  bool marcatore_adobe = false;
};
inline Byte comprimi_jpeg(int w, int h, const FormatoJpeg& f, const std::vector<Byte>& app1,
                          const std::function<const std::uint8_t*(int)>& riga) {
  jpeg_compress_struct ci;
  jpeg_error_mgr err;
  ci.err = jpeg_std_error(&err);
  jpeg_create_compress(&ci);
  unsigned char* buf = nullptr;
  unsigned long n = 0;
  jpeg_mem_dest(&ci, &buf, &n);
  ci.image_width = JDIMENSION(w);
  ci.image_height = JDIMENSION(h);
  ci.input_components = f.componenti;
  ci.in_color_space = f.spazio;
  jpeg_set_defaults(&ci);
  jpeg_set_quality(&ci, f.qualita, TRUE);
  if (f.progressivo) jpeg_simple_progression(&ci);
  if (f.marcatore_adobe) ci.write_Adobe_marker = TRUE;
  jpeg_start_compress(&ci, TRUE);
  for (const Byte& a : app1) jpeg_write_marker(&ci, JPEG_APP0 + 1, a.data(), unsigned(a.size()));
  while (ci.next_scanline < ci.image_height) {
    JSAMPROW r = const_cast<JSAMPROW>(riga(int(ci.next_scanline)));
    jpeg_write_scanlines(&ci, &r, 1);
  }
  jpeg_finish_compress(&ci);
  Byte out(buf, buf + n);
  jpeg_destroy_compress(&ci);
  std::free(buf);
  return out;
}

inline Byte jpeg(const immagini::Immagine& img, const OpzioniJpeg& o = {}) {
  FormatoJpeg f;
  f.componenti = o.grigio ? 1 : 4;
  f.spazio = o.grigio ? JCS_GRAYSCALE : JCS_EXT_RGBA;
  f.qualita = o.qualita;
  f.progressivo = o.progressivo;
  std::vector<std::uint8_t> grigi(std::size_t(img.larghezza));
  return comprimi_jpeg(img.larghezza, img.altezza, f, o.app1, [&](int y) -> const std::uint8_t* {
    const std::uint8_t* riga = &img.rgba[std::size_t(y) * img.larghezza * 4];
    if (!o.grigio) return riga;
    for (int x = 0; x < img.larghezza; ++x) grigi[x] = riga[x * 4];
    return grigi.data();
  });
}

// A CMYK JPEG in Adobe's inverted convention (255 = no ink), as Photoshop writes them.
inline Byte jpeg_cmyk(int w, int h, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  FormatoJpeg f;
  f.spazio = JCS_CMYK;
  f.qualita = 95;
  f.marcatore_adobe = true;
  std::vector<std::uint8_t> riga(std::size_t(w) * 4);
  for (int x = 0; x < w; ++x)
    riga[x * 4] = std::uint8_t(255 - c), riga[x * 4 + 1] = std::uint8_t(255 - m),
    riga[x * 4 + 2] = std::uint8_t(255 - y), riga[x * 4 + 3] = std::uint8_t(255 - k);
  return comprimi_jpeg(w, h, f, {}, [&](int) { return riga.data(); });
}

inline Byte app1_exif(int orientamento, bool little_endian = false, int tipo = 3) {
  Byte a{'E', 'x', 'i', 'f', 0, 0};
  Byte t = tiff_orientamento(orientamento, little_endian, tipo);
  a.insert(a.end(), t.begin(), t.end());
  return a;
}

inline std::uint32_t crc_png(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return c ^ 0xFFFFFFFFu;
}

// A PNG chunk with its length and CRC.
inline Byte chunk_png(const char* tipo, const Byte& dati) {
  Byte c;
  auto be = [&](std::uint32_t v) {
    c.insert(c.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
  };
  be(std::uint32_t(dati.size()));
  c.insert(c.end(), tipo, tipo + 4);
  c.insert(c.end(), dati.begin(), dati.end());
  be(crc_png(c.data() + 4, dati.size() + 4));
  return c;
}

inline Byte png(const immagini::Immagine& img, const Byte* exif = nullptr) {
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  pi.width = png_uint_32(img.larghezza);
  pi.height = png_uint_32(img.altezza);
  pi.format = PNG_FORMAT_RGBA;
  png_alloc_size_t n = 0;
  png_image_write_to_memory(&pi, nullptr, &n, 0, img.rgba.data(), 0, nullptr);
  Byte out(n);
  if (!png_image_write_to_memory(&pi, out.data(), &n, 0, img.rgba.data(), 0, nullptr)) return {};
  out.resize(n);
  if (exif) {
    // Right after IHDR (8 signature bytes + 25 of IHDR).
    Byte c = chunk_png("eXIf", *exif);
    out.insert(out.begin() + 33, c.begin(), c.end());
  }
  return out;
}

struct OpzioniPng {
  int bit = 8;                     // 1, 2, 4, 8 or 16 bits per sample
  int tipo = PNG_COLOR_TYPE_RGBA;  // grey, RGB, palette, grey+alpha, RGBA
  bool interlacciata = false;      // Adam7
  double gamma = 0;                // a gAMA chunk with this file gamma; 0 writes none
};

// A PNG written through libpng's ordinary writer, so that depth, colour type, interlacing
// and ancillary chunks are exactly as asked. Samples come from the picture's 8 bits: at 16
// bits each is v * 257 (the same value), below 8 bits its top bits; grey takes the red
// channel. A palette is built from the picture's colours, alpha going to tRNS.
inline Byte png_con(const immagini::Immagine& img, const OpzioniPng& o) {
  Byte out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No setjmp: a writer error in a test aborts the test program, which is what we want.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep d, png_size_t n) {
        auto* o = static_cast<Byte*>(png_get_io_ptr(p));
        o->insert(o->end(), d, d + n);
      },
      nullptr);
  png_set_IHDR(png, info, png_uint_32(img.larghezza), png_uint_32(img.altezza), o.bit, o.tipo,
               o.interlacciata ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<std::uint32_t> colori;  // RGBA of each palette index
  std::vector<int> indici(std::size_t(img.larghezza) * img.altezza);
  if (o.tipo == PNG_COLOR_TYPE_PALETTE) {
    for (std::size_t i = 0; i < indici.size(); ++i) {
      std::uint32_t c;
      std::memcpy(&c, &img.rgba[i * 4], 4);
      std::size_t k = 0;
      while (k < colori.size() && colori[k] != c) ++k;
      if (k == colori.size()) colori.push_back(c);
      indici[i] = int(k);
    }
    std::vector<png_color> tavolozza;
    std::vector<png_byte> alfa;
    for (std::uint32_t c : colori) {
      std::uint8_t b[4];
      std::memcpy(b, &c, 4);
      tavolozza.push_back({b[0], b[1], b[2]});
      alfa.push_back(b[3]);
    }
    png_set_PLTE(png, info, tavolozza.data(), int(tavolozza.size()));
    png_set_tRNS(png, info, alfa.data(), int(alfa.size()), nullptr);
  }
  if (o.gamma > 0) png_set_gAMA(png, info, 1.0 / o.gamma);
  png_write_info(png, info);
  const int canali = o.tipo == PNG_COLOR_TYPE_GRAY || o.tipo == PNG_COLOR_TYPE_PALETTE ? 1
                     : o.tipo == PNG_COLOR_TYPE_GRAY_ALPHA                            ? 2
                     : o.tipo == PNG_COLOR_TYPE_RGB                                   ? 3
                                                                                      : 4;
  const int da_rgba[4][4] = {{0}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};
  std::vector<Byte> righe(std::size_t(img.altezza), Byte(std::size_t(img.larghezza) * canali * 2 + 1, 0));
  std::vector<png_bytep> puntatori;
  for (int y = 0; y < img.altezza; ++y) {
    Byte& r = righe[std::size_t(y)];
    std::size_t bit = 0;
    for (int x = 0; x < img.larghezza; ++x) {
      const std::size_t i = std::size_t(y) * img.larghezza + x;
      for (int c = 0; c < canali; ++c) {
        const unsigned v = o.tipo == PNG_COLOR_TYPE_PALETTE ? unsigned(indici[i]) : img.rgba[i * 4 + da_rgba[canali - 1][c]];
        if (o.bit == 16) {
          r[bit / 8] = std::uint8_t(v), r[bit / 8 + 1] = std::uint8_t(v);
        } else if (o.bit == 8) {
          r[bit / 8] = std::uint8_t(v);
        } else {
          const unsigned s = o.tipo == PNG_COLOR_TYPE_PALETTE ? v : v >> (8 - o.bit);
          r[bit / 8] = std::uint8_t(r[bit / 8] | s << (8 - o.bit - bit % 8));
        }
        bit += std::size_t(o.bit);
      }
    }
    puntatori.push_back(r.data());
  }
  if (o.interlacciata) png_set_interlace_handling(png);
  png_write_image(png, puntatori.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A PNG file put together chunk by chunk: the signature, then the chunks as given.
inline Byte png_da_chunk(const std::vector<Byte>& chunk) {
  Byte out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Byte& c : chunk) out.insert(out.end(), c.begin(), c.end());
  return out;
}

// A BMP file written field by field, so that any header, table and layout can be made.
struct Bmp {
  std::uint32_t intestazione = 40;  // 12 (OS/2 1.x), 16 or 64 (OS/2 2.x), 40, 52, 56, 108, 124
  std::int32_t larghezza = 0;
  std::int32_t altezza = 0;  // negative: rows stored top-down
  int bit = 24;
  std::uint32_t compressione = 0;        // 0 RGB, 1 RLE8, 2 RLE4, 3 BITFIELDS, 6 ALPHABITFIELDS
  std::vector<std::uint32_t> maschere;   // R, G, B (and A): after a 40-byte header, else inside
  std::vector<Rgba> tavolozza;           // stored B, G, R (and a zero byte but for OS/2 1.x)
  std::uint32_t colori_usati = 0;        // the header's count of table entries
  std::size_t spazio = 0;                // bytes left between the table and the pixels
  bool senza_inizio = false;             // pixel offset written as 0
  Byte pixel;                            // the pixel data exactly as stored
};

inline Byte bmp_grezzo(const Bmp& b) {
  Byte h(b.intestazione, 0);
  auto le = [&](std::size_t p, std::uint64_t v, int n) {
    for (int i = 0; i < n && p + std::size_t(i) < h.size(); ++i) h[p + std::size_t(i)] = std::uint8_t(v >> (8 * i));
  };
  le(0, b.intestazione, 4);
  if (b.intestazione == 12) {
    le(4, std::uint16_t(b.larghezza), 2), le(6, std::uint16_t(b.altezza), 2), le(8, 1, 2), le(10, unsigned(b.bit), 2);
  } else {
    le(4, std::uint32_t(b.larghezza), 4), le(8, std::uint32_t(b.altezza), 4), le(12, 1, 2), le(14, unsigned(b.bit), 2);
    le(16, b.compressione, 4), le(20, b.pixel.size(), 4), le(32, b.colori_usati, 4);
    if (b.intestazione > 40)
      for (std::size_t i = 0; i < b.maschere.size(); ++i) le(40 + 4 * i, b.maschere[i], 4);
  }
  Byte dopo;  // masks after a 40-byte header, then the colour table
  if (b.intestazione == 40)
    for (std::uint32_t m : b.maschere)
      dopo.insert(dopo.end(), {std::uint8_t(m), std::uint8_t(m >> 8), std::uint8_t(m >> 16), std::uint8_t(m >> 24)});
  for (Rgba c : b.tavolozza) {
    dopo.insert(dopo.end(), {c.b, c.g, c.r});
    if (b.intestazione != 12) dopo.push_back(0);
  }
  dopo.insert(dopo.end(), b.spazio, 0xEE);
  const std::size_t inizio = 14 + h.size() + dopo.size();
  Byte f{'B', 'M'};
  const std::size_t totale = inizio + b.pixel.size();
  const std::size_t off = b.senza_inizio ? 0 : inizio;
  f.insert(f.end(), {std::uint8_t(totale), std::uint8_t(totale >> 8), std::uint8_t(totale >> 16), std::uint8_t(totale >> 24),
                     0, 0, 0, 0, std::uint8_t(off), std::uint8_t(off >> 8), std::uint8_t(off >> 16), std::uint8_t(off >> 24)});
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), dopo.begin(), dopo.end());
  f.insert(f.end(), b.pixel.begin(), b.pixel.end());
  return f;
}

// Uncompressed BMP rows: `valore` gives each pixel's stored bits (a table index, or the
// packed value of 16, 24 or 32 bits), packed from the most significant bit below 8 bits,
// little-endian above; each row padded to 4 bytes; bottom row first unless top-down.
inline Byte righe_bmp(int w, int h, int bit, bool dall_alto, const std::function<std::uint32_t(int, int)>& valore) {
  const std::size_t passo = (std::size_t(w) * std::size_t(bit) + 31) / 32 * 4;
  Byte out(passo * std::size_t(h), 0);
  for (int r = 0; r < h; ++r) {
    const int y = dall_alto ? r : h - 1 - r;
    std::uint8_t* riga = &out[passo * std::size_t(r)];
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = valore(x, y);
      if (bit < 8) {
        const std::size_t b = std::size_t(x) * std::size_t(bit);
        riga[b / 8] = std::uint8_t(riga[b / 8] | v << (8 - bit - int(b % 8)));
      } else {
        for (int k = 0; k < bit / 8; ++k) riga[std::size_t(x) * std::size_t(bit / 8) + std::size_t(k)] = std::uint8_t(v >> (8 * k));
      }
    }
  }
  return out;
}

inline Byte webp(const immagini::Immagine& img, bool lossless = true) {
  std::uint8_t* buf = nullptr;
  std::size_t n = lossless
                      ? WebPEncodeLosslessRGBA(img.rgba.data(), img.larghezza, img.altezza, img.larghezza * 4, &buf)
                      : WebPEncodeRGBA(img.rgba.data(), img.larghezza, img.altezza, img.larghezza * 4, 90, &buf);
  Byte out(buf, buf + n);
  WebPFree(buf);
  return out;
}

inline Byte bmp(const immagini::Immagine& img) {
  Byte out;
  stbi_write_bmp_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<Byte*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, img.larghezza, img.altezza, 4, img.rgba.data());
  return out;
}

// A GIF with one frame per colour, each frame filling the whole w x h. The LZW stream uses
// 8-bit codes with a clear code every 100 pixels, so it needs no real compressor.
inline Byte gif(int w, int h, const std::vector<Rgba>& fotogrammi) {
  Byte g{'G', 'I', 'F', '8', '9', 'a'};
  auto le16 = [&](int v) { g.insert(g.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
  le16(w);
  le16(h);
  g.insert(g.end(), {0xF6, 0, 0});  // global table of 128 colours
  for (int i = 0; i < 128; ++i) {
    Rgba c = i < int(fotogrammi.size()) ? fotogrammi[i] : Rgba{0, 0, 0, 255};
    g.insert(g.end(), {c.r, c.g, c.b});
  }
  for (std::size_t f = 0; f < fotogrammi.size(); ++f) {
    g.insert(g.end(), {0x21, 0xF9, 4, 0x04, 10, 0, 0, 0});  // 0.1 s, keep the frame
    g.push_back(0x2C);
    le16(0), le16(0), le16(w), le16(h);
    g.push_back(0);
    g.push_back(7);  // minimum code size: codes are 8 bits wide
    Byte codici;
    for (int i = 0; i < w * h; ++i) {
      if (i % 100 == 0) codici.push_back(128);
      codici.push_back(std::uint8_t(f));
    }
    codici.push_back(129);
    for (std::size_t p = 0; p < codici.size(); p += 255) {
      std::size_t n = std::min<std::size_t>(255, codici.size() - p);
      g.push_back(std::uint8_t(n));
      g.insert(g.end(), codici.begin() + long(p), codici.begin() + long(p + n));
    }
    g.push_back(0);
  }
  g.push_back(0x3B);
  return g;
}

inline Rgba pixel(const immagini::Immagine& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.larghezza + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

inline bool vicino(Rgba a, Rgba b, int tolleranza = 12) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolleranza && d(a.g, b.g) <= tolleranza && d(a.b, b.b) <= tolleranza &&
         d(a.a, b.a) <= tolleranza;
}

inline std::string testo(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

}  // namespace fissaggi
