#pragma once
// The one look of every window: Karla at the sizes of the text roles, the light palette,
// square corners, and the spacing of the widgets.
#include <imgui.h>

#include <array>

namespace app {

static_assert(sizeof(ImWchar) == 4, "the toolkit must be built with 32-bit characters");
static_assert(IMGUI_VERSION_NUM == 18600, "the code is written against Dear ImGui 1.86");

// Palette.
inline constexpr ImU32 rgb(int r, int g, int b, int a = 255) { return IM_COL32(r, g, b, a); }
inline constexpr ImU32 NERO = rgb(5, 5, 5);
inline constexpr ImU32 BIANCO = rgb(255, 255, 255);
inline constexpr ImU32 ROSSO_ACCENTO = rgb(207, 46, 46);
inline constexpr ImU32 ROSA_SELEZIONE = rgb(250, 228, 228);
inline constexpr ImU32 GRIGIO = rgb(136, 136, 136);
inline constexpr ImU32 GRIGIO_RIGHE = rgb(150, 150, 150);
inline constexpr ImU32 GRIGIO_CHIARO = rgb(181, 181, 181);
inline constexpr ImU32 FONDO_RIPOSO = rgb(238, 238, 238);
inline constexpr ImU32 FONDO_SOPRA = rgb(245, 245, 245);
inline constexpr ImU32 FONDO_TENUE = rgb(248, 248, 248);
inline constexpr ImU32 ARANCIO_AVVISO = rgb(200, 120, 0);
inline constexpr ImU32 ROSSO_ERRORE = rgb(200, 40, 40);
inline constexpr ImU32 VERDE_CONFERMA = rgb(40, 140, 70);
inline constexpr ImU32 FONDO_MAPPA = rgb(238, 238, 236);

// Text styles of the toolkit's widgets.
inline constexpr float TESTO_PICCOLO = 11.0f;
inline constexpr float TESTO_CORPO = 14.0f;
inline constexpr float TESTO_BOTTONE = 13.0f;
inline constexpr float TESTO_TITOLO = 17.0f;  // bold

// Every size of the text roles, each baked on its own so that none is a scaled copy.
inline constexpr std::array<float, 10> DIMENSIONI_TESTO = {9.5f, 10.5f, 11.0f, 11.5f, 12.0f,
                                                           12.5f, 13.0f, 14.0f, 15.0f, 17.0f};

// Registers Karla regular and bold at every size of the roles, each followed by DejaVu Sans
// and Symbola for the characters Karla lacks, and builds the atlas. `densita` is the
// framebuffer's pixels per logical point: glyphs are rasterised at that resolution.
// The atlas keeps no copy of the font files afterwards. Makes Body the default font.
void carica_font(ImFontAtlas& atlante, float densita = 1.0f);

// Whether `atlante` already holds the fonts of carica_font.
bool font_caricati(const ImFontAtlas& atlante);

// The font baked nearest to `dimensione` (exact for the sizes above); nullptr before
// carica_font. Draw it at `dimensione`, not at its own FontSize.
ImFont* font_karla(float dimensione, bool grassetto);

// The light visuals: palette, square corners, borders.
void imposta_tema_chiaro(ImGuiStyle& stile);
// Text styles and spacing.
void imposta_stile(ImGuiStyle& stile);

// While it lives, the toolkit's frames take the fill of a control at rest (checkbox, combo,
// progress bar) instead of the white of a text field.
struct FondoControllo {
  FondoControllo();
  ~FondoControllo();
  FondoControllo(const FondoControllo&) = delete;
  FondoControllo& operator=(const FondoControllo&) = delete;
};

// Fonts, theme and spacing on the current context: what the construction does first.
// The atlas must already hold the fonts (carica_font).
void applica_aspetto();

}  // namespace app
