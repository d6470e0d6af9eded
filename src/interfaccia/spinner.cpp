/*
 * Draws a busy arc computed from the toolkit's clock alone, so no state is kept between frames,
 * then asks for another frame within 16 ms.
 */
#include "interfaccia/spinner.h"

#include <imgui.h>

#include <chrono>
#include <cmath>
#include <numbers>

namespace interfaccia {

void spinner(const piattaforma::Ridisegno& ridisegno) {
  const float lato = ImGui::GetFrameHeight();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(lato, lato));
  // The space is already reserved, so layout stays the same; out of view, it also stops asking for
  // frames.
  if (!ImGui::IsItemVisible()) return;
  // An arc whose start turns once a second and whose length breathes with the time.
  const double t = ImGui::GetTime();
  const double inizio = t * 2.0 * std::numbers::pi;
  // The sweep swings between +240 and -240 degrees, shrinking to nothing whenever the sine crosses
  // zero.
  const double fine = inizio + (240.0 * std::numbers::pi / 180.0) * std::sin(t);
  const float r = lato * 0.5f - 2.0f;
  const ImVec2 c(p.x + lato * 0.5f, p.y + lato * 0.5f);
  constexpr int PUNTI = 20;
  ImVec2 punti[PUNTI];
  for (int i = 0; i < PUNTI; ++i) {
    // Dividing by PUNTI - 1 puts the last point exactly on the arc's end.
    const double a = inizio + (fine - inizio) * double(i) / double(PUNTI - 1);
    punti[i] = ImVec2(c.x + r * float(std::cos(a)), c.y + r * float(std::sin(a)));
  }
  ImGui::GetWindowDrawList()->AddPolyline(punti, PUNTI, ImGui::GetColorU32(ImGuiCol_Text), 0, 2.0f);
  ridisegno.entro(std::chrono::milliseconds(16));
}

}  // namespace interfaccia
