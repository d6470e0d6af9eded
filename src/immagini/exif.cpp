// A small reader of the one EXIF field we need, the orientation: it walks the container
// (JPEG segments, PNG chunks, WebP chunks) to the EXIF block and reads IFD0 of its TIFF
// structure. Every offset is checked against the data; anything odd means "no tag".
#include <cstring>
#include <string_view>

#include "immagini/immagine.h"

namespace immagini {
namespace {

using Dati = std::span<const std::uint8_t>;

bool inizia(Dati d, std::size_t da, std::string_view s) {
  return d.size() >= da && d.size() - da >= s.size() && std::memcmp(d.data() + da, s.data(), s.size()) == 0;
}

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Some writers put the JPEG-style "Exif\0\0" header in front of the TIFF block also in PNG
// and WebP.
int da_blocco(Dati b) {
  if (inizia(b, 0, std::string_view("Exif\0\0", 6))) b = b.subspan(6);
  return orientamento_tiff(b);
}

int da_jpeg(Dati d) {
  std::size_t p = 2;
  while (p + 4 <= d.size()) {
    if (d[p] != 0xFF) return 1;
    const std::uint8_t m = d[p + 1];
    if (m == 0xFF) {  // fill byte
      ++p;
      continue;
    }
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      p += 2;
      continue;
    }
    if (m == 0xDA || m == 0xD9) return 1;  // image data begins: metadata is behind us
    const std::size_t lunghezza = std::size_t(d[p + 2]) << 8 | d[p + 3];
    if (lunghezza < 2 || p + 2 + lunghezza > d.size()) return 1;
    Dati segmento = d.subspan(p + 4, lunghezza - 2);
    if (m == 0xE1 && inizia(segmento, 0, std::string_view("Exif\0\0", 6))) return orientamento_tiff(segmento.subspan(6));
    p += 2 + lunghezza;
  }
  return 1;
}

int da_png(Dati d) {
  std::size_t p = 8;
  while (p + 12 <= d.size()) {
    const std::size_t lunghezza = be32(d.data() + p);
    if (lunghezza > d.size() - p - 12) return 1;
    if (inizia(d, p + 4, "eXIf")) return da_blocco(d.subspan(p + 8, lunghezza));
    if (inizia(d, p + 4, "IEND")) return 1;
    p += 12 + lunghezza;
  }
  return 1;
}

int da_webp(Dati d) {
  std::size_t p = 12;
  while (p + 8 <= d.size()) {
    const std::size_t lunghezza = le32(d.data() + p + 4);
    if (lunghezza > d.size() - p - 8) return 1;
    if (inizia(d, p, "EXIF")) return da_blocco(d.subspan(p + 8, lunghezza));
    p += 8 + lunghezza + (lunghezza & 1);
  }
  return 1;
}

}  // namespace

int orientamento_tiff(std::span<const std::uint8_t> t) {
  if (t.size() < 8) return 1;
  bool little;
  if (inizia(t, 0, std::string_view("II*\0", 4)))
    little = true;
  else if (inizia(t, 0, std::string_view("MM\0*", 4)))
    little = false;
  else
    return 1;
  auto u16 = [&](std::size_t p) {
    return little ? std::uint32_t(t[p]) | std::uint32_t(t[p + 1]) << 8 : std::uint32_t(t[p]) << 8 | t[p + 1];
  };
  auto u32 = [&](std::size_t p) { return little ? le32(t.data() + p) : be32(t.data() + p); };
  const std::size_t ifd = u32(4);
  if (ifd > t.size() || t.size() - ifd < 2) return 1;
  const std::size_t voci = u16(ifd);
  for (std::size_t i = 0; i < voci; ++i) {
    const std::size_t e = ifd + 2 + 12 * i;
    if (e + 12 > t.size()) return 1;
    if (u16(e) != 0x0112) continue;
    // A SHORT in the first two bytes of the value field, as cameras write it, or one LONG
    // filling it, as some tools do.
    const std::uint32_t tipo = u16(e + 2), quanti = u32(e + 4);
    if (!(tipo == 3 && quanti >= 1) && !(tipo == 4 && quanti == 1)) return 1;
    const std::uint32_t v = tipo == 3 ? u16(e + 8) : u32(e + 8);
    return v >= 1 && v <= 8 ? static_cast<int>(v) : 1;
  }
  return 1;
}

int orientamento_exif(std::span<const std::uint8_t> d) {
  switch (formato_da_firma(d)) {
    case Formato::Jpeg: return da_jpeg(d);
    case Formato::Png: return da_png(d);
    case Formato::Webp: return da_webp(d);
    default: return 1;
  }
}

}  // namespace immagini
