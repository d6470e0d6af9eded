#include "interfaccia/glifi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "interfaccia/font_incorporati.h"
#include "piattaforma/finestra/ganci/ganci_imgui.h"

namespace interfaccia {

namespace {

// The glyph area of the atlas: wide enough for every text of the program at every size and
// phase, with room for what users type.
constexpr int LARGHEZZA_AREA = 2044;
constexpr int ALTEZZA_AREA = 700;
constexpr int MARGINE = 1;  // blank texels around each glyph, so linear filtering stays inside
constexpr std::size_t DIRETTI = 0x250;  // Latin up to Extended-B: looked up by index

// Characters that take no room: joiners and the variation selectors of emoji.
bool invisibile(char32_t c) {
  return (c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F);
}

// Whether a face of the chain may draw `c`: control characters have no glyph of their own.
bool disegnabile(char32_t c) { return c >= 0x20 && !(c >= 0x7F && c < 0xA0); }

constexpr char32_t CASELLA = 0x25A1;  // □, for a character no font has

struct Faccia {
  FT_Face face = nullptr;
  ~Faccia() {
    if (face) FT_Done_Face(face);
  }
};

}  // namespace

struct StatoGlifi {
  FT_Library libreria = nullptr;
  ImFontAtlas* atlante = nullptr;
  int id_area = -1;
  int x0 = 0, y0 = 0;           // the area's corner in the atlas
  int cx = 0, cy = 0, riga = 0;  // the shelf packer's pen and the current shelf's height
  bool pieno = false;
  int frame_pieno = -1;
  std::size_t usati = 0;  // texels taken
  std::size_t n_glifi = 0;
  float densita = 1.0f;
  std::vector<float> dimensioni;
  // Per size: Karla regular, Karla bold, DejaVu Sans, Symbola (opened on first need).
  std::vector<std::array<std::unique_ptr<Faccia>, 4>> facce;
  std::vector<std::unique_ptr<FontTesto>> font;  // regular and bold of each size

  ~StatoGlifi() { chiudi(); }

  void chiudi() {
    font.clear();
    facce.clear();
    if (libreria) FT_Done_FreeType(libreria);
    libreria = nullptr;
    atlante = nullptr;
  }

  FT_Face apri(std::size_t i, int quale) {
    auto& f = facce[i][static_cast<std::size_t>(quale)];
    if (f) return f->face;
    f = std::make_unique<Faccia>();
    const FontIncorporato sorgenti[] = {font_karla_normale(), font_karla_grassetto(), font_dejavu(), font_simboli()};
    const FontIncorporato& s = sorgenti[quale];
    if (!libreria || FT_New_Memory_Face(libreria, s.dati, static_cast<FT_Long>(s.dimensione), 0, &f->face) != 0) {
      f->face = nullptr;
      return nullptr;
    }
    FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
    // As the toolkit's builder does: the size is the height from the lowest descender to
    // the highest ascender, here with its fraction kept.
    FT_Size_RequestRec req{};
    req.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
    req.height = static_cast<FT_Long>(std::lround(dimensioni[i] * densita * 64.0f));
    FT_Request_Size(f->face, &req);
    return f->face;
  }

  // Clears the area and forgets every glyph; done at the start of a frame after the area
  // filled up, so no quad of the frame being built points at a cleared texel.
  void svuota() {
    for (int y = y0; y < y0 + ALTEZZA_AREA; ++y) {
      if (atlante->TexPixelsAlpha8) std::memset(atlante->TexPixelsAlpha8 + y * atlante->TexWidth + x0, 0, LARGHEZZA_AREA);
      if (atlante->TexPixelsRGBA32)
        std::memset(atlante->TexPixelsRGBA32 + y * atlante->TexWidth + x0, 0, LARGHEZZA_AREA * 4);
    }
    for (auto& f : font) {
      f->diretti_.assign(DIRETTI, -1);
      f->altri_.clear();
      f->glifi_.clear();
    }
    cx = cy = riga = 0;
    usati = n_glifi = 0;
    pieno = false;
    piattaforma::atlante_cambiato();
  }

  // A place for a w x h bitmap in the area, or false when it is full.
  bool posto(int w, int h, int& x, int& y) {
    if (w + MARGINE > LARGHEZZA_AREA || h + MARGINE > ALTEZZA_AREA) return false;
    if (cx + w + MARGINE > LARGHEZZA_AREA) {
      cx = 0;
      cy += riga;
      riga = 0;
    }
    if (cy + h + MARGINE > ALTEZZA_AREA) return false;
    x = x0 + cx;
    y = y0 + cy;
    cx += w + MARGINE;
    riga = std::max(riga, h + MARGINE);
    usati += static_cast<std::size_t>((w + MARGINE) * (h + MARGINE));
    return true;
  }

  void copia(const FT_Bitmap& b, int x, int y) {
    for (unsigned r = 0; r < b.rows; ++r) {
      const unsigned char* src = b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch;
      const int riga_atlante = (y + static_cast<int>(r)) * atlante->TexWidth + x;
      for (unsigned c = 0; c < b.width; ++c) {
        if (atlante->TexPixelsAlpha8) atlante->TexPixelsAlpha8[riga_atlante + static_cast<int>(c)] = src[c];
        if (atlante->TexPixelsRGBA32) atlante->TexPixelsRGBA32[riga_atlante + static_cast<int>(c)] = IM_COL32(255, 255, 255, src[c]);
      }
    }
  }

  // Rasterises `c` of `f` at the four phases; false when the area has no room left.
  bool rasterizza(FontTesto& f, char32_t c, GlifoTesto& g) {
    const std::size_t i = static_cast<std::size_t>(f.indice_);
    FT_Face face = nullptr;
    FT_UInt indice = 0;
    int da = 0;
    if (disegnabile(c)) {
      for (int quale : {f.grassetto_ ? 1 : 0, 2, 3}) {
        FT_Face cand = apri(i, quale);
        if (!cand) continue;
        indice = FT_Get_Char_Index(cand, c);
        if (indice) {
          face = cand;
          da = quale;
          break;
        }
      }
    }
    // Symbola draws its pictographs as hairlines, which vanish at a PIN's size: thickened
    // by a twentieth of the size, they read like the letters beside them.
    const FT_Pos spessore = da == 3 ? static_cast<FT_Pos>(std::lround(dimensioni[i] * densita * 64.0f / 20.0f)) : 0;
    if (!face) {
      g.sostituito = true;
      face = apri(i, 2);
      indice = face ? FT_Get_Char_Index(face, CASELLA) : 0;
      if (!indice) return true;
    }
    // Vertical hinting only: horizontal positions are the phases' business.
    const FT_Int32 carica = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;
    for (int fase = 0; fase < FASI_GLIFO; ++fase) {
      if (FT_Load_Glyph(face, indice, carica) != 0) return true;
      FT_GlyphSlot slot = face->glyph;
      if (fase == 0) g.avanzamento = static_cast<float>(slot->linearHoriAdvance) / 65536.0f / densita;
      if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
      if (spessore > 0) FT_Outline_EmboldenXY(&slot->outline, spessore, spessore);
      FT_Outline_Translate(&slot->outline, fase * 64 / FASI_GLIFO, 0);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return true;
      const FT_Bitmap& b = slot->bitmap;
      if (b.width == 0 || b.rows == 0) continue;
      int x = 0, y = 0;
      if (!posto(static_cast<int>(b.width), static_cast<int>(b.rows), x, y)) return false;
      copia(b, x, y);
      GlifoTesto::Fase& fs = g.fasi[static_cast<std::size_t>(fase)];
      const float k = 1.0f / densita;
      fs.p0 = ImVec2(static_cast<float>(slot->bitmap_left) * k, -static_cast<float>(slot->bitmap_top) * k);
      fs.p1 = ImVec2(fs.p0.x + static_cast<float>(b.width) * k, fs.p0.y + static_cast<float>(b.rows) * k);
      fs.uv0 = ImVec2(static_cast<float>(x) * atlante->TexUvScale.x, static_cast<float>(y) * atlante->TexUvScale.y);
      fs.uv1 = ImVec2(static_cast<float>(x + static_cast<int>(b.width)) * atlante->TexUvScale.x,
                      static_cast<float>(y + static_cast<int>(b.rows)) * atlante->TexUvScale.y);
      g.inchiostro = true;
    }
    ++n_glifi;
    piattaforma::atlante_cambiato();
    return true;
  }
};

namespace {
StatoGlifi g_glifi;
}

char32_t prossimo_carattere(const char*& p, const char* fine) {
  unsigned int c = 0;
  const int n = ImTextCharFromUtf8(&c, p, fine);
  p += n > 0 ? n : 1;
  return static_cast<char32_t>(c);
}

const GlifoTesto& FontTesto::glifo(char32_t c) {
  StatoGlifi& s = g_glifi;
  if (s.pieno && ImGui::GetCurrentContext() && ImGui::GetFrameCount() != s.frame_pieno) s.svuota();
  std::int32_t* posto = nullptr;
  if (c < DIRETTI) {
    posto = &diretti_[c];
  } else {
    posto = &altri_.try_emplace(c, -1).first->second;
  }
  if (*posto >= 0) return glifi_[static_cast<std::size_t>(*posto)];
  GlifoTesto g;
  if (invisibile(c)) {
    g.invisibile = true;
  } else if (!s.atlante || !s.rasterizza(*this, c, g)) {
    // The area is full: this frame goes without the glyph, the next starts the area afresh.
    if (s.atlante && !s.pieno) {
      s.pieno = true;
      s.frame_pieno = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : -1;
    }
    static GlifoTesto vuoto;
    vuoto = GlifoTesto{};
    vuoto.avanzamento = g.avanzamento;
    return vuoto;
  }
  *posto = static_cast<std::int32_t>(glifi_.size());
  glifi_.push_back(g);
  return glifi_.back();
}

void prepara_glifi(ImFontAtlas& atlante, const float* dimensioni, std::size_t n, float densita) {
  StatoGlifi& s = g_glifi;
  s.chiudi();
  FT_Init_FreeType(&s.libreria);
  s.atlante = &atlante;
  s.densita = densita;
  s.dimensioni.assign(dimensioni, dimensioni + n);
  s.facce.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    for (bool grassetto : {false, true}) {
      auto f = std::make_unique<FontTesto>(dimensioni[i], grassetto, static_cast<int>(i));
      f->diretti_.assign(DIRETTI, -1);
      // The ascender as the design has it (the size's metrics are rounded up to a pixel):
      // the baseline goes to the whole pixel nearest to the row's top plus this.
      if (FT_Face face = s.apri(i, grassetto ? 1 : 0)) {
        f->ascesa_px_ = static_cast<float>(FT_MulFix(face->ascender, face->size->metrics.y_scale)) / 64.0f;
        f->ascesa_ = f->ascesa_px_ / densita;
      }
      s.font.push_back(std::move(f));
    }
  }
  s.cx = s.cy = s.riga = 0;
  s.usati = s.n_glifi = 0;
  s.pieno = false;
  s.id_area = atlante.AddCustomRectRegular(LARGHEZZA_AREA, ALTEZZA_AREA);
  // The area is wider than the toolkit would make the atlas for its own glyphs; the height
  // is what the glyphs take, not the next power of two.
  atlante.TexDesiredWidth = 2048;
  atlante.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
}

void glifi_dopo_costruzione(ImFontAtlas& atlante) {
  StatoGlifi& s = g_glifi;
  const ImFontAtlasCustomRect* r = atlante.GetCustomRectByIndex(s.id_area);
  s.x0 = r->X;
  s.y0 = r->Y;
}

FontTesto* faccia(float dimensione, bool grassetto) {
  StatoGlifi& s = g_glifi;
  for (std::size_t i = 0; i < s.dimensioni.size(); ++i)
    if (s.dimensioni[i] == dimensione) return s.font[2 * i + (grassetto ? 1 : 0)].get();
  return nullptr;
}

float riempimento_glifi() {
  return static_cast<float>(g_glifi.usati) / static_cast<float>(LARGHEZZA_AREA * ALTEZZA_AREA);
}

std::size_t glifi_rasterizzati() { return g_glifi.n_glifi; }

void dipingi_glifo(ImDrawList* lista, const FontTesto& f, const GlifoTesto& g, float x, float y, ImU32 colore) {
  if (!g.inchiostro) return;
  const float d = g_glifi.densita;
  // The pen in device pixels, to the nearest quarter: its whole pixel and its phase.
  const float q = std::floor(x * d * FASI_GLIFO + 0.5f);
  const float intero = std::floor(q / FASI_GLIFO);
  const int fase = static_cast<int>(q - intero * FASI_GLIFO);
  const GlifoTesto::Fase& fs = g.fasi[static_cast<std::size_t>(fase)];
  if (fs.uv1.x <= fs.uv0.x) return;
  const float ox = intero / d;
  const float oy = std::round(y * d + f.ascesa() * d) / d;
  lista->PrimReserve(6, 4);
  lista->PrimRectUV(ImVec2(ox + fs.p0.x, oy + fs.p0.y), ImVec2(ox + fs.p1.x, oy + fs.p1.y), fs.uv0, fs.uv1, colore);
}

}  // namespace interfaccia
