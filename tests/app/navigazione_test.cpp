// Keyboard navigation through the controls of a window, as the program's frames run it.
#include "piattaforma/navigazione.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "support/ui/driver.h"

namespace {

// A window with a button, a checkbox, a text field, a disabled button and two more.
class Navigazione : public ::testing::Test {
 protected:
  // The scene captures the fixture, so clicks add up in its counters over all the frames of a
  // test.
  void SetUp() override {
    d_.scena([this] {
      piattaforma::navigazione_da_tastiera();
      ImGui::SetNextWindowPos(ImVec2(20, 20));
      ImGui::SetNextWindowSize(ImVec2(400, 400));
      ImGui::Begin("Prova", nullptr, ImGuiWindowFlags_NoSavedSettings);
      if (interfaccia::bottone(interfaccia::testo_karla("Primo", interfaccia::ruolo::BOTTONE, 0xFF050505))
              .mostra()
              .cliccato)
        ++primo_;
      ImGui::Checkbox("Spunta", &spunta_);
      ImGui::InputText("##campo", campo_, sizeof campo_);
      interfaccia::Bottone spento =
          interfaccia::bottone(interfaccia::testo_karla("Spento", interfaccia::ruolo::BOTTONE, 0xFF050505));
      // It sits between the text field and "Ultimo", so the Tab order has to step over it.
      spento.abilitato = false;
      spento.mostra();
      if (interfaccia::bottone(interfaccia::testo_karla("Ultimo", interfaccia::ruolo::BOTTONE, 0xFF050505))
              .mostra()
              .cliccato)
        ++ultimo_;
      ImGui::End();
    });
    d_.frames(2);
  }
  // The label of the control that has the keyboard focus.
  std::string fuoco() const {
    // ImGui's own id of the focused item, 0 when nothing has the focus.
    const ImGuiID id = d_.contesto()->NavId;
    if (id == 0) return "(none)";
    // The text shown wins over the label. The text field shows none while empty, so it is known by
    // its label "##campo".
    for (const auto& e : d_.elementi())
      if (e.id == id && !e.etichetta.empty()) return e.testo().empty() ? e.etichetta : e.testo();
    return "? " + std::to_string(id);
  }
  // The modifier goes down before the key and comes up after the three frames, so Shift still
  // holds while the key is handled.
  void premi(ImGuiKey k, bool shift = false) {
    d_.modificatori(false, shift);
    d_.tasto(k);
    d_.frames(3);
    d_.modificatori(false, false);
  }

  prova_app::UtenteProva utente_;
  test_ui::Driver d_;
  int primo_ = 0, ultimo_ = 0;
  bool spunta_ = false;
  char campo_[32] = "";
};

}  // namespace

TEST_F(Navigazione, TabPassaPerOgniControlloEShiftTabTorna) {
  // The first Tab starts from no focus at all; the fifth wraps from "Ultimo" to "Primo".
  const std::vector<std::string> avanti = {"Primo", "Spunta", "##campo", "Ultimo", "Primo"};
  for (const std::string& atteso : avanti) {
    premi(ImGuiKey_Tab);
    EXPECT_EQ(fuoco(), atteso);
  }
  // The focus is on "Primo" here, so the first Shift+Tab wraps backwards to "Ultimo".
  const std::vector<std::string> indietro = {"Ultimo", "##campo", "Spunta", "Primo"};
  for (const std::string& atteso : indietro) {
    premi(ImGuiKey_Tab, true);
    EXPECT_EQ(fuoco(), atteso);
  }
  EXPECT_EQ(primo_ + ultimo_, 0) << "moving the focus activates nothing";
  EXPECT_FALSE(spunta_);
}

TEST_F(Navigazione, SpazioEInvioAttivanoIlControlloConIlFuoco) {
  premi(ImGuiKey_Tab);
  ASSERT_EQ(fuoco(), "Primo");
  // The counter goes to 1 here and to 2 with Enter: one activation a press, although each press
  // spans three frames.
  premi(ImGuiKey_Space);
  EXPECT_EQ(primo_, 1);
  premi(ImGuiKey_Enter);
  EXPECT_EQ(primo_, 2);
  premi(ImGuiKey_Tab);
  ASSERT_EQ(fuoco(), "Spunta");
  premi(ImGuiKey_Space);
  EXPECT_TRUE(spunta_);
  premi(ImGuiKey_Enter);
  EXPECT_FALSE(spunta_);
}

TEST_F(Navigazione, LAnelloDelFuocoSiVedeDopoTab) {
  // Looks first for a drawn rectangle in the highlight colour that covers the point, then falls
  // back to the colour found there, compared without its alpha byte.
  auto anello = [&] {
    const auto b = d_.trova_elemento("Primo");
    if (!b) return false;
    const ImU32 rosso = ImGui::GetColorU32(ImGuiCol_NavHighlight);
    // A ring just outside the button's left edge, at its middle.
    const ImVec2 p(b->min.x - 2.0f, (b->min.y + b->max.y) * 0.5f);
    for (const auto& r : d_.rettangoli())
      if (r.colore == rosso && r.min.x <= p.x && p.x <= r.max.x && r.min.y <= p.y && p.y <= r.max.y) return true;
    return (d_.colore_in(p) & 0x00FFFFFFu) == (rosso & 0x00FFFFFFu);
  };
  // Without this the later check could pass on a ring that Tab did not cause.
  EXPECT_FALSE(anello());
  premi(ImGuiKey_Tab);
  ASSERT_EQ(fuoco(), "Primo");
  EXPECT_TRUE(anello()) << d_.descrivi();
  // A click elsewhere puts the ring away.
  d_.clic(ImVec2(300, 350));
  d_.frames(2);
  EXPECT_FALSE(anello());
}
