/*
 * Builds a tiny ImGui draw list by hand, with no ImGui context or display, and checks that the
 * 64-bit fingerprint of a frame repeats for equal input and differs when one input changes. A
 * scene holds the inputs, a helper turns it into draw data, and the test compares altered scenes
 * with the default one.
 */
#include "piattaforma/impronta_frame.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

namespace {

struct Scena {
  ImU32 colore = IM_COL32(200, 10, 10, 255);
  float x = 10.0f;
  ImVec4 clip{0, 0, 400, 300};
  ImTextureID texture = reinterpret_cast<ImTextureID>(std::uintptr_t{7});
  ImVec2 schermo{400, 300};
  std::uint64_t generazione = 1;
};

std::uint64_t impronta(const Scena& s) {
  ImDrawListSharedData dati;
  ImDrawList l(&dati);
  // Gives the list its first draw command, which the pushes below then fill in.
  l._ResetForNewFrame();
  l.PushClipRect(ImVec2(s.clip.x, s.clip.y), ImVec2(s.clip.z, s.clip.w));
  l.PushTextureID(s.texture);
  l.AddRectFilled(ImVec2(s.x, 20), ImVec2(50, 60), s.colore);
  l.AddRectFilled(ImVec2(60, 20), ImVec2(90, 60), IM_COL32(0, 0, 0, 255));
  ImDrawList* liste[] = {&l};
  ImDrawData d;
  d.Valid = true;
  d.CmdLists = liste;
  d.CmdListsCount = 1;
  d.TotalVtxCount = l.VtxBuffer.Size;
  d.TotalIdxCount = l.IdxBuffer.Size;
  d.DisplayPos = ImVec2(0, 0);
  d.DisplaySize = s.schermo;
  d.FramebufferScale = ImVec2(1, 1);
  return piattaforma::impronta_frame(d, s.generazione);
}

TEST(ImprontaFrame, UgualeSoloPerLoStessoDisegno) {
  const Scena base;
  EXPECT_EQ(impronta(base), impronta(base));
  struct Caso {
    const char* nome;
    std::function<void(Scena&)> cambia;
  };
  // One field differs per entry. The clip's right edge goes from 400 to 399, beyond both
  // rectangles, so the vertices stay equal there.
  const Caso casi[] = {
      {"colour of a vertex", [](Scena& s) { s.colore = IM_COL32(200, 10, 11, 255); }},
      {"position", [](Scena& s) { s.x = 10.5f; }},
      {"clip rectangle", [](Scena& s) { s.clip.z = 399; }},
      {"texture", [](Scena& s) { s.texture = reinterpret_cast<ImTextureID>(std::uintptr_t{8}); }},
      {"texture generation", [](Scena& s) { s.generazione = 2; }},
      {"display size", [](Scena& s) { s.schermo = ImVec2(401, 300); }},
  };
  for (const Caso& c : casi) {
    Scena s;
    c.cambia(s);
    EXPECT_NE(impronta(s), impronta(base)) << c.nome;
  }
}

}  // namespace
