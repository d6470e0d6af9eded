/*
 * Paints each look of a PIN (colour, symbol, highlighting) once on the CPU, packs it into texture
 * pages, and from then on draws it as a single textured rectangle. In a frame `inizia_frame` comes
 * first and drops sprites made for another scale or font texture; `prepara` then yields the index
 * of a look, `carica` uploads the changed pages, and `disegna` places the sprite. Beside the
 * pixels, each look keeps the painted and opaque extents of its rows, with which `coperto` and
 * `copri` tell whether a PIN is hidden by others. Indices hold only until the cache is next
 * emptied.
 */
#include "mappa/atlante_pin.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "mappa/pin.h"

namespace mappa {
namespace {

// Twice the signed area of the triangle a, b, p; its sign tells on which side of the edge p lies.
// For (0,0), (4,0), (0,3) it is 4 × 3 = 12, twice the area of 6.
float lato(ImVec2 a, ImVec2 b, ImVec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Of two triangles sharing an edge exactly one owns its samples: no seam, no double blend.
bool possiede(ImVec2 a, ImVec2 b) {
  // Two triangles of equal orientation walk their shared edge in opposite directions, so both
  // differences change sign and the test holds for exactly one. This relies on the caller having
  // made the orientations equal.
  const float dy = b.y - a.y;
  return dy > 0.0f || (dy == 0.0f && b.x - a.x < 0.0f);
}

// Channels from 0 to 1. Colours are straight when sampled and premultiplied by alpha in the
// accumulator of `rasterizza_lista`.
struct Texel {
  float r, g, b, a;
};

// A view of the atlas pixels, not a copy: the atlas must not be rebuilt or freed while it is in
// use. The RGBA pixels are preferred when both forms are present.
class TextureFont {
 public:
  explicit TextureFont(const ImFontAtlas& a)
      : rgba_(a.TexPixelsRGBA32), alfa_(a.TexPixelsAlpha8), w_(a.TexWidth), h_(a.TexHeight) {}
  bool pronta() const { return (rgba_ || alfa_) && w_ > 0 && h_ > 0; }

  // Linear filtering, as the renderer samples the font texture.
  Texel campiona(float u, float v) const {
    // Texel centres lie at half positions: in a texture 512 wide, u = 10.5 / 512 gives tx = 10 and
    // ax = 0, so texel 10 is returned unmixed.
    const float tx = u * static_cast<float>(w_) - 0.5f;
    const float ty = v * static_cast<float>(h_) - 0.5f;
    const float fx = std::floor(tx), fy = std::floor(ty);
    const float ax = tx - fx, ay = ty - fy;
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const Texel t00 = texel(x0, y0), t10 = texel(x0 + 1, y0), t01 = texel(x0, y0 + 1), t11 = texel(x0 + 1, y0 + 1);
    auto mix = [&](float a, float b, float c, float d) {
      return (a * (1 - ax) + b * ax) * (1 - ay) + (c * (1 - ax) + d * ax) * ay;
    };
    return {mix(t00.r, t10.r, t01.r, t11.r), mix(t00.g, t10.g, t01.g, t11.g), mix(t00.b, t10.b, t01.b, t11.b),
            mix(t00.a, t10.a, t01.a, t11.a)};
  }

 private:
  Texel texel(int x, int y) const {
    // Filtering at the border asks for texels outside, such as -1 for u = 0; they repeat the edge
    // texel.
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x);
    if (rgba_) {
      const ImU32 c = rgba_[i];
      return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f,
              static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
              static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f,
              static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f};
    }
    // The alpha-only form stands for white with that coverage, so the vertex colour passes through
    // unchanged.
    return {1.0f, 1.0f, 1.0f, static_cast<float>(alfa_[i]) / 255.0f};
  }

  const unsigned int* rgba_;
  const unsigned char* alfa_;
  int w_, h_;
};

Texel canali(ImU32 c) {
  return {static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f,
          static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f};
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// Paints the triangles of `lista` into an image of w by h pixels whose corner is pixel (x0, y0) of
// the scaled list. Clip rectangles and texture changes of the commands aren't applied: the list
// must need no clipping and use the font texture throughout. On false, `rgba` is left as it was.
bool rasterizza_lista(const ImDrawList& lista, const ImFontAtlas& atlante, float scala, int x0, int y0, int w,
                      int h, std::vector<std::uint8_t>& rgba) {
  const TextureFont font(atlante);
  if (!font.pronta() || w <= 0 || h <= 0) return false;
  // Premultiplied while blending; straight at the end, as the texture is stored.
  std::vector<Texel> acc(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), Texel{0, 0, 0, 0});
  for (const ImDrawCmd& cmd : lista.CmdBuffer) {
    if (cmd.UserCallback) continue;
    for (unsigned int k = 0; k + 2 < cmd.ElemCount; k += 3) {
      const ImDrawVert* v[3];
      for (int j = 0; j < 3; ++j)
        v[j] = &lista.VtxBuffer[static_cast<int>(cmd.VtxOffset + lista.IdxBuffer[static_cast<int>(cmd.IdxOffset + k) + j])];
      ImVec2 p[3];
      for (int j = 0; j < 3; ++j)
        p[j] = ImVec2(v[j]->pos.x * scala - static_cast<float>(x0), v[j]->pos.y * scala - static_cast<float>(y0));
      float area = lato(p[0], p[1], p[2]);
      // An empty triangle covers no sample and would make the weights below divide by zero; a
      // non-finite one can't be given a pixel box.
      if (area == 0.0f || !std::isfinite(area)) continue;
      // Gives every triangle the same orientation, so that inside means three non-negative edge
      // values. The vertices are swapped along with the points to keep colours and texture
      // coordinates with their corners.
      if (area < 0.0f) {
        std::swap(p[1], p[2]);
        std::swap(v[1], v[2]);
        area = -area;
      }
      // The box is clamped to the image, so parts of a triangle outside it are dropped and the
      // writes to `acc` stay in range.
      const int xa = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
      const int xb = std::min(w - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
      const int ya = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
      const int yb = std::min(h - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
      const bool own0 = possiede(p[1], p[2]), own1 = possiede(p[2], p[0]), own2 = possiede(p[0], p[1]);
      const Texel c[3] = {canali(v[0]->col), canali(v[1]->col), canali(v[2]->col)};
      for (int y = ya; y <= yb; ++y)
        for (int x = xa; x <= xb; ++x) {
          const ImVec2 q(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
          const float e0 = lato(p[1], p[2], q), e1 = lato(p[2], p[0], q), e2 = lato(p[0], p[1], q);
          if (e0 < 0.0f || e1 < 0.0f || e2 < 0.0f) continue;
          if ((e0 == 0.0f && !own0) || (e1 == 0.0f && !own1) || (e2 == 0.0f && !own2)) continue;
          // Each edge value over the whole area is the weight of the opposite corner; the third is
          // taken as the remainder so that the weights add up to one.
          const float b0 = e0 / area, b1 = e1 / area, b2 = 1.0f - b0 - b1;
          const float u = v[0]->uv.x * b0 + v[1]->uv.x * b1 + v[2]->uv.x * b2;
          const float t = v[0]->uv.y * b0 + v[1]->uv.y * b1 + v[2]->uv.y * b2;
          const Texel tex = font.campiona(u, t);
          const float a = std::clamp((c[0].a * b0 + c[1].a * b1 + c[2].a * b2) * tex.a, 0.0f, 1.0f);
          const float r = (c[0].r * b0 + c[1].r * b1 + c[2].r * b2) * tex.r;
          const float g = (c[0].g * b0 + c[1].g * b1 + c[2].g * b2) * tex.g;
          const float bl = (c[0].b * b0 + c[1].b * b1 + c[2].b * b2) * tex.b;
          Texel& d = acc[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
          // Source over destination with `d` premultiplied: white at alpha 0.5 over nothing leaves
          // 0.5 in both colour and alpha, and the division at the end brings the colour back to 1.
          d.r = r * a + d.r * (1 - a);
          d.g = g * a + d.g * (1 - a);
          d.b = bl * a + d.b * (1 - a);
          d.a = a + d.a * (1 - a);
        }
    }
  }
  rgba.resize(acc.size() * 4);
  for (std::size_t i = 0; i < acc.size(); ++i) {
    const Texel& d = acc[i];
    // Untouched pixels have alpha 0; they become transparent black instead of dividing by zero.
    const float k = d.a > 0.0f ? 1.0f / d.a : 0.0f;
    rgba[i * 4 + 0] = byte(d.r * k);
    rgba[i * 4 + 1] = byte(d.g * k);
    rgba[i * 4 + 2] = byte(d.b * k);
    rgba[i * 4 + 3] = byte(d.a);
  }
  return true;
}

// Mixes all three fields of the key. Since the flag flips fixed bits, the plain and the
// highlighted look of one PIN never share a hash.
std::size_t AtlantePin::HashChiave::operator()(const Chiave& k) const noexcept {
  return std::hash<std::string>{}(k.simbolo) ^ (static_cast<std::size_t>(k.colore) * 0x9E3779B97F4A7C15ull) ^
         (k.evidenziato ? 0x5bd1e995u : 0u);
}

// The four containers go together because they refer to each other by position: the index to
// looks, the looks to pages and rows. Any index obtained earlier is invalid afterwards.
void AtlantePin::svuota() {
  pagine_.clear();
  aspetti_.clear();
  righe_.clear();
  indice_.clear();
}

void AtlantePin::inizia_frame(const ImDrawList* painter, float scala) {
  const ImFontAtlas* font = painter->_Data && painter->_Data->Font ? painter->_Data->Font->ContainerAtlas : nullptr;
  const void* pixel = font ? static_cast<const void*>(font->TexPixelsRGBA32 ? static_cast<const void*>(font->TexPixelsRGBA32)
                                                                              : static_cast<const void*>(font->TexPixelsAlpha8))
                           : nullptr;
  // The address of the font pixels identifies the texture the sprites were painted from. The page
  // limit is checked only here, so a frame may exceed it and the indices given out during that
  // frame remain usable.
  if (scala != scala_ || pixel != pixel_font_ || pagine_.size() > PAGINE_MASSIME) {
    svuota();
    scala_ = scala;
    pixel_font_ = pixel;
  }
}

// Paints one look into a temporary list, rasterises it and stores it in a page. Every failure
// returns before the pages are touched, so no room is spent on it.
bool AtlantePin::rasterizza(const ImDrawList* painter, ImU32 colore, std::string_view simbolo, bool evidenziato,
                            Aspetto& out) {
  const ImFontAtlas* font = painter->_Data && painter->_Data->Font ? painter->_Data->Font->ContainerAtlas : nullptr;
  if (!font || scala_ <= 0.0f) return false;
  ImDrawList tmp(painter->_Data);
  tmp._ResetForNewFrame();
  // The same flags as the painter's, so that anti-aliasing matches what direct painting would
  // give.
  tmp.Flags = painter->Flags;
  tmp.PushClipRectFullScreen();
  // Painted far from the origin: text positions are truncated to whole pixels, which for
  // negative coordinates would round the other way than on screen.
  const float origine = std::round(512.0f * scala_) / scala_;
  // The rounding puts the tip on a whole pixel, as `disegna` does later: at scale 1.1, 512 becomes
  // 563.2 pixels, is rounded to 563, and `origine` is about 511.8.
  disegna_pin_fuori_schermo(&tmp, origine, origine, colore, simbolo, evidenziato);
  if (tmp.VtxBuffer.Size == 0) return false;
  float x_min = INFINITY, y_min = INFINITY, x_max = -INFINITY, y_max = -INFINITY;
  for (const ImDrawVert& v : tmp.VtxBuffer) {
    x_min = std::min(x_min, v.pos.x);
    y_min = std::min(y_min, v.pos.y);
    x_max = std::max(x_max, v.pos.x);
    y_max = std::max(y_max, v.pos.y);
  }
  if (!std::isfinite(x_min) || !std::isfinite(y_min) || !std::isfinite(x_max) || !std::isfinite(y_max)) return false;
  // Whole pixels with one to spare on each side: an extent from 630.4 to 649.2 gives x0 = 629 and
  // w = 22, up to pixel 650.
  const int x0 = static_cast<int>(std::floor(x_min * scala_)) - 1;
  const int y0 = static_cast<int>(std::floor(y_min * scala_)) - 1;
  const int w = static_cast<int>(std::ceil(x_max * scala_)) + 1 - x0;
  const int h = static_cast<int>(std::ceil(y_max * scala_)) + 1 - y0;
  // A cell with a transparent border of one pixel, so that filtering never reaches a neighbour.
  const int cw = w + 2, ch = h + 2;
  if (cw > LATO_PAGINA || ch > LATO_PAGINA) return false;
  std::vector<std::uint8_t> pixel;
  if (!rasterizza_lista(tmp, *font, scala_, x0, y0, w, h, pixel)) return false;

  if (pagine_.empty() || pagine_.back().rgba.empty()) {
    if (pagine_.empty()) pagine_.emplace_back();
    pagine_.back().rgba.assign(static_cast<std::size_t>(LATO_PAGINA) * LATO_PAGINA * 4, 0);
  }
  Pagina* pg = &pagine_.back();
  // Cells fill a row from left to right; a full row is closed and the next starts below its
  // tallest cell.
  if (pg->x + cw > LATO_PAGINA) {
    pg->x = 0;
    pg->y += pg->altezza_riga;
    pg->altezza_riga = 0;
  }
  // When the height is used up a new page begins, and earlier ones are not filled further. The
  // pointer is taken again because growing the container may move its pages.
  if (pg->y + ch > LATO_PAGINA) {
    pagine_.emplace_back();
    pg = &pagine_.back();
    pg->rgba.assign(static_cast<std::size_t>(LATO_PAGINA) * LATO_PAGINA * 4, 0);
  }
  const int cx = pg->x + 1, cy = pg->y + 1;
  for (int y = 0; y < h; ++y)
    std::copy_n(&pixel[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4], static_cast<std::size_t>(w) * 4,
                &pg->rgba[(static_cast<std::size_t>(cy + y) * LATO_PAGINA + static_cast<std::size_t>(cx)) * 4]);
  pg->x += cw;
  pg->altezza_riga = std::max(pg->altezza_riga, ch);
  pg->cambiata = true;

  const float lp = static_cast<float>(LATO_PAGINA);
  out.pagina = static_cast<int>(pagine_.size()) - 1;
  out.uv0 = ImVec2(static_cast<float>(cx) / lp, static_cast<float>(cy) / lp);
  out.uv1 = ImVec2(static_cast<float>(cx + w) / lp, static_cast<float>(cy + h) / lp);
  // The offset from the tip to the image's corner, in logical points, so that drawing only has to
  // add the position of the tip.
  out.da_punta = ImVec2(static_cast<float>(x0) / scala_ - origine, static_cast<float>(y0) / scala_ - origine);
  out.misura = ImVec2(static_cast<float>(w) / scala_, static_cast<float>(h) / scala_);
  // Each row's painted extent and its longest opaque run. A pixel counts as opaque only
  // with its four neighbours opaque too: at an edge, filtering may let a trace through.
  const int o = static_cast<int>(std::lround(origine * scala_));
  // Outside the image counts as transparent, so a pixel on its border is never taken as opaque.
  const auto alfa = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return static_cast<int>(pixel[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 + 3]);
  };
  const int dx = x0 - o;
  std::vector<Riga> righe;
  int prima = -1, ultima = -1;  // painted rows
  for (int y = 0; y < h; ++y) {
    Riga r{-1, -1, 0, 0};
    int inizio = -1;
    for (int x = 0; x < w; ++x) {
      if (alfa(x, y) > 0) {
        if (r.x0 < 0) r.x0 = x;
        r.x1 = x + 1;
      }
      const bool pieno = alfa(x, y) == 255 && alfa(x - 1, y) == 255 && alfa(x + 1, y) == 255 &&
                         alfa(x, y - 1) == 255 && alfa(x, y + 1) == 255;
      if (pieno && inizio < 0) inizio = x;
      if ((!pieno || x == w - 1) && inizio >= 0) {
        const int fine = pieno ? x + 1 : x;
        // Only the longest run is kept, the first among equals. With runs 3 to 8 and 10 to 20 the
        // second stays; the row then claims less cover than it has, never more.
        if (fine - inizio > r.o1 - r.o0) r = {r.x0, r.x1, inizio, fine};
        inizio = -1;
      }
    }
    if (r.x0 < 0) {
      r = {0, 0, 0, 0};
    } else {
      if (prima < 0) prima = y;
      ultima = y;
      r = {r.x0 + dx, r.x1 + dx, r.o1 > r.o0 ? r.o0 + dx : 0, r.o1 > r.o0 ? r.o1 + dx : 0};
    }
    righe.push_back(r);
  }
  out.prima_riga = static_cast<int>(righe_.size());
  out.n_righe = prima < 0 ? 0 : ultima + 1 - prima;
  // Empty rows above and below are not stored. If rows 1 to 28 are painted, 28 rows are kept and
  // `dy` moves one pixel down, so that the first stored row still matches its place relative to
  // the tip.
  out.dy = y0 - o + std::max(prima, 0);
  if (prima >= 0) righe_.insert(righe_.end(), righe.begin() + prima, righe.begin() + ultima + 1);
  return true;
}

int AtlantePin::prepara(const ImDrawList* painter, ImU32 colore, std::string_view simbolo, bool evidenziato) {
  // Only fully opaque colours get a sprite, since the cover computed from it would not hold for a
  // translucent PIN.
  if ((colore & IM_COL32_A_MASK) != IM_COL32_A_MASK || pixel_font_ == nullptr) return -1;
  Chiave k{colore, evidenziato, std::string(simbolo)};
  if (auto it = indice_.find(k); it != indice_.end()) return it->second;
  Aspetto a;
  const int i = rasterizza(painter, colore, simbolo, evidenziato, a) ? static_cast<int>(aspetti_.size()) : -1;
  if (i >= 0) aspetti_.push_back(a);
  // A failure is remembered as -1 too, so the same look isn't rasterised again on every call until
  // the cache is emptied.
  indice_.emplace(std::move(k), i);
  return i;
}

// Belongs after the last `prepara` of the frame and before drawing: a look on a page without a
// texture is not drawn. A changed page is uploaded whole, under a name made from its position.
void AtlantePin::carica(piattaforma::ServiziUi& servizi) {
  for (std::size_t i = 0; i < pagine_.size(); ++i) {
    Pagina& p = pagine_[i];
    if (!p.cambiata || p.rgba.empty()) continue;
    p.texture = servizi.crea_texture("pin:" + std::to_string(i), LATO_PAGINA, LATO_PAGINA, p.rgba.data());
    p.cambiata = false;
  }
}

ImTextureID AtlantePin::texture(int aspetto) const {
  const Pagina& p = pagine_[static_cast<std::size_t>(aspetti_[static_cast<std::size_t>(aspetto)].pagina)];
  return p.texture ? p.texture->id() : ImTextureID{};
}

bool AtlantePin::coperto(const Copertura& c, int aspetto, float x, float y) const {
  const Aspetto& a = aspetti_[static_cast<std::size_t>(aspetto)];
  // The same rounding of the tip as in `disegna`, so the rows tested are the pixels really
  // painted.
  const int sx = static_cast<int>(std::round(x * scala_)), sy = static_cast<int>(std::round(y * scala_)) + a.dy;
  // The bottom row (shadow) and the top one first: where a PIN that shows usually shows.
  for (int k = 0; k < a.n_righe; ++k) {
    // With four rows the order is 3, 0, 1, 2. A single uncovered row ends the search, so testing
    // the likeliest ones first saves work.
    const int i = k == 0 ? a.n_righe - 1 : k - 1;
    const Riga& r = righe_[static_cast<std::size_t>(a.prima_riga + i)];
    if (r.x1 > r.x0 && !c.riga_coperta(sy + i, r.x0 + sx, r.x1 + sx)) return false;
  }
  return true;
}

// Adds only the opaque runs, while `coperto` asks about everything painted: a soft edge must be
// hidden but hides nothing. The answer is right only if the PINs added here are painted above
// those tested.
void AtlantePin::copri(Copertura& c, int aspetto, float x, float y) const {
  const Aspetto& a = aspetti_[static_cast<std::size_t>(aspetto)];
  const int sx = static_cast<int>(std::round(x * scala_)), sy = static_cast<int>(std::round(y * scala_)) + a.dy;
  for (int i = 0; i < a.n_righe; ++i) {
    const Riga& r = righe_[static_cast<std::size_t>(a.prima_riga + i)];
    if (r.o1 > r.o0) c.copri_riga(sy + i, r.o0 + sx, r.o1 + sx);
  }
}

void AtlantePin::disegna(ImDrawList* painter, int aspetto, float x, float y) const {
  const Aspetto& a = aspetti_[static_cast<std::size_t>(aspetto)];
  const Pagina& p = pagine_[static_cast<std::size_t>(a.pagina)];
  if (!p.texture) return;
  // The tip on the pixel grid: the texels then land one to one on the display's pixels.
  const float xs = std::round(x * scala_) / scala_;
  const float ys = std::round(y * scala_) / scala_;
  const ImVec2 min(xs + a.da_punta.x, ys + a.da_punta.y);
  const ImVec2 max(min.x + a.misura.x, min.y + a.misura.y);
  const ImTextureID id = p.texture->id();
  const bool altra = painter->_CmdHeader.TextureId != id;
  // Changing texture starts a new draw command; a caller that has already pushed the page's
  // `texture` gets consecutive sprites into one.
  if (altra) painter->PushTextureID(id);
  painter->PrimReserve(6, 4);
  // White leaves the texels as they are, because the PIN's colour is already in the sprite.
  painter->PrimRectUV(min, max, a.uv0, a.uv1, IM_COL32_WHITE);
  if (altra) painter->PopTextureID();
}

}  // namespace mappa
