/*
 * Checks the symbol field at two levels: the insertion rule and the preset table are called
 * directly, while the widget is drawn in a headless window and driven with keys, clipboard and
 * mouse. The scene callback hands the fixture's string to the field in each frame it draws. A test
 * therefore sets that string before a frame and reads the outcome after one. Typing helpers need
 * the field to be active first, and the picker is found by its position beside the field.
 */
#include "interfaccia/campo_simbolo.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <string>

#include "support/ui/driver.h"
#include "testo/utf8.h"

namespace {

using interfaccia::campo_simbolo;
using interfaccia::caratteri_inseribili;

// The room is three minus what stays after the selection is replaced. For {3, 1, 2, 1} two
// characters stay, so one of the two new ones fits. For {5, 1, 1, 0} four stay, already over the
// limit: the answer must be 0, where a bare unsigned 3 - 4 would wrap to a huge number.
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
  ASSERT_EQ(interfaccia::SIMBOLI_PREDEFINITI.size(), 14u);
  EXPECT_TRUE(interfaccia::SIMBOLI_PREDEFINITI[0].empty());
  EXPECT_EQ(interfaccia::simbolo_mostrato(""), "\u25CF");
  EXPECT_EQ(interfaccia::SIMBOLI_PREDEFINITI[2], "\U0001F3E0");
  EXPECT_EQ(interfaccia::SIMBOLI_PREDEFINITI[13], "\u2714");
  // Starts at 1 because entry 0 is the empty symbol, which would count zero characters.
  for (std::size_t i = 1; i < interfaccia::SIMBOLI_PREDEFINITI.size(); ++i)
    EXPECT_EQ(testo::conta_caratteri(interfaccia::SIMBOLI_PREDEFINITI[i]), 1u) << i;
}

// The field alone in a window, through the headless driver with the real fonts.
class CampoSimboloUi : public ::testing::Test {
 protected:
  void SetUp() override {
    d_.scena([this] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(400, 300));
      ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
      if (campo_simbolo(testo_, "simbolo_lavoro")) ++cambi_;
      ImGui::End();
    });
    // One frame is drawn here so that the driver has elements to look up before the test's first
    // click.
    d_.frame();
  }

  // Gives back a copy, so the caller may go on using it while later frames are drawn.
  std::optional<test_ui::ElementoVisto> elemento(std::string_view etichetta) {
    for (const auto& e : d_.elementi())
      if (e.etichetta == etichetta) return e;
    return std::nullopt;
  }
  void attiva_campo() {
    auto campo = elemento("##campo_simbolo_lavoro");
    ASSERT_TRUE(campo) << d_.descrivi();
    d_.clic(campo->centro());
    // The click leaves the caret wherever it hit the text; End moves it last, so what follows is
    // appended.
    premi(ImGuiKey_End);
  }
  void premi(ImGuiKey k) {
    d_.tasto(k);
    d_.frames(2);
  }
  void digita(const char* utf8) {
    d_.scrivi(utf8);
    d_.frame();
  }
  // Characters typed one per frame, as a person types them.
  void digita_lento(const char* utf8) {
    for (const char* p = utf8; *p;) {
      // Steps over UTF-8 continuation bytes (10xxxxxx), so a character is never split between
      // frames: the four bytes F0 9F 8F A0 would go in as one.
      const char* q = p + 1;
      while (*q && (static_cast<unsigned char>(*q) & 0xC0) == 0x80) ++q;
      digita(std::string(p, q).c_str());
      p = q;
    }
  }
  void incolla(const char* utf8) {
    // ImGui's clipboard functions work on the current context, so the driver's own must be current
    // first.
    ImGui::SetCurrentContext(d_.contesto());
    ImGui::SetClipboardText(utf8);
    d_.modificatori(true);
    d_.tasto(ImGuiKey_V);
    d_.frame();
    // Released only after a frame has seen the shortcut, and before any later typing.
    d_.modificatori(false);
    d_.frame();
  }
  void esci() {
    premi(ImGuiKey_Enter);
    d_.frame();
  }
  void apri_scelta() {
    // The picker has no label: it is the widget right of the field.
    auto campo = elemento("##campo_simbolo_lavoro");
    ASSERT_TRUE(campo) << d_.descrivi();
    std::optional<test_ui::ElementoVisto> combo;
    // Takes the first element at or beyond the field's right edge; the window name keeps out
    // elements of other windows.
    for (const auto& e : d_.elementi())
      if (e.finestra == "prova" && e.min.x >= campo->max.x && !combo) combo = e;
    ASSERT_TRUE(combo) << d_.descrivi();
    EXPECT_FLOAT_EQ(combo->max.x - combo->min.x, 24.0f);
    d_.clic(combo->centro());
  }

  test_ui::Driver d_;
  std::string testo_;
  // Counts the calls in which the field reported a change.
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

// All four characters wait in one frame's input, so the limit must hold within a frame and not
// just between frames.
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
  // Set before the field is activated, so that editing starts from it: one character is there and
  // two of the three pasted ones fit.
  testo_ = "A";
  attiva_campo();
  incolla("XYZ");
  EXPECT_EQ(testo_, "AXY");
}

// The limit counts characters, not bytes: the emoji with "AB" takes six bytes but only three
// places.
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
  // The blank typed after A must be gone from the edited text too, or this would give "A B".
  digita("B");
  EXPECT_EQ(testo_, "AB");
  esci();
  EXPECT_EQ(testo_, "AB");
}

// A text over the limit is never cut by itself; it only refuses additions. Five characters refuse
// F, four still do, and at two there is room for just the X of "XY".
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
  d_.frame();
  apri_scelta();
  // Fourteen entries at size 16, the empty one shown as a dot.
  auto punto = d_.trova_testo("\u25CF");
  ASSERT_TRUE(punto) << d_.descrivi();
  EXPECT_FLOAT_EQ(punto->dimensione, 16.0f);
  for (std::string_view s : interfaccia::SIMBOLI_PREDEFINITI) {
    // The empty entry has no text to look for; its dot was checked above.
    if (!s.empty()) {
      EXPECT_TRUE(d_.trova_testo(s)) << s;
    }
  }
  ASSERT_TRUE(d_.clicca("\U0001F3E0"));
  EXPECT_EQ(testo_, "\U0001F3E0");
  d_.frame();
  EXPECT_FALSE(d_.trova_testo("\u25CF"));  // the popup closed
  apri_scelta();
  ASSERT_TRUE(d_.clicca("\u25CF"));
  EXPECT_EQ(testo_, "");
}

TEST_F(CampoSimboloUi, SuggerimentoDelVuoto) {
  apri_scelta();
  auto punto = d_.posizione_di("\u25CF");
  ASSERT_TRUE(punto);
  d_.muovi_mouse(*punto);
  d_.frames(3);
  EXPECT_TRUE(d_.trova_testo("Nessun simbolo (punto bianco)")) << d_.descrivi();
  EXPECT_FALSE(d_.trova_testo("Testo libero (max 3 caratteri), es. \u00ABA\u00BB, \u00ABC4\u00BB, \u00ABEV\u00BB"));
  auto campo = elemento("##campo_simbolo_lavoro");
  ASSERT_TRUE(campo);
  // The open popup would keep the field beneath from counting as hovered, so it has to go before
  // the second tooltip can show.
  d_.clic(ImVec2(350, 280));  // closes the picker
  d_.muovi_mouse(campo->centro());
  d_.frames(3);
  EXPECT_TRUE(d_.trova_testo("Testo libero (max 3 caratteri), es. \u00ABA\u00BB, \u00ABC4\u00BB, \u00ABEV\u00BB")) << d_.descrivi();
}

}  // namespace
