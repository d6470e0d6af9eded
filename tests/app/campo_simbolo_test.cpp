#include "app/campo_simbolo.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <string>

namespace {

using app::campo_simbolo;
using app::caratteri_inseribili;
using app::conta_caratteri;
using app::rifila_spazi;

TEST(CampoSimboloRegole, ContaCodePointNonByte) {
  struct Caso {
    const char* testo;
    std::size_t attesi;
  } casi[] = {
      {"", 0},
      {"A", 1},
      {"C4", 2},
      {"\u00E8", 1},              // two bytes
      {"\u26A1", 1},              // three bytes
      {"\U0001F3E0", 1},          // four bytes
      {"\u2764\uFE0F", 2},        // emoji with a variation selector
      {"A\U0001F525B", 3},
  };
  for (const auto& c : casi) EXPECT_EQ(conta_caratteri(c.testo), c.attesi) << c.testo;
}

TEST(CampoSimboloRegole, RifilaSoloSpaziUnicodeAiBordi) {
  struct Caso {
    const char* dentro;
    const char* fuori;
  } casi[] = {
      {"", ""},
      {"   ", ""},
      {" A", "A"},
      {"A ", "A"},
      {"\tA B\n", "A B"},
      {"\u00A0EV\u3000", "EV"},          // no-break space, ideographic space
      {"\u2003\u26A1\u2028", "\u26A1"},  // em space, line separator
      {"\u200BA", "\u200BA"},            // zero width space is not White_Space
      {"\U0001F3E0 ", "\U0001F3E0"},
  };
  for (const auto& c : casi) EXPECT_EQ(rifila_spazi(c.dentro), c.fuori) << c.dentro;
}

TEST(CampoSimboloRegole, InserimentoLimitatoATre) {
  struct Caso {
    std::size_t lunghezza, selezionati, da_inserire, ammessi;
  } casi[] = {
      {0, 0, 4, 3},  // "ABCD" pasted into an empty field keeps three
      {3, 0, 1, 0},  // a fourth character is refused
      {2, 0, 5, 1},
      {3, 1, 2, 1},  // replacing a selected character
      {3, 3, 4, 3},
      {5, 0, 1, 0},  // a longer text from the file accepts nothing...
      {5, 1, 1, 0},  // ...until it is shorter than the limit
      {5, 3, 1, 1},
  };
  for (const auto& c : casi)
    EXPECT_EQ(caratteri_inseribili(c.lunghezza, c.selezionati, c.da_inserire), c.ammessi)
        << c.lunghezza << " " << c.selezionati << " " << c.da_inserire;
}

TEST(CampoSimboloRegole, QuattordiciPredefinitiIlPrimoVuoto) {
  ASSERT_EQ(app::SIMBOLI_PREDEFINITI.size(), 14u);
  EXPECT_TRUE(app::SIMBOLI_PREDEFINITI[0].empty());
  EXPECT_EQ(app::simbolo_mostrato(""), "\u25CF");
  EXPECT_EQ(app::SIMBOLI_PREDEFINITI[2], "\U0001F3E0");
  EXPECT_EQ(app::SIMBOLI_PREDEFINITI[13], "\u2714");
  for (std::size_t i = 1; i < app::SIMBOLI_PREDEFINITI.size(); ++i)
    EXPECT_EQ(conta_caratteri(app::SIMBOLI_PREDEFINITI[i]), 1u) << i;
}

// A bare toolkit context in which the field is drawn at a known place, with keys,
// characters, the mouse and the clipboard fed by hand.
class CampoSimboloUi : public ::testing::Test {
 protected:
  void SetUp() override {
    IMGUI_CHECKVERSION();
    ctx_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* px;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
    io.ClipboardUserData = this;
    io.GetClipboardTextFn = [](void* u) -> const char* {
      return static_cast<CampoSimboloUi*>(u)->appunti_.c_str();
    };
    io.SetClipboardTextFn = [](void* u, const char* t) {
      static_cast<CampoSimboloUi*>(u)->appunti_ = t;
    };
  }
  void TearDown() override { ImGui::DestroyContext(ctx_); }

  void frame() {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
    if (campo_simbolo(testo_, "simbolo_lavoro")) ++cambi_;
    campo_ = ImGui::GetItemRectMin();  // the picker, placed right after the field
    ImGui::End();
    ImGui::Render();
  }
  void clicca(ImVec2 p) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = p;
    frame();
    io.MouseDown[0] = true;
    frame();
    io.MouseDown[0] = false;
    frame();
  }
  void attiva_campo() {
    frame();
    clicca(ImVec2(12, 12));  // inside the 36-wide field at the window's corner
    premi(ImGuiKey_End);
  }
  void premi(ImGuiKey k, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyCtrl = ctrl;
    io.KeysDown[k] = true;
    frame();
    io.KeysDown[k] = false;
    io.KeyCtrl = false;
    frame();
  }
  void digita(const char* utf8) {
    ImGui::GetIO().AddInputCharactersUTF8(utf8);
    frame();
  }
  // Characters typed one per frame, as a person types them.
  void digita_lento(const char* utf8) {
    for (const char* p = utf8; *p;) {
      const char* q = p + 1;
      while (*q && (static_cast<unsigned char>(*q) & 0xC0) == 0x80) ++q;
      digita(std::string(p, q).c_str());
      p = q;
    }
  }
  void incolla(const char* utf8) {
    appunti_ = utf8;
    premi(ImGuiKey_V, true);
  }
  void esci() {
    premi(ImGuiKey_Enter);
    frame();
  }

  ImGuiContext* ctx_ = nullptr;
  std::string testo_;
  std::string appunti_;
  ImVec2 campo_;
  int cambi_ = 0;
};

TEST_F(CampoSimboloUi, QuartoCarattereDigitatoRifiutato) {
  attiva_campo();
  digita_lento("ABCD");
  EXPECT_EQ(testo_, "ABC");
  digita("E");
  EXPECT_EQ(testo_, "ABC");
  digita("FG");  // several in one frame
  EXPECT_EQ(testo_, "ABC");
}

TEST_F(CampoSimboloUi, PiuCaratteriNelloStessoFrame) {
  attiva_campo();
  digita("ABCD");
  EXPECT_EQ(testo_, "ABC");
}

TEST_F(CampoSimboloUi, IncollaTroncato) {
  attiva_campo();
  incolla("ABCD");
  EXPECT_EQ(testo_, "ABC");
  EXPECT_GT(cambi_, 0);
}

TEST_F(CampoSimboloUi, IncollaNelResto) {
  testo_ = "A";
  attiva_campo();
  incolla("XYZ");
  EXPECT_EQ(testo_, "AXY");
}

TEST_F(CampoSimboloUi, EmojiContaUno) {
  attiva_campo();
  digita("\U0001F3E0");
  digita_lento("AB");
  EXPECT_EQ(testo_, "\U0001F3E0AB");
  digita("C");
  EXPECT_EQ(testo_, "\U0001F3E0AB");
}

TEST_F(CampoSimboloUi, SpaziAiBordiTolti) {
  attiva_campo();
  digita(" ");
  EXPECT_EQ(testo_, "");
  digita("A");
  digita(" ");
  EXPECT_EQ(testo_, "A");
  digita("B");
  EXPECT_EQ(testo_, "AB");
  esci();
  EXPECT_EQ(testo_, "AB");
}

TEST_F(CampoSimboloUi, TestoLungoDelFileRestaFinoAllaCancellazione) {
  testo_ = "ABCDE";
  attiva_campo();
  digita("F");
  EXPECT_EQ(testo_, "ABCDE");
  premi(ImGuiKey_Backspace);
  EXPECT_EQ(testo_, "ABCD");
  digita("F");
  EXPECT_EQ(testo_, "ABCD");
  premi(ImGuiKey_Backspace);
  premi(ImGuiKey_Backspace);
  digita("XY");
  EXPECT_EQ(testo_, "ABX");
}

TEST_F(CampoSimboloUi, SceltaPredefinitaEVuota) {
  testo_ = "EV";
  frame();
  const ImVec2 combo = campo_;
  clicca(ImVec2(combo.x + 8, combo.y + 8));
  // The popup is open: find the house among its items by its label.
  ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->Active);
  // Cells are square and laid out left to right: the third one is the house.
  const float x0 = popup->DC.CursorStartPos.x, y0 = popup->DC.CursorStartPos.y;
  const ImGuiStyle& st = ImGui::GetStyle();
  const float lato = (popup->DC.CursorMaxPos.x - x0 - 6 * st.ItemSpacing.x) / 7.0f;
  clicca(ImVec2(x0 + 2 * (lato + st.ItemSpacing.x) + lato / 2, y0 + lato / 2));
  EXPECT_EQ(testo_, "\U0001F3E0");
  frame();
  clicca(ImVec2(combo.x + 8, combo.y + 8));
  clicca(ImVec2(x0 + lato / 2, y0 + lato / 2));
  EXPECT_EQ(testo_, "");
}

}  // namespace
