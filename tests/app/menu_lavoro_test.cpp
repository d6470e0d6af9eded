/*
 * Draws the job menu in a bare ImGui window through the test driver and checks the entries, their
 * style and the action that a click pushes. The scene set in SetUp opens the popup from a button
 * and passes the fixture's vector to the menu, so a test empties the vector, opens the popup,
 * clicks and then reads it.
 */
#include "interfaccia/menu_lavoro.h"

#include <gtest/gtest.h>

#include <vector>

#include "interfaccia/stile.h"
#include "support/ui/driver.h"

namespace {

struct Voce {
  const char* testo;
  interfaccia::AzioneUi::Tipo tipo;
};

class MenuLavoro : public ::testing::Test {
 protected:
  void SetUp() override {
    d.scena([this] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(400, 300));
      ImGui::Begin("prova");
      if (ImGui::Button("apri menu")) ImGui::OpenPopup("menu");
      if (ImGui::BeginPopup("menu")) {
        interfaccia::menu_lavoro(42, azioni);
        ImGui::EndPopup();
      }
      ImGui::End();
    });
    d.frame();
  }
  void apri() {
    // A failed assertion leaves this helper but not the test that called it, which stops at its
    // own next assertion.
    ASSERT_TRUE(d.clicca("apri menu"));
    d.frame();
  }

  test_ui::Driver d;
  std::vector<interfaccia::AzioneUi> azioni;
};

TEST_F(MenuLavoro, VociNellOrdineConEliminaInRosso) {
  apri();
  const char* ordine[] = {"Apri cartella", "Modifica…", "Sposta PIN", "Mostra sulla mappa",
                          "Elimina…"};
  // Starts above the window's top edge, so the first entry passes the comparison too.
  float y = -1;
  for (const char* t : ordine) {
    auto v = d.trova_testo(t);
    ASSERT_TRUE(v) << t << "\n" << d.descrivi();
    EXPECT_GT(v->pos.y, y) << t;
    y = v->pos.y;
    EXPECT_FLOAT_EQ(v->dimensione, 11.5f);
    EXPECT_FALSE(v->grassetto);
    EXPECT_FLOAT_EQ(v->spaziatura, 1.2f);
    EXPECT_EQ(v->colore, std::string(t) == "Elimina…" ? interfaccia::ROSSO_ACCENTO : interfaccia::NERO) << t;
  }
}

TEST_F(MenuLavoro, OgniVoceSpingeLaSuaAzioneEChiudeIlMenu) {
  const Voce voci[] = {
      {"Apri cartella", interfaccia::AzioneUi::ApriCartella},
      {"Modifica…", interfaccia::AzioneUi::Modifica},
      {"Sposta PIN", interfaccia::AzioneUi::SpostaPin},
      {"Mostra sulla mappa", interfaccia::AzioneUi::Seleziona},
      {"Elimina…", interfaccia::AzioneUi::ChiediEliminazione},
  };
  for (const Voce& v : voci) {
    // The vector outlives a turn of the loop; without this the size check would fail from the
    // second entry on.
    azioni.clear();
    apri();
    ASSERT_TRUE(d.clicca(v.testo)) << v.testo;
    ASSERT_EQ(azioni.size(), 1u) << v.testo;
    EXPECT_EQ(azioni[0].tipo, v.tipo) << v.testo;
    EXPECT_EQ(azioni[0].id, 42u);
    EXPECT_EQ(azioni[0].centra, v.tipo == interfaccia::AzioneUi::Seleziona);
    d.frame();
    EXPECT_FALSE(d.trova_testo(v.testo)) << v.testo << " still shown";
  }
}

}  // namespace
