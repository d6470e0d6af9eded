#pragma once
// Picture decoding shared by map tiles and job previews.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace immagini {

struct Immagine {
  int larghezza = 0;
  int altezza = 0;
  std::vector<std::uint8_t> rgba;  // 8-bit RGBA, rows top to bottom, no padding
};

// The whole picture as RGBA, format told by its first bytes (JPEG, PNG, WebP, BMP, GIF's
// first frame); nothing when it cannot be decoded.
std::optional<Immagine> decodifica(std::span<const std::uint8_t> dati);

}  // namespace immagini
