#pragma once
// The glyphs of the text helpers. Each face (Karla regular or bold at one size of the text
// roles, with DejaVu Sans and Symbola behind it for what Karla lacks) rasterises a character
// the first time a text needs it, at four horizontal quarter-pixel phases, into an area of
// the font atlas kept free for them. A text then puts every letter at its exact fractional
// position, crisp, with even gaps; the baseline stays on a whole pixel.
#include <imgui.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace interfaccia {

inline constexpr int FASI_GLIFO = 4;

struct GlifoTesto {
  // One phase: the quad relative to the pen's whole pixel and the baseline, in points, and
  // its place in the atlas.
  struct Fase {
    ImVec2 p0{0, 0}, p1{0, 0};
    ImVec2 uv0{0, 0}, uv1{0, 0};
  };
  float avanzamento = 0.0f;  // points
  bool inchiostro = false;   // has pixels to paint
  bool sostituito = false;   // no font has the character: drawn as the replacement box
  bool invisibile = false;   // a joiner or variation selector: no width, no spacing
  std::array<Fase, FASI_GLIFO> fasi{};
};

void prepara_glifi(ImFontAtlas& atlante, const float* dimensioni, std::size_t n, float densita);

class FontTesto {
 public:
  FontTesto(float dimensione, bool grassetto, int indice) : dimensione_(dimensione), grassetto_(grassetto), indice_(indice) {}
  float dimensione() const { return dimensione_; }
  bool grassetto() const { return grassetto_; }
  // From the top of a row to its baseline, in points.
  float ascesa() const { return ascesa_; }
  // The glyph of `c`, rasterised on first need. The reference holds until the next call.
  const GlifoTesto& glifo(char32_t c);

 private:
  friend struct StatoGlifi;
  friend void prepara_glifi(ImFontAtlas& atlante, const float* dimensioni, std::size_t n, float densita);
  float dimensione_;
  bool grassetto_;
  int indice_;  // the face's place among the baked ones
  float ascesa_ = 0.0f;
  float ascesa_px_ = 0.0f;
  std::vector<std::int32_t> diretti_;                   // small code points: index into glifi_
  std::unordered_map<char32_t, std::int32_t> altri_;  // the rest
  std::deque<GlifoTesto> glifi_;
};

// Builds the faces for every size of `dimensioni` and reserves their glyph area in
// `atlante`, which is built next; `densita` is the framebuffer's pixels per point.
void prepara_glifi(ImFontAtlas& atlante, const float* dimensioni, std::size_t n, float densita);
// After the atlas is built: finds the reserved area.
void glifi_dopo_costruzione(ImFontAtlas& atlante);
// The face of one size (one of the prepared sizes: another is a programming error) and
// weight; nullptr before prepara_glifi.
FontTesto* faccia(float dimensione, bool grassetto);
// How much of the glyph area the glyphs rasterised so far fill, 0..1, and how many there are.
float riempimento_glifi();
std::size_t glifi_rasterizzati();

// Decodes the code point at `p` and moves past it; a bad byte is U+FFFD, one byte long.
char32_t prossimo_carattere(const char*& p, const char* fine);

// Walks one row as it is laid out: every glyph with its pen position (points from the row's
// start); returns the row's width. Measuring and painting go through here, so they agree.
template <typename F>
float scorri_riga(FontTesto& f, float spaziatura, std::string_view riga, F&& per_glifo) {
  float x = 0.0f;
  bool primo = true;
  const char* p = riga.data();
  const char* fine = riga.data() + riga.size();
  while (p < fine) {
    const char32_t c = prossimo_carattere(p, fine);
    const GlifoTesto& g = f.glifo(c);
    if (g.invisibile) continue;
    if (!primo) x += spaziatura;
    primo = false;
    per_glifo(g, x, c);
    x += g.avanzamento;
  }
  return x;
}

// Paints the glyph `g` with its pen at `x` (fractional) on the row whose top is `y`.
void dipingi_glifo(ImDrawList* lista, const FontTesto& f, const GlifoTesto& g, float x, float y, ImU32 colore);

}  // namespace interfaccia
