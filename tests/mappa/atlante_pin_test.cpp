/*
 * Draws eight PINs straight onto the draw list and again as sprites from an atlas, then compares
 * the pixels the test driver rasterizes. The fixture's scene picks the way of drawing from the
 * `sprite` flag, so one test can render both pictures at the same places and hold them side by
 * side. Other tests check that a look already in the atlas creates no further texture, and that a
 * translucent colour is refused a sprite.
 */
#include "mappa/atlante_pin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "mappa/pin.h"
#include "support/ui/driver.h"

namespace {

constexpr ImU32 SFONDO = IM_COL32(120, 200, 90, 255);

struct Caso {
  ImU32 colore;
  const char* simbolo;
  bool evidenziato;
};

// Normal and highlighted, with and without symbols (one to three code points, an emoji of
// the fallback font, a symbol wider than the head), light and dark colours.
const Caso CASI[] = {
    {IM_COL32(207, 46, 46, 255), "", false},
    {IM_COL32(207, 46, 46, 255), "", true},
    {IM_COL32(207, 46, 46, 255), "A", false},
    {IM_COL32(255, 255, 0, 255), "C", true},
    {IM_COL32(10, 20, 200, 255), "\xF0\x9F\x8F\xA0", false},
    {IM_COL32(5, 5, 5, 255), "AB", true},
    {IM_COL32(255, 255, 255, 255), "ABC", false},
    {IM_COL32(40, 160, 90, 255), "WWWWWW", false},
};
constexpr int N = sizeof CASI / sizeof CASI[0];

// Four PINs a row, 90 pixels apart, with rows 100 apart: i = 5 gives column 1, row 1, so (140,
// 180). The 80 x 72 window read by pixel() therefore never takes in a neighbour's window.
ImVec2 punta(int i) { return ImVec2(static_cast<float>(50 + (i % 4) * 90), static_cast<float>(80 + (i / 4) * 100)); }

class AtlanteProva : public ::testing::Test {
 protected:
  AtlanteProva() : d(ImVec2(400, 260)) {
    d.campionamento_lineare(true);
    d.scena([this] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(d.dimensione());
      ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      ImDrawList* dl = ImGui::GetWindowDrawList();
      dl->AddRectFilled(ImVec2(0, 0), d.dimensione(), SFONDO);
      if (sprite) {
        // The looks of the whole frame are prepared first, then uploaded in one go, and only then
        // drawn. The index from prepara() is what disegna() takes, and a negative one means there
        // is no sprite to draw.
        atlante.inizia_frame(dl, 1.0f);
        int aspetti[N];
        for (int i = 0; i < N; ++i) aspetti[i] = atlante.prepara(dl, CASI[i].colore, CASI[i].simbolo, CASI[i].evidenziato);
        atlante.carica(d.servizi());
        for (int i = 0; i < N; ++i) {
          ASSERT_GE(aspetti[i], 0) << i;
          // The growth of the vertex buffer across one disegna() call is that PIN's vertex count;
          // a textured quad adds 4.
          const int v0 = dl->VtxBuffer.Size;
          // A fraction off the pixel: the sprite's tip lands on the nearest pixel corner.
          atlante.disegna(dl, aspetti[i], punta(i).x + 0.3f, punta(i).y - 0.2f);
          vertici.push_back(dl->VtxBuffer.Size - v0);
        }
      } else {
        for (int i = 0; i < N; ++i)
          mappa::disegna_pin(dl, punta(i).x, punta(i).y, CASI[i].colore, CASI[i].simbolo, CASI[i].evidenziato);
      }
      ImGui::End();
    });
  }

  std::vector<ImU32> pixel(int i) const {
    std::vector<ImU32> v;
    const ImVec2 p = punta(i);
    // From 60 pixels above the tip to 11 below it, and 40 to each side; the half pixel samples
    // pixel centres.
    for (int y = -60; y < 12; ++y)
      for (int x = -40; x < 40; ++x) v.push_back(d.colore_in(ImVec2(p.x + x + 0.5f, p.y + y + 0.5f)));
    return v;
  }

  test_ui::Driver d;
  mappa::AtlantePin atlante;
  bool sprite = false;
  std::vector<int> vertici;
};

int differenza(ImU32 a, ImU32 b) {
  int m = 0;
  // Shifts 0, 8 and 16 visit the three colour channels; alpha is left out.
  for (int s = 0; s < 24; s += 8)
    m = std::max(m, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
  return m;
}

TEST_F(AtlanteProva, LoSpriteHaIPixelDelPinVettoriale) {
  d.frame();
  std::vector<std::vector<ImU32>> vettoriale;
  for (int i = 0; i < N; ++i) vettoriale.push_back(pixel(i));
  sprite = true;
  d.frame();
  for (int i = 0; i < N; ++i) {
    SCOPED_TRACE(std::string("PIN ") + std::to_string(i) + " \"" + CASI[i].simbolo + "\"");
    const std::vector<ImU32> s = pixel(i);
    // The three counts overlap: a pixel differing by 5 is neither near nor different, and
    // `dipinti` looks at the vector picture alone.
    int vicini = 0, diversi = 0, dipinti = 0;
    for (std::size_t k = 0; k < s.size(); ++k) {
      const int dd = differenza(s[k], vettoriale[i][k]);
      if (dd <= 2) ++vicini;
      if (dd > 8) ++diversi;
      if (vettoriale[i][k] != SFONDO) ++dipinti;
    }
    EXPECT_GT(dipinti, 200);  // the PIN is there at all
    // Nearly every pixel within rounding; a handful of glyph-edge pixels, where the driver
    // blends the diagonal of a scaled glyph's quad twice, may differ more.
    EXPECT_GE(vicini, static_cast<int>(s.size()) - 40);
    EXPECT_LE(diversi, 12);
  }
  // One quad a PIN.
  for (int v : vertici) EXPECT_EQ(v, 4);
}

TEST_F(AtlanteProva, OgniAspettoRasterizzatoUnaVoltaSola) {
  sprite = true;
  d.frame();
  // Taken after the first sprite frame, so that the three frames below must add nothing to it.
  const int create = d.servizi().texture_create;
  EXPECT_EQ(atlante.aspetti(), static_cast<std::size_t>(N));
  EXPECT_EQ(atlante.pagine(), 1u);
  d.frames(3);
  EXPECT_EQ(d.servizi().texture_create, create);
  EXPECT_EQ(atlante.aspetti(), static_cast<std::size_t>(N));
}

TEST_F(AtlanteProva, ColoriNonOpachiRestanoVettoriali) {
  // Replaces the fixture's scene. Both calls differ in alpha alone, 128 against 255, so the
  // refusal can only come from the opacity.
  d.scena([this] {
    ImGui::Begin("prova");
    ImDrawList* dl = ImGui::GetWindowDrawList();
    atlante.inizia_frame(dl, 1.0f);
    EXPECT_LT(atlante.prepara(dl, IM_COL32(207, 46, 46, 128), "A", false), 0);
    EXPECT_GE(atlante.prepara(dl, IM_COL32(207, 46, 46, 255), "A", false), 0);
    ImGui::End();
  });
  d.frame();
}

}  // namespace
