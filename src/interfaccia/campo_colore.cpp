/*
 * Draws a colour swatch that opens a popup picker, and reports whether the stored bytes changed in
 * this frame. The colour at the click is packed into an integer in the window's storage, so later
 * frames can still offer it while the caller's value is being edited. Edits pass through floats
 * for the picker and come back rounded to bytes.
 */
#include "interfaccia/campo_colore.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdio>

#include "interfaccia/campo_simbolo.h"
#include "interfaccia/menu_lavoro.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"

namespace interfaccia {

namespace {

ImVec4 in_float(const ColoreRgb& c) { return ImVec4(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f); }

ColoreRgb da_float(const float f[3]) {
  // Clamped, then rounded to the nearest byte: 0.5 gives 127.5 + 0.5, so 128. Without the half, a
  // byte sent through in_float's division could come back one lower.
  ColoreRgb c{};
  for (int k = 0; k < 3; ++k) c[k] = static_cast<std::uint8_t>(std::clamp(f[k], 0.0f, 1.0f) * 255.0f + 0.5f);
  return c;
}

// A colour button named for the test hook, which the toolkit's own does not tell.
bool campione(const char* nome, const ColoreRgb& c, ImVec2 dim) {
  const bool premuto = ImGui::ColorButton(nome, in_float(c),
                                          ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoAlpha |
                                              ImGuiColorEditFlags_NoDragDrop,
                                          dim);
  ImGuiContext& g = *GImGui;  // the test hook reads it
  (void)g;
  // Reads the last item's data, so it must follow the button with no other item between them.
  IMGUI_TEST_ENGINE_ITEM_INFO(g.LastItemData.ID, nome, g.LastItemData.StatusFlags);
  return premuto;
}

}  // namespace

std::string testo_rgb(const ColoreRgb& c) {
  // The longest result, "rgb(255, 255, 255)", takes 18 characters and the terminator.
  char b[32];
  std::snprintf(b, sizeof b, "rgb(%d, %d, %d)", c[0], c[1], c[2]);
  return b;
}

bool campo_colore(const char* id, ColoreRgb& colore) {
  ImGui::PushID(id);
  const float h = ImGui::GetFrameHeight();
  bool cambiato = false;
  // The colour at the opening, for "Originale", kept in the window's storage while it is open.
  ImGuiStorage* memoria = ImGui::GetStateStorage();
  // Key and storage are both taken before BeginPopup: inside the popup the current window differs,
  // and so would they.
  const ImGuiID chiave = ImGui::GetID("##originale");
  if (campione("##campione", colore, ImVec2(h, h))) {
    // One byte per channel, red highest: (40, 140, 70) becomes 0x288C46. The casts to uint8_t
    // below drop the higher channels again.
    memoria->SetInt(chiave, colore[0] << 16 | colore[1] << 8 | colore[2]);
    ImGui::OpenPopup("##scelta_colore");
  }
  testo_al_passaggio(testo_rgb(colore));
  bool aperto = false;
  {
    const MargineMenu margine;
    aperto = ImGui::BeginPopup("##scelta_colore");
  }
  if (aperto) {
    const int v = memoria->GetInt(chiave, colore[0] << 16 | colore[1] << 8 | colore[2]);
    const ColoreRgb originale = {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)};
    float f[3] = {colore[0] / 255.0f, colore[1] / 255.0f, colore[2] / 255.0f};
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::ColorPicker3("##picker", f,
                            ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoSmallPreview |
                                ImGuiColorEditFlags_NoAlpha | ImGuiColorEditFlags_NoOptions |
                                ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_DisplayHex |
                                ImGuiColorEditFlags_NoLabel)) {
      const ColoreRgb nuovo = da_float(f);
      // Compared as bytes: a drag too small to move any channel by a whole step is no change.
      cambiato = nuovo != colore;
      colore = nuovo;
    }
    ImGui::SameLine();
    ImGui::BeginGroup();
    etichetta(testo_karla("Attuale", ruolo::DIDASCALIA, GRIGIO));
    campione("##attuale", colore, ImVec2(60.0f, 40.0f));
    testo_al_passaggio(testo_rgb(colore));
    etichetta(testo_karla("Originale", ruolo::DIDASCALIA, GRIGIO));
    // The swatch comes first in the condition so that it is drawn in every frame, even when the
    // colours are equal.
    if (campione("##originale", originale, ImVec2(60.0f, 40.0f)) &&
        originale != colore) {
      colore = originale;
      cambiato = true;
    }
    testo_al_passaggio(testo_rgb(originale));
    ImGui::EndGroup();
    ImGui::EndPopup();
  }
  ImGui::PopID();
  return cambiato;
}

}  // namespace interfaccia
