#pragma once
// Font files linked into the program at build time (Debian's fonts-karla, DejaVu Sans
// and Symbola for the symbols and emoji that Karla lacks).
#include <cstddef>

namespace interfaccia {
struct FontIncorporato {
  const unsigned char* dati;
  std::size_t dimensione;
};
FontIncorporato font_karla_normale();
FontIncorporato font_karla_grassetto();
FontIncorporato font_dejavu();
FontIncorporato font_simboli();
}  // namespace interfaccia
