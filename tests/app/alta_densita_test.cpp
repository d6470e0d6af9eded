// The application on a display of twice the density: the same layout in logical points,
// every size twice in pixels, and text baked for the pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "support/ui/driver.h"

namespace {

struct Misure {
  float bottone = 0;      // the "Impostazioni" button's height, in pixels
  float glifo = 0;        // the tallest glyph of its text, in pixels
  float glifo_texel = 0;  // the same glyph in the font texture, in texels
};

Misure misura(float densita) {
  prova_app::UtenteProva u;
  test_ui::Driver d(ImVec2(1280, 820), densita);
  auto app = d.nuova_app();
  app->impostazioni_aperte = false;
  d.frames(2);
  d.risveglio();
  Misure m;
  const auto b = d.trova_elemento("Impostazioni");
  if (!b) return m;
  const float s = ImGui::GetIO().DisplayFramebufferScale.y;
  m.bottone = (b->max.y - b->min.y) * s;
  const ImFontAtlas& atlante = *ImGui::GetIO().Fonts;
  for (const test_ui::Triangolo& t : d.triangoli()) {
    if (t.texture != atlante.TexID) continue;
    const ImVec2 c((t.v[0].pos.x + t.v[1].pos.x + t.v[2].pos.x) / 3, (t.v[0].pos.y + t.v[1].pos.y + t.v[2].pos.y) / 3);
    if (c.x < b->min.x || c.x > b->max.x || c.y < b->min.y || c.y > b->max.y) continue;
    float y0 = t.v[0].pos.y, y1 = y0, v0 = t.v[0].uv.y, v1 = v0;
    for (const auto& v : t.v) {
      y0 = std::min(y0, v.pos.y);
      y1 = std::max(y1, v.pos.y);
      v0 = std::min(v0, v.uv.y);
      v1 = std::max(v1, v.uv.y);
    }
    // Fills sample the atlas's one white texel: no height in the texture.
    if (v1 - v0 > 0.0f && (y1 - y0) * s > m.glifo) {
      m.glifo = (y1 - y0) * s;
      m.glifo_texel = (v1 - v0) * static_cast<float>(atlante.TexHeight);
    }
  }
  return m;
}

}  // namespace

TEST(AltaDensita, ADensitaDueOgniMisuraRaddoppiaEIlTestoRestaNitido) {
  const Misure uno = misura(1.0f), due = misura(2.0f);
  ASSERT_GT(uno.bottone, 0.0f);
  ASSERT_GT(uno.glifo, 0.0f);
  EXPECT_NEAR(due.bottone, 2.0f * uno.bottone, 1.0f);
  EXPECT_NEAR(due.glifo, 2.0f * uno.glifo, 2.0f);
  // One texel a pixel: glyphs baked at the size they are shown, not magnified.
  EXPECT_NEAR(uno.glifo_texel, uno.glifo, 1.0f);
  EXPECT_NEAR(due.glifo_texel, due.glifo, 1.0f);
}
