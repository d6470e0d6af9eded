#pragma once
// One decoder per format, behind decodifica(); each checks the header's pixel count
// against the options before it allocates the picture.
#include <optional>
#include <span>

#include "immagini/immagine.h"

namespace immagini::dettaglio {

std::optional<Decodificata> decodifica_jpeg(std::span<const std::uint8_t> dati, const Opzioni& o);
std::optional<Decodificata> decodifica_png(std::span<const std::uint8_t> dati, const Opzioni& o);
std::optional<Decodificata> decodifica_webp(std::span<const std::uint8_t> dati, const Opzioni& o);
std::optional<Decodificata> decodifica_bmp(std::span<const std::uint8_t> dati, const Opzioni& o);
// The first frame of a GIF.
std::optional<Decodificata> decodifica_gif(std::span<const std::uint8_t> dati, const Opzioni& o);
// Resamples `da` into `a`, whose size and buffer the caller has set.
bool ricampiona(const Immagine& da, Immagine& a);

inline bool entro_limite(std::uint64_t w, std::uint64_t h, const Opzioni& o) {
  return w > 0 && h > 0 && w * h <= o.pixel_massimi;
}

}  // namespace immagini::dettaglio
