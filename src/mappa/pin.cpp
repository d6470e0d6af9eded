#include "mappa/pin.h"

#include "app/testo.h"

namespace mappa {

std::size_t punti_codice(std::string_view testo) {
  std::size_t n = 0;
  for (unsigned char c : testo) {
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

float luminanza(ImU32 colore) {
  const float r = static_cast<float>((colore >> IM_COL32_R_SHIFT) & 0xFF);
  const float g = static_cast<float>((colore >> IM_COL32_G_SHIFT) & 0xFF);
  const float b = static_cast<float>((colore >> IM_COL32_B_SHIFT) & 0xFF);
  return 0.299f * r + 0.587f * g + 0.114f * b;
}

ImU32 colore_testo_su(ImU32 colore) {
  return luminanza(colore) > 170.0f ? IM_COL32(0, 0, 0, 255) : IM_COL32(255, 255, 255, 255);
}

float dimensione_simbolo(std::size_t punti, float scala) {
  const float base = punti <= 1 ? 12.0f : punti == 2 ? 10.0f : 8.0f;
  return base * scala;
}

GeometriaPin geometria_pin(float x, float y, ImU32 colore, std::string_view simbolo,
                           bool evidenziato) {
  GeometriaPin g;
  g.scala = evidenziato ? 1.25f : 1.0f;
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
  g.copertura[0] = ImVec2(x, y - 2.0f);
  g.copertura[1] = ImVec2(x + 0.78f * r - 0.8f, base_y - 0.8f);
  g.copertura[2] = ImVec2(x - 0.78f * r + 0.8f, base_y - 0.8f);
  if (con_simbolo) {
    g.dimensione_testo = dimensione_simbolo(punti_codice(simbolo), g.scala);
    g.colore_testo = colore_testo_su(colore);
  } else {
    g.raggio_punto = 0.38f * r;
  }
  if (evidenziato) g.raggio_anello = r + 3.0f;
  return g;
}

void disegna_pin(ImDrawList* painter, float x, float y, ImU32 colore, std::string_view simbolo,
                 bool evidenziato) {
  const GeometriaPin g = geometria_pin(x, y, colore, simbolo, evidenziato);
  painter->AddCircleFilled(g.ombra, g.raggio_ombra, COLORE_OMBRA_PIN);
  painter->AddTriangleFilled(g.corpo[0], g.corpo[1], g.corpo[2], colore);
  painter->AddTriangle(g.corpo[0], g.corpo[1], g.corpo[2], COLORE_CONTORNO_PIN,
                       SPESSORE_CONTORNO_PIN);
  painter->AddCircleFilled(g.testa, g.raggio, colore);
  painter->AddCircle(g.testa, g.raggio, COLORE_CONTORNO_PIN, 0, SPESSORE_CONTORNO_PIN);
  painter->AddTriangleFilled(g.copertura[0], g.copertura[1], g.copertura[2], colore);
  if (g.dimensione_testo > 0.0f) {
    // Karla regular with its fallbacks, so that preset symbols and emoji show too.
    const app::TestoKarla t = app::testo_karla(simbolo, g.dimensione_testo, g.colore_testo, false, 0.0f);
    const ImVec2 misura = t.misura();
    t.disegna(painter, ImVec2(g.testa.x - misura.x * 0.5f, g.testa.y - misura.y * 0.5f));
  } else {
    painter->AddCircleFilled(g.testa, g.raggio_punto, IM_COL32(255, 255, 255, 255));
  }
  if (g.raggio_anello > 0.0f) {
    painter->AddCircle(g.testa, g.raggio_anello, IM_COL32(255, 255, 255, 255), 0,
                       SPESSORE_ANELLO_PIN);
  }
}

}  // namespace mappa
