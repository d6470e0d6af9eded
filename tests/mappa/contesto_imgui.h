#pragma once
// A bare ImGui context with Karla regular, for painter tests that need fonts but no shell.
#include <imgui.h>

#include "app/font_incorporati.h"

namespace test_mappa {

class ContestoImgui {
 public:
  ContestoImgui() {
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1000, 700);
    io.DeltaTime = 1.0f / 60.0f;
    const app::FontIncorporato karla = app::font_karla_normale();
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = false;
    io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(karla.dati),
                                   static_cast<int>(karla.dimensione), 14.0f, &cfg);
    unsigned char* pixel = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixel, &w, &h);
    ImGui::NewFrame();
  }
  ~ContestoImgui() {
    ImGui::EndFrame();
    ImGui::DestroyContext(ctx_);
  }
  ContestoImgui(const ContestoImgui&) = delete;
  ContestoImgui& operator=(const ContestoImgui&) = delete;

 private:
  ImGuiContext* ctx_ = nullptr;
};

}  // namespace test_mappa
