/*
 * Snaps rectangles to whole pixels and hands them to the draw list as plain fills. The line
 * helpers choose one pixel row or column and go through riempi, so a line whose end is not past
 * its start draws nothing.
 */
#include "interfaccia/griglia.h"

#include <imgui_internal.h>

namespace interfaccia {

void riempi(ImDrawList* lista, ImVec2 min, ImVec2 max, ImU32 colore) {
  // Halves round up; a rectangle from 10.6 to 11.4 snaps to 11 and 11 and is dropped.
  const ImVec2 a = intero(min), b = intero(max);
  if (b.x <= a.x || b.y <= a.y) return;
  // An axis-aligned fill without rounding has no anti-aliased fringe.
  lista->AddRectFilled(a, b, colore);
}

void contorno(ImDrawList* lista, ImVec2 min, ImVec2 max, ImU32 colore) {
  const ImVec2 a = intero(min), b = intero(max);
  if (b.x <= a.x || b.y <= a.y) return;
  // At two pixels or less the ring has no inside, so one fill does.
  if (b.x - a.x <= 2.0f || b.y - a.y <= 2.0f) {
    lista->AddRectFilled(a, b, colore);
    return;
  }
  lista->AddRectFilled(a, ImVec2(b.x, a.y + 1.0f), colore);
  lista->AddRectFilled(ImVec2(a.x, b.y - 1.0f), b, colore);
  // The sides leave out the corner pixels, so a translucent colour is not blended twice there.
  lista->AddRectFilled(ImVec2(a.x, a.y + 1.0f), ImVec2(a.x + 1.0f, b.y - 1.0f), colore);
  lista->AddRectFilled(ImVec2(b.x - 1.0f, a.y + 1.0f), ImVec2(b.x, b.y - 1.0f), colore);
}

void linea_orizzontale(ImDrawList* lista, float a, float b, float y, ImU32 colore) {
  // Floor, not intero: 10.7 lies in row 10, while rounding would give 11.
  const float r = std::floor(y);
  riempi(lista, ImVec2(a, r), ImVec2(b, r + 1.0f), colore);
}

void linea_verticale(ImDrawList* lista, float x, float a, float b, ImU32 colore) {
  const float c = std::floor(x);
  riempi(lista, ImVec2(c, a), ImVec2(c + 1.0f, b), colore);
}

void cursore_intero() {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  w->DC.CursorPos = intero(w->DC.CursorPos);
}

}  // namespace interfaccia
