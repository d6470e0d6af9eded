/*
 * Turns a tip position, a colour, a symbol and a highlight flag into the triangles of one PIN.
 * geometria_pin works out the measures from the head radius, forme_corpo and forme_anello
 * tessellate them, and sagoma keeps the result for a tip at the origin so that posa can append
 * copies, shifted and recoloured. dipingi ties these together: body first, then symbol, then ring.
 * The two public painters differ just in whether the symbol is reported, and segnala_simbolo_pin
 * reports it from the same geometry without laying down shapes.
 */
#include "mappa/pin.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "testo/utf8.h"

namespace mappa {

float luminanza(ImU32 colore) {
  const float r = static_cast<float>((colore >> IM_COL32_R_SHIFT) & 0xFF);
  const float g = static_cast<float>((colore >> IM_COL32_G_SHIFT) & 0xFF);
  const float b = static_cast<float>((colore >> IM_COL32_B_SHIFT) & 0xFF);
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

// Exactly 170 still gets white. Pure yellow, 0.299 * 255 + 0.587 * 255 = about 226, gets black;
// pure green, about 150, gets white.
ImU32 colore_testo_su(ImU32 colore) {
  return luminanza(colore) > 170.0f ? IM_COL32(0, 0, 0, 255) : IM_COL32(255, 255, 255, 255);
}

// The clamp keeps the index between 0 and 2: no points count as one, and five count as three.
float dimensione_simbolo(std::size_t punti, float scala) {
  return interfaccia::DIMENSIONI_SIMBOLO_PIN[std::clamp<std::size_t>(punti, 1, 3) - 1] * scala;
}

// With a symbol and no highlight r is 11: the head centre sits 26.4 above the tip and the
// triangle's base 19.58 above it, 8.58 to either side. The base corners lie almost on the head
// circle (0.78 and 0.62 of r make 0.996 r), so the slanted sides meet the head without a step; the
// two factors have to change together.
GeometriaPin geometria_pin(float x, float y, ImU32 colore, std::string_view simbolo,
                           bool evidenziato) {
  GeometriaPin g;
  g.scala = evidenziato ? interfaccia::SCALA_PIN_EVIDENZIATO : 1.0f;
  const bool con_simbolo = !simbolo.empty();
  const float r = (con_simbolo ? 11.0f : 9.0f) * g.scala;
  g.raggio = r;
  g.testa = ImVec2(x, y - 2.4f * r);
  g.ombra = ImVec2(x, y + 1.0f);
  g.raggio_ombra = 3.0f * g.scala;
  const float base_y = y - 2.4f * r + 0.62f * r;
  g.corpo[0] = ImVec2(x, y);
  g.corpo[1] = ImVec2(x + 0.78f * r, base_y);
  g.corpo[2] = ImVec2(x - 0.78f * r, base_y);
  // Inset so that, painted later, it hides the arc of the head's outline across the body yet
  // leaves the outline of the slanted sides showing.
  g.copertura[0] = ImVec2(x, y - 2.0f);
  g.copertura[1] = ImVec2(x + 0.78f * r - 0.8f, base_y - 0.8f);
  g.copertura[2] = ImVec2(x - 0.78f * r + 0.8f, base_y - 0.8f);
  // dimensione_testo doubles as the sign of a symbol: it stays 0 for an empty one, and dipingi and
  // segnala_simbolo_pin test it instead of the string.
  if (con_simbolo) {
    g.dimensione_testo = dimensione_simbolo(testo::conta_caratteri(simbolo), g.scala);
    g.colore_testo = colore_testo_su(colore);
  } else {
    g.raggio_punto = 0.38f * r;
  }
  if (evidenziato) g.raggio_anello = r + 3.0f;
  return g;
}

namespace {

// The shapes below the symbol: shadow, body, head, seam cover, and the white dot of a PIN
// without symbol.
void forme_corpo(ImDrawList* painter, const GeometriaPin& g, ImU32 colore) {
  const ImDrawListFlags flag = painter->Flags;
  // Fills whose edges lie under an outline or inside the PIN's own colour need no
  // anti-aliased fringe: it would only double their vertices.
  const ImDrawListFlags senza_frangia = flag & ~ImDrawListFlags_AntiAliasedFill;
  painter->AddCircleFilled(g.ombra, g.raggio_ombra, COLORE_OMBRA_PIN);
  painter->Flags = senza_frangia;
  painter->AddTriangleFilled(g.corpo[0], g.corpo[1], g.corpo[2], colore);
  painter->Flags = flag;
  painter->AddTriangle(g.corpo[0], g.corpo[1], g.corpo[2], COLORE_CONTORNO_PIN,
                       SPESSORE_CONTORNO_PIN);
  // The head covers the top of the body and its outline; its own outline then cuts across the
  // body, which is why the seam cover must come after it.
  painter->Flags = senza_frangia;
  painter->AddCircleFilled(g.testa, g.raggio, colore);
  painter->Flags = flag;
  painter->AddCircle(g.testa, g.raggio, COLORE_CONTORNO_PIN, 0, SPESSORE_CONTORNO_PIN);
  painter->Flags = senza_frangia;
  painter->AddTriangleFilled(g.copertura[0], g.copertura[1], g.copertura[2], colore);
  painter->Flags = flag;
  if (g.raggio_punto > 0.0f)
    painter->AddCircleFilled(g.testa, g.raggio_punto, IM_COL32(255, 255, 255, 255));
}

void forme_anello(ImDrawList* painter, const GeometriaPin& g) {
  painter->AddCircle(g.testa, g.raggio_anello, IM_COL32(255, 255, 255, 255), 0,
                     SPESSORE_ANELLO_PIN);
}

// Thousands of PINs a frame: their anti-aliased shapes are tessellated once, with the tip
// at the origin, and then copied with an offset and the PIN's colour.
struct Sagoma {
  // The first three fields are the cache key: the vertices hold the white pixel's texture
  // coordinates and the flags decide the fringes, so a change in either makes the stored shape
  // useless.
  const ImDrawListSharedData* dati = nullptr;
  ImVec2 uv_bianco{-1.0f, -1.0f};
  ImDrawListFlags flag = 0;
  std::vector<ImDrawVert> vertici;
  std::vector<ImDrawIdx> indici;
  std::vector<std::uint8_t> del_colore;  // takes the PIN's colour (keeping its own alpha)
};

// Its RGB must differ from the black of shadow and outline and from the white of dot and ring,
// since sagoma recognises the PIN's own vertices by it.
constexpr ImU32 COLORE_SEGNAPOSTO = IM_COL32(17, 34, 51, 255);

const Sagoma& sagoma(ImDrawList* painter, bool con_simbolo, bool evidenziato, bool anello) {
  static Sagoma cache[8];
  // Three bits pick the slot: the ring of a highlighted PIN with symbol is 1 + 2 + 4 = 7. A slot
  // remembers just its last key, so lists with different flags used in turn tessellate again at
  // each switch.
  Sagoma& s = cache[(con_simbolo ? 1 : 0) | (evidenziato ? 2 : 0) | (anello ? 4 : 0)];
  const ImVec2 uv = painter->_Data->TexUvWhitePixel;
  if (s.dati == painter->_Data && s.uv_bianco.x == uv.x && s.uv_bianco.y == uv.y && s.flag == painter->Flags)
    return s;
  ImDrawList tmp(painter->_Data);
  tmp._ResetForNewFrame();
  // Set after the reset, which puts the shared initial flags back.
  tmp.Flags = painter->Flags;
  tmp.PushClipRectFullScreen();
  const GeometriaPin g = geometria_pin(0.0f, 0.0f, COLORE_SEGNAPOSTO, con_simbolo ? "A" : "", evidenziato);
  if (anello)
    forme_anello(&tmp, g);
  else
    forme_corpo(&tmp, g, COLORE_SEGNAPOSTO);
  s.dati = painter->_Data;
  s.uv_bianco = uv;
  s.flag = painter->Flags;
  s.vertici.assign(tmp.VtxBuffer.begin(), tmp.VtxBuffer.end());
  s.indici.assign(tmp.IdxBuffer.begin(), tmp.IdxBuffer.end());
  s.del_colore.resize(s.vertici.size());
  // Alpha is masked out because fringe vertices carry the same RGB with alpha 0 and must take the
  // PIN's colour too.
  for (std::size_t i = 0; i < s.vertici.size(); ++i)
    s.del_colore[i] = (s.vertici[i].col & ~IM_COL32_A_MASK) == (COLORE_SEGNAPOSTO & ~IM_COL32_A_MASK);
  return s;
}

void posa(ImDrawList* painter, const Sagoma& s, float x, float y, ImU32 colore) {
  const int nv = static_cast<int>(s.vertici.size());
  const int ni = static_cast<int>(s.indici.size());
  if (nv == 0) return;
  painter->PrimReserve(ni, nv);
  // Read after PrimReserve, which may start a new vertex offset and put this counter back to 0
  // when 16-bit indices would run out.
  const ImDrawIdx base = static_cast<ImDrawIdx>(painter->_VtxCurrentIdx);
  const ImU32 rgb = colore & ~IM_COL32_A_MASK;
  ImDrawVert* v = painter->_VtxWritePtr;
  const ImDrawVert* m = s.vertici.data();
  const std::uint8_t* c = s.del_colore.data();
  for (int i = 0; i < nv; ++i) {
    v[i].pos.x = m[i].pos.x + x;
    v[i].pos.y = m[i].pos.y + y;
    v[i].uv = m[i].uv;
    // The stored alpha wins, so fringes still fade out, but the alpha of colore is lost; hence
    // dipingi sends a body this way only when its colour is opaque.
    v[i].col = c[i] ? (rgb | (m[i].col & IM_COL32_A_MASK)) : m[i].col;
  }
  ImDrawIdx* ix = painter->_IdxWritePtr;
  const ImDrawIdx* mi = s.indici.data();
  for (int i = 0; i < ni; ++i) ix[i] = static_cast<ImDrawIdx>(base + mi[i]);
  painter->_VtxWritePtr += nv;
  painter->_IdxWritePtr += ni;
  // The next shape numbers its vertices from here; without the advance its triangles would pick up
  // this PIN's vertices.
  painter->_VtxCurrentIdx += static_cast<unsigned int>(nv);
}

}  // namespace

namespace {

interfaccia::TestoKarla testo_simbolo(const GeometriaPin& g, std::string_view simbolo) {
  // Karla regular with its fallbacks, so that preset symbols and emoji show too.
  return interfaccia::testo_karla(simbolo, interfaccia::RuoloTesto{g.dimensione_testo, false, 0.0f},
                                  g.colore_testo);
}

ImVec2 angolo_simbolo(const GeometriaPin& g, const interfaccia::TestoKarla& t) {
  const ImVec2 misura = t.misura();
  return ImVec2(g.testa.x - misura.x * 0.5f, g.testa.y - misura.y * 0.5f);
}

// The glyphs the text helper would paint for the symbol, row by row, without reporting them.
void glifi_simbolo(ImDrawList* painter, const interfaccia::TestoKarla& t, ImVec2 pos) {
  t.dipingi(painter, pos, t.colore, false);
}

void dipingi(ImDrawList* painter, float x, float y, ImU32 colore, std::string_view simbolo, bool evidenziato,
             bool segnala) {
  const GeometriaPin g = geometria_pin(x, y, colore, simbolo, evidenziato);
  const bool con_simbolo = g.dimensione_testo > 0.0f;
  // Callers pass opaque colours; any other is painted as it is asked.
  if ((colore & IM_COL32_A_MASK) == IM_COL32_A_MASK)
    posa(painter, sagoma(painter, con_simbolo, evidenziato, false), x, y, colore);
  else
    forme_corpo(painter, g, colore);
  if (con_simbolo) {
    const interfaccia::TestoKarla t = testo_simbolo(g, simbolo);
    if (segnala)
      t.disegna(painter, angolo_simbolo(g, t));
    else
      glifi_simbolo(painter, t, angolo_simbolo(g, t));
  }
  // The ring's vertices are all white, so colore has no effect here and a translucent PIN can use
  // the cached ring as well.
  if (g.raggio_anello > 0.0f) posa(painter, sagoma(painter, con_simbolo, evidenziato, true), x, y, colore);
}

}  // namespace

void disegna_pin(ImDrawList* painter, float x, float y, ImU32 colore, std::string_view simbolo,
                 bool evidenziato) {
  dipingi(painter, x, y, colore, simbolo, evidenziato, true);
}

void disegna_pin_fuori_schermo(ImDrawList* painter, float x, float y, ImU32 colore, std::string_view simbolo,
                               bool evidenziato) {
  dipingi(painter, x, y, colore, simbolo, evidenziato, false);
}

// Needs the arguments the PIN was painted with, since the text's size, colour and position are
// worked out again from them. A PIN with the white dot has no text and reports nothing.
void segnala_simbolo_pin(ImDrawList* painter, float x, float y, ImU32 colore, std::string_view simbolo,
                         bool evidenziato) {
  const GeometriaPin g = geometria_pin(x, y, colore, simbolo, evidenziato);
  if (g.dimensione_testo <= 0.0f) return;
  const interfaccia::TestoKarla t = testo_simbolo(g, simbolo);
  interfaccia::segnala_testo(t, painter, angolo_simbolo(g, t));
}

}  // namespace mappa
