#include "app/stile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/font_incorporati.h"

namespace app {
namespace {

struct FontApp {
  std::array<ImFont*, DIMENSIONI_TESTO.size()> normale{};
  std::array<ImFont*, DIMENSIONI_TESTO.size()> grassetto{};
  ImFontAtlas* atlante = nullptr;
  float densita = 1.0f;
};
FontApp g_font;

// What Karla is asked for: Latin and the punctuation and signs of the program's texts.
const ImWchar RANGHI_TESTO[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x2000, 0x206F,  // general punctuation: – — ‘ ’ “ ” … •
    0x20AC, 0x20AC,  // €
    0x2190, 0x2193,  // ← ↑ → ↓
    0x2212, 0x2212,  // −
    0x2264, 0x2265,  // ≤ ≥
    0,
};

// For the fallbacks: the same, and the symbols the program draws and offers for PINs. Every
// size is baked with each of them, so the list is kept to what is drawn: a whole block of
// symbols at twenty sizes would double the start-up time.
const ImWchar RANGHI_SIMBOLI[] = {
    0x0020, 0x017F, 0x2000, 0x206F, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2212, 0x2212, 0x2264, 0x2265,
    0x25CF, 0x25CF,    // ●
    0x2600, 0x2600,    // ☀
    0x2605, 0x2606,    // ★ ☆
    0x26A0, 0x26A1,    // ⚠ ⚡
    0x2713, 0x2716,    // ✓ ✔ ✕ ✖
    0x2757, 0x2757,    // ❗
    0x27F3, 0x27F3,    // ⟳
    0x2B06, 0x2B06,    // ⬆
    0xFE0F, 0xFE0F,    // emoji presentation selector (drawn as nothing)
    0x1F195, 0x1F195,  // 🆕
    0x1F3E0, 0x1F3E0,  // 🏠
    0x1F3E2, 0x1F3E2,  // 🏢
    0x1F3ED, 0x1F3ED,  // 🏭
    0x1F4A1, 0x1F4A1,  // 💡
    0x1F4C1, 0x1F4C2,  // 📁 📂
    0x1F4CC, 0x1F4CD,  // 📌 📍
    0x1F4F7, 0x1F4F7,  // 📷
    0x1F50C, 0x1F50C,  // 🔌
    0x1F525, 0x1F525,  // 🔥
    0x1F527, 0x1F527,  // 🔧
    0x1F5D1, 0x1F5D1,  // 🗑
    0,
};

ImFont* aggiungi(ImFontAtlas& atlante, const FontIncorporato& f, float px, bool unisci,
                 const ImWchar* ranghi, const char* nome) {
  ImFontConfig c;
  c.FontDataOwnedByAtlas = false;  // the bytes live in the program image
  c.MergeMode = unisci;
  c.OversampleH = 1;
  c.OversampleV = 1;
  c.PixelSnapH = false;
  std::snprintf(c.Name, sizeof(c.Name), "%s %.1f", nome, static_cast<double>(px));
  return atlante.AddFontFromMemoryTTF(const_cast<unsigned char*>(f.dati), static_cast<int>(f.dimensione),
                                      px, &c, ranghi);
}

std::size_t indice_piu_vicino(float dimensione) {
  std::size_t migliore = 0;
  float distanza = INFINITY;
  for (std::size_t i = 0; i < DIMENSIONI_TESTO.size(); ++i) {
    float d = std::fabs(DIMENSIONI_TESTO[i] - dimensione);
    if (d < distanza) {
      distanza = d;
      migliore = i;
    }
  }
  return migliore;
}

ImVec4 col(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

}  // namespace

void carica_font(ImFontAtlas& atlante, float densita) {
  if (!(densita > 0.0f)) densita = 1.0f;
  atlante.Clear();
  const FontIncorporato normale = font_karla_normale();
  const FontIncorporato grassetto = font_karla_grassetto();
  const FontIncorporato dejavu = font_dejavu();
  const FontIncorporato simboli = font_simboli();
  for (std::size_t i = 0; i < DIMENSIONI_TESTO.size(); ++i) {
    const float px = DIMENSIONI_TESTO[i] * densita;
    for (int g = 0; g < 2; ++g) {
      ImFont* f = aggiungi(atlante, g ? grassetto : normale, px, false, RANGHI_TESTO,
                           g ? "karla-bold" : "karla");
      aggiungi(atlante, dejavu, px, true, RANGHI_SIMBOLI, "dejavu");
      aggiungi(atlante, simboli, px, true, RANGHI_SIMBOLI, "symbola");
      (g ? g_font.grassetto : g_font.normale)[i] = f;
    }
  }
  atlante.Build();
  // Each size would otherwise keep its own copy of the font files' tables.
  atlante.ClearInputData();
  g_font.atlante = &atlante;
  g_font.densita = densita;
}

bool font_caricati(const ImFontAtlas& atlante) {
  return g_font.atlante == &atlante && atlante.IsBuilt() && !atlante.Fonts.empty();
}

ImFont* font_karla(float dimensione, bool grassetto) {
  if (!g_font.atlante) return nullptr;
  IM_ASSERT(dimensione_cotta(dimensione) && "text size not among DIMENSIONI_TESTO");
  return (grassetto ? g_font.grassetto : g_font.normale)[indice_piu_vicino(dimensione)];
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
  io.FontDefault = font_karla(TESTO_CORPO, false);
  // Glyphs are baked at the framebuffer's resolution; widgets lay them out in points.
  io.FontGlobalScale = 1.0f / g_font.densita;
  ImGuiStyle& s = ImGui::GetStyle();
  imposta_tema_chiaro(s);
  imposta_stile(s);
}

}  // namespace app
