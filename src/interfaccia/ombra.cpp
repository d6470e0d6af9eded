/*
 * Draws soft window shadows as meshes of black vertices whose alpha follows a Gaussian-blurred
 * rectangle, with no shadow texture. A hook run at the start of rendering picks the windows that
 * cast one; each gets its mesh appended to its own vertex and index buffers, and a command
 * pointing there goes to the front of its command list.
 */
#include "interfaccia/ombra.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace interfaccia {
namespace {

constexpr float SCOSTAMENTO_Y = 6.0f;
constexpr float SFOCATURA = 24.0f;
constexpr float ALFA = 28.0f;
// A blur radius covers two standard deviations of the Gaussian.
constexpr float SIGMA = SFOCATURA * 0.5f;
constexpr float PASSO = 6.0f;

// How much of a Gaussian-blurred interval [a, b] covers x.
float copertura(float a, float b, float x) {
  // The difference of two Gaussian integrals: about 1 deep inside a wide interval, 0.5 on its
  // edge, and 0.02 at 24 outside it.
  const float k = 1.0f / (SIGMA * std::sqrt(2.0f));
  return 0.5f * (std::erf((x - a) * k) - std::erf((x - b) * k));
}

// Grid lines every 6 from 24 before to 24 after each edge, where the shade changes; the long
// stretch between is nearly flat and needs none. Narrow windows make the two groups interleave,
// hence the sort, and coincide, hence the removal of duplicates that would give empty cells.
std::vector<float> nodi(float a, float b) {
  std::vector<float> n;
  for (int i = -4; i <= 4; ++i) {
    n.push_back(a + PASSO * static_cast<float>(i));
    n.push_back(b + PASSO * static_cast<float>(i));
  }
  std::sort(n.begin(), n.end());
  n.erase(std::unique(n.begin(), n.end()), n.end());
  return n;
}

bool con_ombra(const ImGuiWindow& w) {
  if (!w.Active || w.Hidden || w.DrawList->CmdBuffer.Size == 0) return false;
  const ImGuiWindowFlags f = w.Flags;
  // Tested before the child flag, because a submenu carries both flags and still needs its shadow.
  if (f & (ImGuiWindowFlags_Popup | ImGuiWindowFlags_Tooltip)) return true;
  if (f & ImGuiWindowFlags_ChildWindow) return false;
  // The panels of the main window lie flat; a modal dialog's backdrop is no window.
  if (f & ImGuiWindowFlags_NoBringToFrontOnFocus) return false;
  if (std::strncmp(w.Name, "##sfondo", 8) == 0) return false;
  if (std::strncmp(w.Name, "Debug##", 7) == 0) return false;
  return true;
}

void ombra_di(ImGuiContext& g, ImGuiWindow& w) {
  const ImVec2 min(w.Pos.x, w.Pos.y), max(w.Pos.x + w.Size.x, w.Pos.y + w.Size.y);
  const std::vector<float> xs = nodi(min.x, max.x);
  // The offset equals PASSO, so the window's own top and bottom fall on grid lines too and no cell
  // straddles them.
  const std::vector<float> ys = nodi(min.y + SCOSTAMENTO_Y, max.y + SCOSTAMENTO_Y);
  const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  ImDrawList* dl = w.DrawList;
  const ImVec2 uv = dl->_Data->TexUvWhitePixel;

  std::vector<ImDrawVert> vertici;
  vertici.reserve(static_cast<std::size_t>(nx * ny));
  for (float y : ys)
    for (float x : xs) {
      const float a = alfa_ombra(min, max, ImVec2(x, y));
      ImDrawVert v;
      v.pos = ImVec2(x, y);
      v.uv = uv;
      v.col = IM_COL32(0, 0, 0, static_cast<int>(std::lround(std::clamp(a, 0.0f, 255.0f))));
      vertici.push_back(v);
    }
  std::vector<int> indici;
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      // Cells under the window are covered by it.
      if (xs[i] >= min.x && xs[i + 1] <= max.x && ys[j] >= min.y && ys[j + 1] <= max.y) continue;
      const int a = j * nx + i, b = a + 1, c = a + nx + 1, d = a + nx;
      indici.insert(indici.end(), {a, b, c, a, c, d});
    }
  if (indici.empty()) return;

  const int v0 = dl->VtxBuffer.Size, i0 = dl->IdxBuffer.Size;
  unsigned int base = static_cast<unsigned int>(v0), offset = 0;
  // 16-bit indices reach 65535: with 65300 vertices present, 324 more do not fit, so indices
  // restart at 0 and the command carries 65300 as its vertex offset. A renderer without that
  // feature gets no shadow here.
  if (sizeof(ImDrawIdx) == 2 && v0 + static_cast<int>(vertici.size()) > 0xFFFF) {
    if (!(g.IO.BackendFlags & ImGuiBackendFlags_RendererHasVtxOffset)) return;
    base = 0;
    offset = static_cast<unsigned int>(v0);
  }
  for (const ImDrawVert& v : vertici) dl->VtxBuffer.push_back(v);
  for (int k : indici) dl->IdxBuffer.push_back(static_cast<ImDrawIdx>(base + static_cast<unsigned int>(k)));
  ImDrawCmd cmd;
  // The whole display, since the window's own clip rectangle would cut off the shadow outside it.
  cmd.ClipRect = ImVec4(0.0f, 0.0f, g.IO.DisplaySize.x, g.IO.DisplaySize.y);
  cmd.TextureId = g.IO.Fonts->TexID;
  cmd.VtxOffset = offset;
  cmd.IdxOffset = static_cast<unsigned int>(i0);
  cmd.ElemCount = static_cast<unsigned int>(indici.size());
  // First in the list: behind the window's own fill.
  dl->CmdBuffer.push_front(cmd);
  // The list's own count of vertices stays that of its buffer (nothing is drawn after).
  if (offset == 0) dl->_VtxCurrentIdx += static_cast<unsigned int>(vertici.size());
  // The appends may have moved the buffers, so the write pointers are taken again.
  dl->_VtxWritePtr = dl->VtxBuffer.Data + dl->VtxBuffer.Size;
  dl->_IdxWritePtr = dl->IdxBuffer.Data + dl->IdxBuffer.Size;
}

void prima_del_rendering(ImGuiContext* ctx, ImGuiContextHook*) {
  ImGuiContext& g = *ctx;
  for (ImGuiWindow* w : g.Windows)
    if (w && con_ombra(*w)) ombra_di(g, *w);
}

}  // namespace

// The blur separates by axis, so the two coverages multiply: for a large window, 14 at the middle
// of a side and 7 at a corner of the shifted rectangle.
float alfa_ombra(ImVec2 min, ImVec2 max, ImVec2 p) {
  return ALFA * copertura(min.x, max.x, p.x) *
         copertura(min.y + SCOSTAMENTO_Y, max.y + SCOSTAMENTO_Y, p.y);
}

void installa_ombre(ImGuiContext* ctx) {
  if (!ctx) return;
  // A second hook would draw each shadow twice, doubling its darkness.
  for (const ImGuiContextHook& h : ctx->Hooks)
    if (h.Callback == prima_del_rendering) return;
  ImGuiContextHook h;
  h.Type = ImGuiContextHookType_RenderPre;
  h.Callback = prima_del_rendering;
  ImGui::AddContextHook(ctx, &h);
}

}  // namespace interfaccia
