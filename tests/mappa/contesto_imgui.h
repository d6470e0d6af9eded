#pragma once
// A bare toolkit context with the program's fonts and style, for painter tests that look at
// the vertices of one draw list rather than at whole frames.
#include <imgui.h>

#include "interfaccia/stile.h"
#include "support/ui/driver.h"

namespace test_mappa {

class ContestoImgui {
 public:
  ContestoImgui() {
    prima_ = ImGui::GetCurrentContext();
    ctx_ = ImGui::CreateContext(test_ui::atlante_condiviso());
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1000, 700);
    io.DeltaTime = 1.0f / 60.0f;
    interfaccia::applica_aspetto();
    ImGui::NewFrame();
  }
  ~ContestoImgui() {
    ImGui::EndFrame();
    ImGui::DestroyContext(ctx_);
    ImGui::SetCurrentContext(prima_);
  }
  ContestoImgui(const ContestoImgui&) = delete;
  ContestoImgui& operator=(const ContestoImgui&) = delete;

 private:
  ImGuiContext* prima_ = nullptr;
  ImGuiContext* ctx_ = nullptr;
};

}  // namespace test_mappa
