#pragma once
// The one look of every window: Karla at the sizes of the text roles, the light palette,
// square corners, and the spacing of the widgets.
#include <imgui.h>

#include <algorithm>
#include <array>

namespace interfaccia {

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

// A text role: the size in points, the weight and the letter spacing every text of that
// kind is drawn with.
struct RuoloTesto {
  float dimensione;
  bool grassetto;
  float spaziatura;
};

// The text roles of every window.
namespace ruolo {
inline constexpr RuoloTesto CORPO{14.0f, false, 0.0f};             // body, fields, messages
inline constexpr RuoloTesto TITOLO{14.0f, true, 1.0f};             // dialog and window titles
inline constexpr RuoloTesto BOTTONE{11.5f, false, 1.2f};           // buttons and menu entries
inline constexpr RuoloTesto BOTTONE_SCURO{11.5f, true, 1.2f};      // near-black buttons
inline constexpr RuoloTesto DIDASCALIA{10.5f, false, 1.2f};        // captions of fields
inline constexpr RuoloTesto INTESTAZIONE{12.0f, false, 1.2f};      // section headings
inline constexpr RuoloTesto LEGENDA{11.5f, true, 1.5f};            // a shown category
inline constexpr RuoloTesto LEGENDA_NASCOSTA{11.5f, false, 1.5f};  // a hidden category
inline constexpr RuoloTesto RIGA{12.0f, false, 1.5f};              // a job in the list
inline constexpr RuoloTesto RIGA_SELEZIONATA{12.0f, true, 1.5f};
inline constexpr RuoloTesto CLIENTE_RIGA{12.0f, false, 0.0f};      // the client under it
inline constexpr RuoloTesto TITOLO_LAVORO{15.0f, true, 1.0f};      // the selected job
inline constexpr RuoloTesto PIEDE{9.5f, false, 1.0f};              // footers and key hints
inline constexpr RuoloTesto PICCOLO{11.0f, false, 0.0f};           // paths, attribution
inline constexpr RuoloTesto SUGGERIMENTO{12.5f, false, 0.0f};      // grey hints
inline constexpr RuoloTesto CATEGORIA_PIN{11.0f, false, 1.2f};     // a PIN tooltip's category
inline constexpr RuoloTesto TITOLO_PIN{13.0f, true, 1.0f};         // a PIN tooltip's job
inline constexpr RuoloTesto ETICHETTA_MAPPA{10.5f, true, 1.0f};    // job names on the map
inline constexpr RuoloTesto BANNER{12.0f, true, 1.5f};             // the placement banner
inline constexpr RuoloTesto ZOOM_REGIONE{11.0f, true, 1.0f};       // "VA" on the zoom button
inline constexpr RuoloTesto SIMBOLO_SCELTA{16.0f, false, 0.0f};    // the symbol picker's cells
}  // namespace ruolo

inline constexpr std::array RUOLI_TESTO = {
    ruolo::CORPO,         ruolo::TITOLO,           ruolo::BOTTONE,      ruolo::BOTTONE_SCURO,
    ruolo::DIDASCALIA,    ruolo::INTESTAZIONE,     ruolo::LEGENDA,      ruolo::LEGENDA_NASCOSTA,
    ruolo::RIGA,          ruolo::RIGA_SELEZIONATA, ruolo::CLIENTE_RIGA, ruolo::TITOLO_LAVORO,
    ruolo::PIEDE,         ruolo::PICCOLO,          ruolo::SUGGERIMENTO, ruolo::CATEGORIA_PIN,
    ruolo::TITOLO_PIN,    ruolo::ETICHETTA_MAPPA,  ruolo::BANNER,       ruolo::ZOOM_REGIONE,
    ruolo::SIMBOLO_SCELTA,
};

// The size of the toolkit's own widgets' text.
inline constexpr float TESTO_CORPO = ruolo::CORPO.dimensione;

// The symbol inside a PIN: its size by the number of characters (one, two, three or more),
// and the factor of a highlighted PIN.
inline constexpr std::array<float, 3> DIMENSIONI_SIMBOLO_PIN = {12.0f, 10.0f, 8.0f};
inline constexpr float SCALA_PIN_EVIDENZIATO = 1.25f;

// Every widget one can click or type in is at least this high.
inline constexpr float ALTEZZA_CONTROLLO = 26.0f;

namespace dettaglio {
// Every size drawn: the roles' and the PIN symbols' at both scales, sorted, each once.
constexpr auto tutte_le_dimensioni() {
  std::array<float, RUOLI_TESTO.size() + 2 * DIMENSIONI_SIMBOLO_PIN.size()> d{};
  std::size_t n = 0;
  for (const RuoloTesto& r : RUOLI_TESTO) d[n++] = r.dimensione;
  for (float s : DIMENSIONI_SIMBOLO_PIN) {
    d[n++] = s;
    d[n++] = s * SCALA_PIN_EVIDENZIATO;
  }
  std::sort(d.begin(), d.end());
  return d;
}
constexpr std::size_t conta_dimensioni() {
  const auto d = tutte_le_dimensioni();
  std::size_t n = 0;
  for (std::size_t i = 0; i < d.size(); ++i) n += (i == 0 || d[i] != d[i - 1]) ? 1 : 0;
  return n;
}
}  // namespace dettaglio

// Every size of the text roles and of the PIN symbols, each baked on its own so that none is
// a scaled copy.
inline constexpr auto DIMENSIONI_TESTO = [] {
  const auto d = dettaglio::tutte_le_dimensioni();
  std::array<float, dettaglio::conta_dimensioni()> u{};
  std::size_t n = 0;
  for (std::size_t i = 0; i < d.size(); ++i)
    if (i == 0 || d[i] != d[i - 1]) u[n++] = d[i];
  return u;
}();

// Whether `dimensione` is one of DIMENSIONI_TESTO.
constexpr bool dimensione_cotta(float dimensione) {
  for (float d : DIMENSIONI_TESTO)
    if (d == dimensione) return true;
  return false;
}

class FontTesto;

// Builds the atlas: Karla at the Body size with DejaVu Sans and Symbola behind it for the
// toolkit's own widgets, and the faces of every size of the roles (Karla regular and bold
// with the same fallbacks) for the text helpers, whose glyphs go into the atlas as texts
// need them. `densita` is the framebuffer's pixels per logical point: every size is
// multiplied by it here, and glyphs are rasterised at that resolution. The atlas keeps no
// copy of the font files afterwards.
void carica_font(ImFontAtlas& atlante, float densita = 1.0f);

// Whether `atlante` already holds the fonts of carica_font.
bool font_caricati(const ImFontAtlas& atlante);

// The face baked at `dimensione`, one of DIMENSIONI_TESTO (another size is a programming
// error: debug builds stop on it, others take the nearest); nullptr before carica_font.
FontTesto* font_karla(float dimensione, bool grassetto);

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

}  // namespace interfaccia
