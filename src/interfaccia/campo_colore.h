#pragma once
// A colour as a square button that opens a picker, with every text of it in Italian.
#include <array>
#include <cstdint>
#include <string>

namespace interfaccia {

using ColoreRgb = std::array<std::uint8_t, 3>;

// "rgb(40, 140, 70)": the hover text of a colour button.
std::string testo_rgb(const ColoreRgb& c);

// The button, one frame high and square, in the caller's row; a click opens the picker with
// the colour at the opening ("Originale", a click on it restores it) beside the current one
// ("Attuale"). `id` keeps several fields in one window apart. True when the colour changed in
// this frame.
bool campo_colore(const char* id, ColoreRgb& colore);

}  // namespace interfaccia
