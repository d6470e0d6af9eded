#pragma once
// Texts cut to the room they have.
#include <string>

#include "interfaccia/testo.h"

namespace interfaccia {

// One row of `t` cut with "…" where it stops fitting in `larghezza`, also inside a word;
// the whole text when it fits.
std::string taglia_riga(const TestoKarla& t, float larghezza);

}  // namespace interfaccia
