/*
 * Gives access to four fonts linked into the program, each as a start address and a length in
 * bytes taken from a pair of symbols.
 */
#include "interfaccia/font_incorporati.h"

// C linkage keeps these names unmangled for the linker. Each `_end` symbol only marks a position,
// one past the font's last byte.
extern "C" const unsigned char font_karla_regular[];
extern "C" const unsigned char font_karla_regular_end[];
extern "C" const unsigned char font_karla_bold[];
extern "C" const unsigned char font_karla_bold_end[];
extern "C" const unsigned char font_dejavu_sans[];
extern "C" const unsigned char font_dejavu_sans_end[];
extern "C" const unsigned char font_symbola[];
extern "C" const unsigned char font_symbola_end[];

namespace interfaccia {
namespace {
FontIncorporato da(const unsigned char* a, const unsigned char* b) {
  return {a, static_cast<std::size_t>(b - a)};
}
}  // namespace
FontIncorporato font_karla_normale() { return da(font_karla_regular, font_karla_regular_end); }
FontIncorporato font_karla_grassetto() { return da(font_karla_bold, font_karla_bold_end); }
FontIncorporato font_dejavu() { return da(font_dejavu_sans, font_dejavu_sans_end); }
FontIncorporato font_simboli() { return da(font_symbola, font_symbola_end); }
}  // namespace interfaccia
