/*
 * Sizes and clears the coverage bitmap for a new field.
 */
#include "mappa/copertura.h"

namespace mappa {

void Copertura::inizia(RettangoloPixel campo) {
  campo_ = campo.vuoto() ? RettangoloPixel{} : campo;
  // Rounds up: 65 pixels need 128 / 64 = 2 words.
  parole_ = (campo_.x1 - campo_.x0 + 63) / 64;
  bit_.assign(static_cast<std::size_t>(parole_) * static_cast<std::size_t>(campo_.y1 - campo_.y0), 0);
}

}  // namespace mappa
