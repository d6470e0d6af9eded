#pragma once
// The window's icon, embedded at the hicolor theme's sizes.
#include <vector>

#include "immagini/immagine.h"

namespace app {

inline constexpr int LATI_ICONA[] = {16, 24, 32, 48, 64, 128, 256};

// One RGBA picture per size of LATI_ICONA, smallest first.
std::vector<immagini::Immagine> icone_finestra();

}  // namespace app
