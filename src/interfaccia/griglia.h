#pragma once
// Geometry on whole pixels. Every rectangle and 1-pixel line of the style is placed on the
// pixel grid, so that each is one crisp pixel of its colour on every machine instead of two
// half-covered pixels of a lighter one.
#include <imgui.h>

#include <cmath>

namespace interfaccia {

inline float intero(float v) { return std::floor(v + 0.5f); }
inline ImVec2 intero(ImVec2 p) { return ImVec2(intero(p.x), intero(p.y)); }

// The whole pixels a rectangle covers most of, filled.
void riempi(ImDrawList* lista, ImVec2 min, ImVec2 max, ImU32 colore);
// A 1-pixel ring on the outermost pixels of the rectangle (snapped as riempi).
void contorno(ImDrawList* lista, ImVec2 min, ImVec2 max, ImU32 colore);
// A 1-pixel line on the pixel row (column) that holds `y` (`x`), from `a` to `b`.
void linea_orizzontale(ImDrawList* lista, float a, float b, float y, ImU32 colore);
void linea_verticale(ImDrawList* lista, float x, float a, float b, ImU32 colore);

// Moves the current window's layout cursor onto a whole pixel, so that the next widget's
// frame starts there.
void cursore_intero();

}  // namespace interfaccia
