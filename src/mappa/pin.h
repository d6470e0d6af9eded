#pragma once
// The PIN painter: one coloured teardrop whose tip stands on a screen point, with a symbol
// (or a white dot) in its head. The map, the job form and the categories editor all draw
// PINs through it, so a PIN looks the same everywhere.
#include <imgui.h>

#include <cstddef>
#include <string_view>

namespace mappa {

// Where each shape of one PIN goes; computed apart from the painting so that it can be
// checked without looking at vertices.
struct GeometriaPin {
  float scala = 1.0f;   // 1.25 when highlighted
  float raggio = 0.0f;  // head radius r
  ImVec2 testa;         // head centre H
  ImVec2 ombra;         // shadow centre
  float raggio_ombra = 0.0f;
  ImVec2 corpo[3];      // body triangle: tip, right, left
  ImVec2 copertura[3];  // seam cover, the body triangle inset
  // Symbol text (dimensione_testo > 0) or white dot (raggio_punto > 0), never both.
  float dimensione_testo = 0.0f;
  ImU32 colore_testo = 0;
  float raggio_punto = 0.0f;
  float raggio_anello = 0.0f;  // 0 when not highlighted
};

inline constexpr ImU32 COLORE_OMBRA_PIN = IM_COL32(0, 0, 0, 70);
inline constexpr ImU32 COLORE_CONTORNO_PIN = IM_COL32(0, 0, 0, 160);
inline constexpr float SPESSORE_CONTORNO_PIN = 1.5f;
inline constexpr float SPESSORE_ANELLO_PIN = 2.0f;

// 0.299 R + 0.587 G + 0.114 B of an RGBA colour, in 32-bit floats.
float luminanza(ImU32 colore);
// Black on light colours (luminance above 170), white otherwise.
ImU32 colore_testo_su(ImU32 colore);
// Symbol size by code points: 12, 10, 8 (three or more), times the scale.
float dimensione_simbolo(std::size_t punti, float scala);

GeometriaPin geometria_pin(float x, float y, ImU32 colore, std::string_view simbolo,
                           bool evidenziato);

// Paints the PIN with its tip at (x, y) into `painter`, in the caller's layer and clip.
void disegna_pin(ImDrawList* painter, float x, float y, ImU32 colore, std::string_view simbolo,
                 bool evidenziato);

// The same PIN, without telling the text observers of its symbol: for PINs painted away from
// the screen (the sprite atlas).
void disegna_pin_fuori_schermo(ImDrawList* painter, float x, float y, ImU32 colore,
                               std::string_view simbolo, bool evidenziato);

// Tells the text observers of the symbol of a PIN whose pixels were painted another way.
void segnala_simbolo_pin(ImDrawList* painter, float x, float y, ImU32 colore, std::string_view simbolo,
                         bool evidenziato);

}  // namespace mappa
