#include "interfaccia/stile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interfaccia/font_incorporati.h"
#include "interfaccia/glifi.h"

#include <imgui_freetype.h>

namespace interfaccia {
namespace {

struct FontApp {
  ImFont* corpo = nullptr;  // the toolkit's own widgets' text
  ImFontAtlas* atlante = nullptr;
  float densita = 1.0f;
};
FontApp g_font;

// What the toolkit's own widgets (text fields, combos) can show: the blocks people type from,
// in Karla where it has them, else DejaVu Sans, else Symbola. The text helpers take any
// character from the same fonts as it comes (glifi.h).
const ImWchar RANGHI_CAMPI[] = {
    0x0020, 0x024F,    // Latin, Latin-1, Latin Extended-A and -B
    0x0370, 0x03FF,    // Greek
    0x0400, 0x04FF,    // Cyrillic
    0x2000, 0x206F,    // general punctuation
    0x20A0, 0x20CF,    // currency signs
    0x2100, 0x214F,    // letterlike symbols: № ™
    0x2190, 0x21FF,    // arrows
    0x2200, 0x22FF,    // mathematical operators: ≈ Δ
    0x2300, 0x23FF,    // technical signs: ⌀
    0x25A0, 0x25FF,    // geometric shapes
    0x2600, 0x27BF,    // miscellaneous symbols, dingbats
    0x27F0, 0x27FF,    // ⟳
    0x2B00, 0x2BFF,    // ⬆
    0xFE0F, 0xFE0F,    // emoji presentation selector (drawn as nothing)
    0x1F100, 0x1F1FF,  // enclosed signs: 🆕
    0x1F300, 0x1F6FF,  // pictographs, emoticons, transport
    0x1F900, 0x1F9FF,  // supplemental pictographs
    0,
};

ImFont* aggiungi(ImFontAtlas& atlante, const FontIncorporato& f, float px, bool unisci, const char* nome) {
  ImFontConfig c;
  c.FontDataOwnedByAtlas = false;  // the bytes live in the program image
  c.MergeMode = unisci;
  c.OversampleH = 1;
  c.OversampleV = 1;
  c.PixelSnapH = false;
  // The same hinting as the text helpers' glyphs, so fields and labels look alike.
  c.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  std::snprintf(c.Name, sizeof(c.Name), "%s %.1f", nome, static_cast<double>(px));
  return atlante.AddFontFromMemoryTTF(const_cast<unsigned char*>(f.dati), static_cast<int>(f.dimensione),
                                      px, &c, RANGHI_CAMPI);
}

ImVec4 col(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

}  // namespace

void carica_font(ImFontAtlas& atlante, float densita) {
  if (!(densita > 0.0f)) densita = 1.0f;
  atlante.Clear();
  const float px = TESTO_CORPO * densita;
  g_font.corpo = aggiungi(atlante, font_karla_normale(), px, false, "karla");
  aggiungi(atlante, font_dejavu(), px, true, "dejavu");
  aggiungi(atlante, font_simboli(), px, true, "symbola");
  prepara_glifi(atlante, DIMENSIONI_TESTO.data(), DIMENSIONI_TESTO.size(), densita);
  atlante.Build();
  glifi_dopo_costruzione(atlante);
  // Each font would otherwise keep its own copy of the font files' tables.
  atlante.ClearInputData();
  g_font.atlante = &atlante;
  g_font.densita = densita;
}

bool font_caricati(const ImFontAtlas& atlante) {
  return g_font.atlante == &atlante && atlante.IsBuilt() && !atlante.Fonts.empty();
}

FontTesto* font_karla(float dimensione, bool grassetto) {
  if (!g_font.atlante) return nullptr;
  IM_ASSERT(dimensione_cotta(dimensione) && "text size not among DIMENSIONI_TESTO");
  if (FontTesto* f = faccia(dimensione, grassetto)) return f;
  // Release builds: the nearest baked size rather than nothing.
  float migliore = DIMENSIONI_TESTO[0];
  for (float d : DIMENSIONI_TESTO)
    if (std::fabs(d - dimensione) < std::fabs(migliore - dimensione)) migliore = d;
  return faccia(migliore, grassetto);
}

void imposta_tema_chiaro(ImGuiStyle& s) {
  ImGui::StyleColorsLight(&s);
  ImVec4* c = s.Colors;
  const ImVec4 trasparente(0, 0, 0, 0);
  c[ImGuiCol_Text] = col(NERO);
  c[ImGuiCol_TextDisabled] = col(GRIGIO);
  c[ImGuiCol_WindowBg] = col(BIANCO);
  c[ImGuiCol_ChildBg] = trasparente;
  c[ImGuiCol_PopupBg] = col(BIANCO);
  c[ImGuiCol_Border] = col(GRIGIO_CHIARO);
  c[ImGuiCol_BorderShadow] = trasparente;
  // The toolkit fills text fields with the frame colour: their inside is the extreme
  // background, white. Checkboxes, combos and bars take the controls' fill (FondoControllo).
  c[ImGuiCol_FrameBg] = col(BIANCO);
  c[ImGuiCol_FrameBgHovered] = col(BIANCO);
  c[ImGuiCol_FrameBgActive] = col(BIANCO);
  c[ImGuiCol_PlotHistogram] = col(ROSSO_ACCENTO);
  c[ImGuiCol_PlotHistogramHovered] = col(ROSSO_ACCENTO);
  c[ImGuiCol_TitleBg] = col(BIANCO);
  c[ImGuiCol_TitleBgActive] = col(BIANCO);
  c[ImGuiCol_TitleBgCollapsed] = col(BIANCO);
  c[ImGuiCol_MenuBarBg] = col(BIANCO);
  c[ImGuiCol_ScrollbarBg] = col(BIANCO);
  c[ImGuiCol_ScrollbarGrab] = col(GRIGIO_CHIARO);
  c[ImGuiCol_ScrollbarGrabHovered] = col(GRIGIO);
  c[ImGuiCol_ScrollbarGrabActive] = col(NERO);
  c[ImGuiCol_CheckMark] = col(NERO);
  c[ImGuiCol_SliderGrab] = col(NERO);
  c[ImGuiCol_SliderGrabActive] = col(NERO);
  // Buttons: white at rest, light grey under the pointer, near-black while pressed.
  c[ImGuiCol_Button] = col(BIANCO);
  c[ImGuiCol_ButtonHovered] = col(FONDO_SOPRA);
  c[ImGuiCol_ButtonActive] = col(NERO);
  // Selectables and menu entries: a selected one takes the selection colour.
  c[ImGuiCol_Header] = col(ROSA_SELEZIONE);
  c[ImGuiCol_HeaderHovered] = col(FONDO_SOPRA);
  c[ImGuiCol_HeaderActive] = col(FONDO_RIPOSO);
  c[ImGuiCol_Separator] = col(GRIGIO_CHIARO);
  c[ImGuiCol_SeparatorHovered] = col(NERO);
  c[ImGuiCol_SeparatorActive] = col(NERO);
  c[ImGuiCol_ResizeGrip] = trasparente;
  c[ImGuiCol_ResizeGripHovered] = col(GRIGIO_CHIARO);
  c[ImGuiCol_ResizeGripActive] = col(NERO);
  c[ImGuiCol_Tab] = col(BIANCO);
  c[ImGuiCol_TabHovered] = col(FONDO_SOPRA);
  c[ImGuiCol_TabActive] = col(FONDO_RIPOSO);
  c[ImGuiCol_TabUnfocused] = col(BIANCO);
  c[ImGuiCol_TabUnfocusedActive] = col(FONDO_RIPOSO);
  c[ImGuiCol_TableHeaderBg] = col(FONDO_SOPRA);
  c[ImGuiCol_TableBorderStrong] = col(GRIGIO_CHIARO);
  c[ImGuiCol_TableBorderLight] = col(GRIGIO_CHIARO);
  c[ImGuiCol_TableRowBg] = trasparente;
  c[ImGuiCol_TableRowBgAlt] = col(FONDO_TENUE);
  c[ImGuiCol_TextSelectedBg] = col(ROSA_SELEZIONE);
  c[ImGuiCol_DragDropTarget] = col(ROSSO_ACCENTO);
  c[ImGuiCol_NavHighlight] = col(ROSSO_ACCENTO);
  c[ImGuiCol_ModalWindowDimBg] = col(rgb(0, 0, 0, 60));

  s.WindowRounding = 0.0f;
  s.ChildRounding = 0.0f;
  s.FrameRounding = 0.0f;
  s.PopupRounding = 0.0f;
  s.ScrollbarRounding = 0.0f;
  s.GrabRounding = 0.0f;
  s.TabRounding = 0.0f;
  s.WindowBorderSize = 1.0f;
  s.ChildBorderSize = 1.0f;
  s.PopupBorderSize = 1.0f;
  s.FrameBorderSize = 1.0f;
  s.TabBorderSize = 1.0f;
}

void imposta_stile(ImGuiStyle& s) {
  s.ItemSpacing = ImVec2(8.0f, 6.0f);
  // Button padding 12 × 5 around the text; fields and buttons are at least a control high
  // with the Body text, so the vertical padding is what makes up that height.
  s.FramePadding = ImVec2(12.0f, std::max(5.0f, (ALTEZZA_CONTROLLO - TESTO_CORPO) * 0.5f));
  s.WindowPadding = ImVec2(18.0f, 18.0f);
}

FondoControllo::FondoControllo() {
  ImGui::PushStyleColor(ImGuiCol_FrameBg, FONDO_RIPOSO);
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, FONDO_SOPRA);
}
FondoControllo::~FondoControllo() { ImGui::PopStyleColor(2); }

void applica_aspetto() {
  ImGuiIO& io = ImGui::GetIO();
  io.FontDefault = g_font.corpo;
  // Glyphs are baked at the framebuffer's resolution; widgets lay them out in points.
  io.FontGlobalScale = 1.0f / g_font.densita;
  ImGuiStyle& s = ImGui::GetStyle();
  imposta_tema_chiaro(s);
  imposta_stile(s);
}

}  // namespace interfaccia
