/*
 * Checks how a map PIN is computed and how it is painted. The GeometriaPin tests call
 * geometria_pin, a computation that needs no ImGui context, and compare radii, points and text
 * sizes with worked figures. The DisegnoPin tests paint with disegna_pin and read the new vertices
 * back, telling shadow, symbol, dot and ring apart by vertex colour. The FormePin test lays the
 * same shapes through plain ImDrawList calls and requires the painter to produce matching vertices
 * and indices, so a change to shape order or geometry must be made in both places.
 */
#include "mappa/pin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contesto_imgui.h"

namespace {

using mappa::GeometriaPin;
using mappa::geometria_pin;

constexpr ImU32 ROSSO = IM_COL32(207, 46, 46, 255);
constexpr ImU32 GIALLO = IM_COL32(255, 255, 0, 255);
constexpr ImU32 BIANCO = IM_COL32(255, 255, 255, 255);
constexpr ImU32 NERO = IM_COL32(0, 0, 0, 255);

// Compares each coordinate within 4 ULPs and separately, so a failure tells which axis is off.
void vicino(ImVec2 a, float x, float y) {
  EXPECT_FLOAT_EQ(a.x, x);
  EXPECT_FLOAT_EQ(a.y, y);
}

// One expected row. A zero in testo, punto or anello means the PIN has no such part: a symbol
// excludes the dot, and the ring exists only when highlighted.
struct CasoDimensioni {
  const char* simbolo;
  bool evidenziato;
  float raggio, altezza_testa, testo, punto, anello, ombra;
};

// The radius is 11 with a symbol and 9 without, times 1.25 when highlighted. The head sits 2.4 r
// above the tip: 2.4 × 11 = 26.4, and 2.4 × 13.75 = 33. The dot is 0.38 r, so 0.38 × 9 = 3.42.
TEST(GeometriaPin, RaggiAltezzeETestoConESenzaEvidenziazione) {
  const CasoDimensioni casi[] = {
      {"A", false, 11.0f, 26.4f, 12.0f, 0.0f, 0.0f, 3.0f},
      {"A", true, 13.75f, 33.0f, 15.0f, 0.0f, 16.75f, 3.75f},
      {"", false, 9.0f, 21.6f, 0.0f, 3.42f, 0.0f, 3.0f},
      {"", true, 11.25f, 27.0f, 0.0f, 4.275f, 14.25f, 3.75f},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(std::string(c.simbolo) + (c.evidenziato ? " evidenziato" : ""));
    const GeometriaPin g = geometria_pin(100.0f, 200.0f, ROSSO, c.simbolo, c.evidenziato);
    EXPECT_FLOAT_EQ(g.raggio, c.raggio);
    // Screen y grows downwards, so the head's height is the tip's y minus the head's y.
    // Subtracting from 200 loses low float digits, hence a tolerance instead of EXPECT_FLOAT_EQ.
    EXPECT_NEAR(200.0f - g.testa.y, c.altezza_testa, 1e-4);
    EXPECT_FLOAT_EQ(g.testa.x, 100.0f);
    EXPECT_FLOAT_EQ(g.dimensione_testo, c.testo);
    EXPECT_NEAR(g.raggio_punto, c.punto, 1e-5);
    // The ring's gap of 3 is added after scaling: 13.75 + 3 = 16.75, not 14 × 1.25 = 17.5.
    EXPECT_FLOAT_EQ(g.raggio_anello, c.anello);
    EXPECT_FLOAT_EQ(g.raggio_ombra, c.ombra);
    // The fixed amounts do not grow with the scale.
    vicino(g.ombra, 100.0f, 201.0f);
    vicino(g.copertura[0], 100.0f, 198.0f);
  }
}

// The body is a triangle from the tip up to a base inside the head. The cover is a slightly
// smaller triangle in the same colour that hides the outlines where body and head meet.
TEST(GeometriaPin, CorpoECoperturaDellaCucitura) {
  const GeometriaPin g = geometria_pin(50.0f, 80.0f, ROSSO, "A", false);
  // r = 11: half width 0.78 r = 8.58, base at 2.4 r - 0.62 r = 19.58 above the tip.
  vicino(g.corpo[0], 50.0f, 80.0f);
  vicino(g.corpo[1], 50.0f + 0.78f * 11.0f, 80.0f - 2.4f * 11.0f + 0.62f * 11.0f);
  vicino(g.corpo[2], 50.0f - 0.78f * 11.0f, 80.0f - 2.4f * 11.0f + 0.62f * 11.0f);
  EXPECT_NEAR(g.corpo[1].x - 50.0f, 8.58f, 1e-4);
  EXPECT_NEAR(80.0f - g.corpo[1].y, 19.58f, 1e-4);
  // The cover's upper corners move 0.8 inwards and 0.8 up from the base corners. Here (58.58,
  // 60.42) becomes (57.78, 59.62), which keeps the body's side outlines visible.
  vicino(g.copertura[1], g.corpo[1].x - 0.8f, g.corpo[1].y - 0.8f);
  vicino(g.copertura[2], g.corpo[2].x + 0.8f, g.corpo[2].y - 0.8f);

  // When highlighted the body grows with r = 13.75, but the cover's insets stay at 2 and 0.8.
  const GeometriaPin e = geometria_pin(50.0f, 80.0f, ROSSO, "A", true);
  vicino(e.copertura[0], 50.0f, 78.0f);
  vicino(e.copertura[1], e.corpo[1].x - 0.8f, e.corpo[1].y - 0.8f);
}

// The text size falls with the number of code points: 12 for one, 10 for two, 8 from three on.
// Counting bytes would shrink a single accented letter or emoji for no reason.
TEST(GeometriaPin, DimensioneDelSimboloPerPuntiDiCodice) {
  struct Caso {
    std::string simbolo;
    float normale, evidenziato;
  };
  const Caso casi[] = {
      {"A", 12.0f, 15.0f},
      {"AB", 10.0f, 12.5f},
      {"ABC", 8.0f, 10.0f},
      {"ABCD", 8.0f, 10.0f},
      {"\xC3\xA8", 12.0f, 15.0f},                      // è: one code point, two bytes
      {"\xE2\x9D\xA4\xEF\xB8\x8F", 10.0f, 12.5f},      // heart + variation selector
      {"\xF0\x9F\x8F\xA0", 12.0f, 15.0f},              // one emoji above U+FFFF
      {"   ", 8.0f, 10.0f},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.simbolo);
    EXPECT_FLOAT_EQ(geometria_pin(0, 0, ROSSO, c.simbolo, false).dimensione_testo, c.normale);
    EXPECT_FLOAT_EQ(geometria_pin(0, 0, ROSSO, c.simbolo, true).dimensione_testo, c.evidenziato);
  }
}

// Text turns black only when the background's luminance is strictly above 170; at 170 or below it
// is white.
TEST(GeometriaPin, RegolaDellaLuminanza) {
  struct Caso {
    ImU32 colore;
    ImU32 testo;
  };
  const Caso casi[] = {
      {IM_COL32(170, 170, 170, 255), BIANCO},  // exactly 170 is not above it
      {IM_COL32(171, 171, 171, 255), NERO},
      {GIALLO, NERO},
      {ROSSO, BIANCO},
      {BIANCO, NERO},
      {NERO, BIANCO},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(mappa::colore_testo_su(c.colore), c.testo) << std::hex << c.colore;
    EXPECT_EQ(geometria_pin(0, 0, c.colore, "A", false).colore_testo, c.testo);
  }
  // A grey keeps its own level because the weights add up to 1. The red gives 0.299 × 207 + 0.587
  // × 46 + 0.114 × 46 = 94.139, below 170, so its text is white.
  EXPECT_FLOAT_EQ(mappa::luminanza(IM_COL32(170, 170, 170, 255)), 170.0f);
  EXPECT_NEAR(mappa::luminanza(GIALLO), 225.93f, 1e-3);
  EXPECT_NEAR(mappa::luminanza(ROSSO), 94.139f, 1e-3);
}

// Painting: what lands in the draw list, told apart by vertex colour.
class DisegnoPin : public ::testing::Test {
 protected:
  // The foreground list keeps growing during a frame, so the size before painting marks where this
  // PIN's vertices begin. Data is read only after painting, since growth can move the buffer.
  std::vector<ImDrawVert> dipingi(ImU32 colore, const char* simbolo, bool evidenziato) {
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const int prima = dl->VtxBuffer.Size;
    mappa::disegna_pin(dl, 300.0f, 300.0f, colore, simbolo, evidenziato);
    return std::vector<ImDrawVert>(dl->VtxBuffer.Data + prima, dl->VtxBuffer.Data + dl->VtxBuffer.Size);
  }
  // The match includes alpha, so transparent anti-aliasing fringes and translucent shapes are left
  // out and only solid vertices remain.
  static std::vector<ImDrawVert> di_colore(const std::vector<ImDrawVert>& v, ImU32 c) {
    std::vector<ImDrawVert> r;
    std::copy_if(v.begin(), v.end(), std::back_inserter(r), [c](const ImDrawVert& x) { return x.col == c; });
    return r;
  }
  // The ImGui calls in dipingi need a current context, and this member lives for the whole test
  // body.
  test_mappa::ContestoImgui ctx_;
};

// Draw order is stacking order: the shadow must come first to lie under the PIN, and the ring
// last.
TEST_F(DisegnoPin, OrdineOmbraPrimaAnelloUltimo) {
  const auto v = dipingi(ROSSO, "A", true);
  ASSERT_FALSE(v.empty());
  EXPECT_EQ(v.front().col, mappa::COLORE_OMBRA_PIN);
  // A fringe vertex is white with zero alpha; forcing the alpha bits on lets it compare equal to
  // opaque white.
  EXPECT_EQ(v.back().col | IM_COL32_A_MASK, BIANCO);  // the white ring, fringe or core
  // The ring lies at r + 3 around the head.
  const GeometriaPin g = geometria_pin(300.0f, 300.0f, ROSSO, "A", true);
  float massimo = 0.0f;
  for (const auto& x : di_colore(v, BIANCO)) {
    massimo = std::max(massimo, std::hypot(x.pos.x - g.testa.x, x.pos.y - g.testa.y));
  }
  // Half the stroke lies outside the ring's radius, so the farthest white vertex may be anywhere
  // from 16.75 to 18.75 away.
  EXPECT_NEAR(massimo, g.raggio_anello + 1.0f, 1.0f);
}

TEST_F(DisegnoPin, SimboloCentratoSullaTestaNelColoreDellaLuminanza) {
  const GeometriaPin g = geometria_pin(300.0f, 300.0f, GIALLO, "W", false);
  const auto testo = di_colore(dipingi(GIALLO, "W", false), NERO);
  ASSERT_FALSE(testo.empty());
  float x0 = 1e9f, x1 = -1e9f;
  for (const auto& x : testo) {
    x0 = std::min(x0, x.pos.x);
    x1 = std::max(x1, x.pos.x);
  }
  // Glyph quads need not be symmetric around the letter's advance, so the centre is checked to
  // within 1.5 pixels.
  EXPECT_NEAR((x0 + x1) * 0.5f, g.testa.x, 1.5f);
  // Text spans roughly the symbol size, scaled by 1.25 when highlighted.
  const auto alto = di_colore(dipingi(GIALLO, "W", true), NERO);
  float a0 = 1e9f, a1 = -1e9f;
  for (const auto& x : alto) {
    a0 = std::min(a0, x.pos.x);
    a1 = std::max(a1, x.pos.x);
  }
  EXPECT_NEAR((a1 - a0) / (x1 - x0), 1.25f, 0.15f);
}

TEST_F(DisegnoPin, PuntoBiancoSoloSenzaSimbolo) {
  // Empty symbol: the white dot of radius 0.38 r in the head.
  const GeometriaPin g = geometria_pin(300.0f, 300.0f, ROSSO, "", false);
  const auto punto = di_colore(dipingi(ROSSO, "", false), BIANCO);
  ASSERT_FALSE(punto.empty());
  for (const auto& x : punto) {
    EXPECT_LE(std::hypot(x.pos.x - g.testa.x, x.pos.y - g.testa.y), g.raggio_punto + 0.01f);
  }
  // Blanks are a symbol: drawn as (invisible) text, so no dot and nothing white.
  EXPECT_TRUE(di_colore(dipingi(ROSSO, "   ", false), BIANCO).empty());
  // On red the symbol is white text (the vertices of its glyphs), never black.
  EXPECT_TRUE(di_colore(dipingi(ROSSO, "A", false), NERO).empty());
  EXPECT_FALSE(di_colore(dipingi(ROSSO, "A", false), BIANCO).empty());
}

}  // namespace

namespace {

// The shapes of a PIN laid one by one, in their order, as the reference for the painter's
// copies of its pre-tessellated shapes.
void forme_attese(ImDrawList* dl, float x, float y, ImU32 colore, const char* simbolo, bool evidenziato) {
  // The calls below must keep the painter's order, because the vertices are later compared index
  // by index.
  const GeometriaPin g = geometria_pin(x, y, colore, simbolo, evidenziato);
  dl->AddCircleFilled(g.ombra, g.raggio_ombra, mappa::COLORE_OMBRA_PIN);
  dl->AddTriangleFilled(g.corpo[0], g.corpo[1], g.corpo[2], colore);
  dl->AddTriangle(g.corpo[0], g.corpo[1], g.corpo[2], mappa::COLORE_CONTORNO_PIN, mappa::SPESSORE_CONTORNO_PIN);
  dl->AddCircleFilled(g.testa, g.raggio, colore);
  dl->AddCircle(g.testa, g.raggio, mappa::COLORE_CONTORNO_PIN, 0, mappa::SPESSORE_CONTORNO_PIN);
  // This has to follow both outlines, or they would show as a line across the join.
  dl->AddTriangleFilled(g.copertura[0], g.copertura[1], g.copertura[2], colore);
  if (g.raggio_punto > 0.0f) dl->AddCircleFilled(g.testa, g.raggio_punto, IM_COL32(255, 255, 255, 255));
  if (g.raggio_anello > 0.0f)
    dl->AddCircle(g.testa, g.raggio_anello, IM_COL32(255, 255, 255, 255), 0, mappa::SPESSORE_ANELLO_PIN);
}

// The symbol is empty in every case, so disegna_pin adds no text that forme_attese would lack.
TEST(FormePin, CopieUgualiAlleFormeDisegnateUnaAUna) {
  test_mappa::ContestoImgui ctx;
  struct Caso {
    float x, y;
    ImU32 colore;
    bool evidenziato;
  };
  // Fractional points, several colours, both scales; the second PIN of each pair reuses the
  // shapes of the first.
  const Caso casi[] = {{100.25f, 200.5f, ROSSO, false}, {333.7f, 41.1f, GIALLO, false},
                       {10.0f, 690.0f, IM_COL32(5, 5, 5, 255), true}, {999.9f, 0.3f, ROSSO, true}};
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.x);
    ImDrawList atteso(ImGui::GetDrawListSharedData());
    // A standalone list has no draw command until this reset adds one, and shapes need one to be
    // recorded into.
    atteso._ResetForNewFrame();
    atteso.PushClipRectFullScreen();
    forme_attese(&atteso, c.x, c.y, c.colore, "", c.evidenziato);
    ImDrawList reale(ImGui::GetDrawListSharedData());
    reale._ResetForNewFrame();
    reale.PushClipRectFullScreen();
    mappa::disegna_pin(&reale, c.x, c.y, c.colore, "", c.evidenziato);
    // Equal sizes are asserted first because the loops below index both lists with the same i.
    ASSERT_EQ(reale.VtxBuffer.Size, atteso.VtxBuffer.Size);
    ASSERT_EQ(reale.IdxBuffer.Size, atteso.IdxBuffer.Size);
    for (int i = 0; i < reale.VtxBuffer.Size; ++i) {
      // Moving a stored shape rounds differently from tessellating it in place, so positions get a
      // small tolerance while colours and indices must match exactly.
      EXPECT_NEAR(reale.VtxBuffer[i].pos.x, atteso.VtxBuffer[i].pos.x, 1e-3) << i;
      EXPECT_NEAR(reale.VtxBuffer[i].pos.y, atteso.VtxBuffer[i].pos.y, 1e-3) << i;
      EXPECT_EQ(reale.VtxBuffer[i].col, atteso.VtxBuffer[i].col) << i;
    }
    for (int i = 0; i < reale.IdxBuffer.Size; ++i) EXPECT_EQ(reale.IdxBuffer[i], atteso.IdxBuffer[i]) << i;
  }
}

}  // namespace
