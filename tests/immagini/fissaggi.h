/*
 * Builds small encoded pictures in memory and offers the helpers that compare decoded pixels. A
 * test paints an RGBA picture with dipinta or tinta, passes it to an encoder such as jpeg, png,
 * webp or bmp, and looks at the decoder's result through pixel, vicino and testo. EXIF orientation
 * is made by tiff_orientamento, which goes bare into a PNG chunk or, wrapped by app1_exif, into a
 * JPEG marker. The GIF and the PNG chunks are assembled byte by byte, the rest by the libraries.
 */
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
// Field order is the byte order of a pixel in Immagine::rgba, and callers fill it by position.
struct Rgba {
  std::uint8_t r, g, b, a;
};

// A picture painted by a function of (x, y).
inline immagini::Immagine dipinta(int w, int h, const std::function<Rgba(int, int)>& f) {
  immagini::Immagine img;
  img.larghezza = w;
  img.altezza = h;
  // Rows run from the top without padding, 4 bytes a pixel. Width is converted to size_t first so
  // the product is not computed in int.
  img.rgba.resize(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = f(x, y);
      // In a picture 5 wide, pixel (2, 1) starts at byte (1 * 5 + 2) * 4 = 28.
      std::uint8_t* p = &img.rgba[(std::size_t(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return img;
}

inline immagini::Immagine tinta(int w, int h, Rgba c) {
  return dipinta(w, h, [c](int, int) { return c; });
}

// An EXIF block (TIFF structure) holding IFD0 with one orientation entry.
inline Byte tiff_orientamento(int orientamento, bool little_endian = false) {
  Byte t;
  auto u16 = [&](unsigned v) {
    if (little_endian) t.insert(t.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    else t.insert(t.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  };
  // Two 16-bit halves, ordered like the bytes inside them: low half first when little endian, high
  // half first otherwise.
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
  // 42 is the TIFF magic number and 8 the offset of IFD0, which follows this 8-byte header
  // directly.
  u16(42);
  u32(8);
  u16(2);  // two entries: ImageWidth first, so the reader must walk the list
  u16(0x0100), u16(3), u32(1), u16(1), u16(0);
  // Tag, type SHORT, count 1, then the value. A SHORT sits in the first two bytes of the 4-byte
  // value field in either byte order, so the zero comes after it. The entry starts at byte 22 and
  // its value is at byte 30.
  u16(0x0112), u16(3), u32(1), u16(unsigned(orientamento)), u16(0);
  // Offset of the next IFD: zero ends the chain.
  u32(0);
  return t;
}

struct OpzioniJpeg {
  int qualita = 92;
  bool grigio = false;
  bool progressivo = false;
  // Written in this order, so a test can put another APP1 before the EXIF one.
  std::vector<Byte> app1;  // whole APP1 payloads, "Exif\0\0" included
};

// Encodes with libjpeg. Its standard error handler ends the process on a fatal error, so there is
// no failure value to check. Alpha is not stored.
inline Byte jpeg(const immagini::Immagine& img, const OpzioniJpeg& o = {}) {
  jpeg_compress_struct ci;
  jpeg_error_mgr err;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it.
  ci.err = jpeg_std_error(&err);
  jpeg_create_compress(&ci);
  unsigned char* buf = nullptr;
  unsigned long n = 0;
  jpeg_mem_dest(&ci, &buf, &n);
  ci.image_width = JDIMENSION(img.larghezza);
  ci.image_height = JDIMENSION(img.altezza);
  ci.input_components = o.grigio ? 1 : 4;
  ci.in_color_space = o.grigio ? JCS_GRAYSCALE : JCS_EXT_RGBA;
  // The defaults depend on in_color_space, so that is set before. Quality and progression come
  // after, or the defaults would overwrite them.
  jpeg_set_defaults(&ci);
  jpeg_set_quality(&ci, o.qualita, TRUE);
  if (o.progressivo) jpeg_simple_progression(&ci);
  jpeg_start_compress(&ci, TRUE);
  // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline.
  for (const Byte& a : o.app1) jpeg_write_marker(&ci, JPEG_APP0 + 1, a.data(), unsigned(a.size()));
  std::vector<std::uint8_t> grigi(std::size_t(img.larghezza));
  while (ci.next_scanline < ci.image_height) {
    const std::uint8_t* riga = &img.rgba[std::size_t(ci.next_scanline) * img.larghezza * 4];
    JSAMPROW r = const_cast<JSAMPROW>(riga);
    if (o.grigio) {
      // Grey is taken from the red channel alone, so the source should already be grey.
      for (int x = 0; x < img.larghezza; ++x) grigi[x] = riga[x * 4];
      r = grigi.data();
    }
    jpeg_write_scanlines(&ci, &r, 1);
  }
  jpeg_finish_compress(&ci);
  // buf and n are final only after jpeg_finish_compress. The library allocated buf with malloc,
  // and destroying the compressor does not release it, hence the free.
  Byte out(buf, buf + n);
  jpeg_destroy_compress(&ci);
  std::free(buf);
  return out;
}

// A CMYK JPEG in Adobe's inverted convention (255 = no ink), as Photoshop writes them.
inline Byte jpeg_cmyk(int w, int h, std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k) {
  jpeg_compress_struct ci;
  jpeg_error_mgr err;
  ci.err = jpeg_std_error(&err);
  jpeg_create_compress(&ci);
  unsigned char* buf = nullptr;
  unsigned long n = 0;
  jpeg_mem_dest(&ci, &buf, &n);
  ci.image_width = JDIMENSION(w);
  ci.image_height = JDIMENSION(h);
  ci.input_components = 4;
  ci.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&ci);
  jpeg_set_quality(&ci, 95, TRUE);
  ci.write_Adobe_marker = TRUE;
  jpeg_start_compress(&ci, TRUE);
  std::vector<std::uint8_t> riga(std::size_t(w) * 4);
  // Ink amounts are inverted here: inks 0, 255, 255, 0 are stored as 255, 0, 0, 255 and mean red.
  // One row is enough, as it is written h times.
  for (int x = 0; x < w; ++x)
    riga[x * 4] = std::uint8_t(255 - c), riga[x * 4 + 1] = std::uint8_t(255 - m),
    riga[x * 4 + 2] = std::uint8_t(255 - y), riga[x * 4 + 3] = std::uint8_t(255 - k);
  while (ci.next_scanline < ci.image_height) {
    JSAMPROW r = riga.data();
    jpeg_write_scanlines(&ci, &r, 1);
  }
  jpeg_finish_compress(&ci);
  Byte out(buf, buf + n);
  jpeg_destroy_compress(&ci);
  std::free(buf);
  return out;
}

// The body of an APP1 segment; jpeg() adds marker and length. Offsets inside the TIFF block count
// from after the six "Exif" bytes.
inline Byte app1_exif(int orientamento, bool little_endian = false) {
  Byte a{'E', 'x', 'i', 'f', 0, 0};
  Byte t = tiff_orientamento(orientamento, little_endian);
  a.insert(a.end(), t.begin(), t.end());
  return a;
}

// The CRC-32 used by PNG, one bit at a time. 0u - (c & 1) is all ones when the low bit is set and
// zero otherwise, so the polynomial is applied without a branch.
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
  // The length counts the data alone, while the CRC covers type and data: hence the 4 skipped
  // bytes and the 4 added. tipo must have four characters.
  be(std::uint32_t(dati.size()));
  c.insert(c.end(), tipo, tipo + 4);
  c.insert(c.end(), dati.begin(), dati.end());
  be(crc_png(c.data() + 4, dati.size() + 4));
  return c;
}

inline Byte png(const immagini::Immagine& img, const Byte* exif = nullptr) {
  png_image pi;
  // libpng's simplified API wants the structure zeroed and the version set before its first use.
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  pi.width = png_uint_32(img.larghezza);
  pi.height = png_uint_32(img.altezza);
  pi.format = PNG_FORMAT_RGBA;
  png_alloc_size_t n = 0;
  // Without a buffer this call only reports the size needed. The second call takes n as the
  // capacity and sets it to the bytes written.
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

// A failed encode returns 0 bytes and so gives an empty vector. Lossless keeps visible pixels
// exact, but libwebp may change the colour under alpha 0.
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
        // stb hands over the file in several pieces, so each is appended.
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
  // A frame's colour index is its own number. Indices must stay below 128, which is the clear
  // code, so at most 128 frames fit.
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
      // The decoder adds a table entry for nearly every code and would move to 9-bit codes once
      // the table reaches 256. Starting at 130, 100 pixels bring it only to about 229, so each
      // code stays one byte.
      if (i % 100 == 0) codici.push_back(128);
      codici.push_back(std::uint8_t(f));
    }
    codici.push_back(129);
    // Data goes in blocks of at most 255 bytes, closed by an empty one. A 30 x 20 frame has 600
    // pixels, 6 clear codes and the end code 129: 607 bytes, in blocks of 255, 255 and 97.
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

// x and y must lie inside the picture.
inline Rgba pixel(const immagini::Immagine& img, int x, int y) {
  const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.larghezza + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Each channel, alpha included, may differ by up to the tolerance itself; 0 asks for equality. The
// differences are taken in int, so they cannot wrap around.
inline bool vicino(Rgba a, Rgba b, int tolleranza = 12) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a.r, b.r) <= tolleranza && d(a.g, b.g) <= tolleranza && d(a.b, b.b) <= tolleranza &&
         d(a.a, b.a) <= tolleranza;
}

// Numbers for failure messages; streamed directly, a uint8_t would print as a character.
inline std::string testo(Rgba c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

}  // namespace fissaggi
