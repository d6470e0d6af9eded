#include "interfaccia/didascalia.h"

#include <imgui_internal.h>

#include <algorithm>

#include "interfaccia/glifi.h"
#include "interfaccia/griglia.h"

namespace interfaccia {

Risposta didascalia(const TestoKarla& t) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  if (w->SkipItems) return {};
  const ImVec2 dim = t.misura();
  const float h = std::max(ImGui::GetFrameHeight(), dim.y);
  const ImVec2 pos = w->DC.CursorPos;
  const ImRect bb(pos, ImVec2(pos.x + dim.x, pos.y + h));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, 0)) return {};
  // On a whole pixel: the same rows of ink on every machine.
  t.disegna(w->DrawList, ImVec2(pos.x, intero(pos.y + (h - dim.y) * 0.5f)));
  return risposta_di(0, bb, ImGui::IsItemHovered(), false, false);
}

float alto_centrato(const TestoKarla& t, float centro) {
  FontTesto* f = t.font();
  const GlifoTesto::Fase& h = f->glifo(U'H').fasi[0];
  // The capitals' middle, from the baseline; the baseline itself lands on a whole pixel.
  const float meta = h.p1.y > h.p0.y ? (h.p0.y + h.p1.y) * 0.5f : -t.dimensione * 0.35f;
  return intero(centro - meta) - f->ascesa();
}

}  // namespace interfaccia
