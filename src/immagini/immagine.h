#pragma once
// Picture decoding shared by map tiles and job previews.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace immagini {

struct Immagine {
  int larghezza = 0;
  int altezza = 0;
  std::vector<std::uint8_t> rgba;  // 8-bit RGBA, rows top to bottom, no padding
};

enum class Formato { Sconosciuto, Jpeg, Png, Webp, Bmp, Gif };

// Largest picture we agree to decode, checked from the header before any pixel buffer
// exists, so that a hostile or broken file cannot make us allocate gigabytes.
inline constexpr std::uint64_t PIXEL_MASSIMI = 100'000'000;

// The format told by the first bytes; Sconosciuto when no known signature matches.
Formato formato_da_firma(std::span<const std::uint8_t> dati);
// The format named by a file extension (without the dot, any ASCII case).
Formato formato_da_estensione(std::string_view estensione);

struct Opzioni {
  // Used only when the first bytes match no signature.
  Formato formato_alternativo = Formato::Sconosciuto;
  std::uint64_t pixel_massimi = PIXEL_MASSIMI;
  // When both are > 0 the caller will fit the picture into this box (misura_adattata): a
  // decoder that can shrink while decoding (JPEG's DCT scaling) may then give a smaller
  // picture, but never one smaller than that fit in either direction.
  int box_larghezza = 0;
  int box_altezza = 0;
};

struct Decodificata {
  Immagine immagine;
  Formato formato = Formato::Sconosciuto;
  // The picture's size as its header states it, before any shrinking.
  int larghezza_originale = 0;
  int altezza_originale = 0;
};

// The whole picture as RGBA, format told by its first bytes (JPEG, PNG, WebP, BMP, GIF's
// first frame); nothing when it cannot be decoded.
std::optional<Immagine> decodifica(std::span<const std::uint8_t> dati);
std::optional<Decodificata> decodifica(std::span<const std::uint8_t> dati, const Opzioni& opzioni);

// The EXIF orientation (1..8) stored in a JPEG, PNG or WebP file; 1 when there is none or
// it cannot be read.
int orientamento_exif(std::span<const std::uint8_t> dati);
// The orientation tag found in a TIFF-structured EXIF block ("II*\0" or "MM\0*" first).
int orientamento_tiff(std::span<const std::uint8_t> tiff);
// Rotates and mirrors a picture stored with EXIF orientation `orientamento` so that it
// stands upright; values outside 2..8 leave it as it is.
Immagine orienta(Immagine img, int orientamento);

// Size that fits w x h into the box keeping proportions: ratio = min(bw / w, bh / h), each
// side round(side x ratio) with halves away from zero, at least 1. Small pictures grow.
std::pair<int, int> misura_adattata(int w, int h, int box_larghezza, int box_altezza);

// Resampled copy (alpha-aware, sRGB-correct filter); a plain copy when the size holds.
std::optional<Immagine> ridimensiona(const Immagine& img, int larghezza, int altezza);

// The preview of a picture file: decoded (format from the first bytes, else from
// `estensione`), shrunk while decoding when that is possible, turned upright by its EXIF
// orientation and resampled to fit lato x lato exactly by misura_adattata.
std::optional<Immagine> anteprima(std::span<const std::uint8_t> dati, std::string_view estensione,
                                  int lato);

}  // namespace immagini
