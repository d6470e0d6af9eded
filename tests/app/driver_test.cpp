// The headless UI driver itself: what later UI tests rely on.
#include <gtest/gtest.h>
#include <imgui.h>
#include <misc/cpp/imgui_stdlib.h>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "support/ui/driver.h"

using namespace interfaccia;

namespace {
// Drives ImGui scenes without a real window and checks what the driver reports about them. A test
// hands scena() a callback that builds the windows, runs frame(), then queries the elements,
// texts, rectangles or pixels seen. The callbacks capture the test's locals by reference, so a
// counter or flag carries state both ways between scene and test. Windows have a fixed place and
// size, which lets the tests use literal coordinates.
void finestra_di_prova(const char* nome, ImVec2 pos, const std::function<void()>& corpo) {
  ImGui::SetNextWindowPos(pos);
  ImGui::SetNextWindowSize(ImVec2(400, 300));
  ImGui::Begin(nome, nullptr, ImGuiWindowFlags_NoDecoration);
  corpo();
  ImGui::End();
}
}  // namespace

TEST(Driver, CliccaPerTestoIBottoniDelToolkitEQuelliPropri) {
  test_ui::Driver d;
  int toolkit = 0, propri = 0, altri = 0;
  d.scena([&] {
    finestra_di_prova("A", ImVec2(0, 0), [&] {
      // ImGui takes the ID from the whole label but shows only what precedes "##", so both windows
      // can hold a visible "Annulla".
      if (ImGui::Button("Annulla##a")) ++toolkit;
      if (bottone_scuro("Salva").mostra().cliccato) ++propri;
    });
    finestra_di_prova("B", ImVec2(500, 0), [&] {
      if (ImGui::Button("Annulla##b")) ++altri;
    });
  });
  d.frame();
  // With no window named, the match expected is the one in A, which is submitted first.
  auto e = d.trova_elemento("Annulla");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->etichetta, "Annulla##a");
  EXPECT_EQ(e->finestra, "A");
  ASSERT_TRUE(d.trova_elemento("Annulla", "B"));
  EXPECT_GE(d.trova_elemento("Annulla", "B")->min.x, 500.0f);
  EXPECT_TRUE(d.clicca("Annulla"));
  EXPECT_TRUE(d.clicca("Salva"));
  EXPECT_EQ(toolkit, 1);
  EXPECT_EQ(propri, 1);
  EXPECT_EQ(altri, 0);
  // Clicking by position reaches B's button, which the search by text alone passes over in favour
  // of A's.
  d.clic(d.trova_elemento("Annulla", "B")->centro());
  EXPECT_EQ(altri, 1);
  EXPECT_FALSE(d.clicca("Inesistente"));
}

TEST(Driver, TestiConPosizioneColoreEVisibilita) {
  test_ui::Driver d;
  d.scena([&] {
    finestra_di_prova("A", ImVec2(10, 20), [&] {
      etichetta(testo_karla("Lavori (3)", ruolo::INTESTAZIONE, ROSSO_ACCENTO));
      ImGui::SetCursorPosY(1000);  // beyond the window: clipped
      etichetta(testo_karla("Nascosto", ruolo::CLIENTE_RIGA, NERO));
    });
  });
  d.frame();
  auto t = d.trova_testo("Lavori (3)");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->colore, ROSSO_ACCENTO);
  EXPECT_FLOAT_EQ(t->dimensione, 12.0f);
  EXPECT_EQ(t->finestra, "A");
  EXPECT_TRUE(t->visibile());
  // The text starts at the window's corner plus 18 pixels of padding: 10 + 18 = 28 across, 20 + 18
  // = 38 down.
  EXPECT_FLOAT_EQ(t->pos.x, 10 + 18);
  EXPECT_FLOAT_EQ(t->pos.y, 20 + 18);
  // The second argument accepts a partial match; without it "Lavori" does not find "Lavori (3)".
  EXPECT_TRUE(d.trova_testo("Lavori", true));
  EXPECT_FALSE(d.trova_testo("Lavori"));
  // A text painted away from view is not drawn at all or is reported clipped.
  if (auto n = d.trova_testo("Nascosto")) {
    EXPECT_FALSE(n->visibile());
  }
  // Red glyph pixels over the white window where the text is.
  bool rosso = false;
  for (float x = t->pos.x; x < t->pos.x + t->dimensione_area.x && !rosso; x += 0.5f)
    for (float y = t->pos.y; y < t->pos.y + t->dimensione_area.y && !rosso; y += 0.5f) {
      const ImVec4 c = ImGui::ColorConvertU32ToFloat4(d.colore_in(ImVec2(x, y)));
      // Loose thresholds, because antialiased edges blend the red with white; pure white still
      // fails on green and blue.
      rosso = c.x > 0.6f && c.y < 0.45f && c.z < 0.45f;
    }
  EXPECT_TRUE(rosso);
}

TEST(Driver, ScritturaTastiEAppunti) {
  test_ui::Driver d;
  std::string testo;
  int invio = 0;
  d.scena([&] {
    finestra_di_prova("A", ImVec2(0, 0), [&] {
      ImGui::InputText("##campo", &testo);
      // With repeat off, a key held over several frames counts once.
      if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false)) ++invio;
    });
  });
  d.frame();
  // The click gives the field keyboard focus, without which the typed text would not reach it.
  d.clic(ImVec2(100, 30));
  d.scrivi("Via Cantonale è");
  d.frame();
  EXPECT_EQ(testo, "Via Cantonale è");
  // Select all, copy: the headless clipboard gets it; paste doubles it.
  d.modificatori(true);
  d.tasto(ImGuiKey_A);
  d.frame();
  d.tasto(ImGuiKey_C);
  d.frame();
  d.modificatori(false);
  EXPECT_EQ(d.servizi().appunti, "Via Cantonale è");
  // End drops the selection left by select-all, so the paste appends instead of replacing the
  // text.
  d.tasto(ImGuiKey_End);
  d.frame();
  d.modificatori(true);
  d.tasto(ImGuiKey_V);
  d.frame();
  d.modificatori(false);
  EXPECT_EQ(testo, "Via Cantonale èVia Cantonale è");
  d.tasto(ImGuiKey_Enter);
  d.frame();
  d.frame();
  EXPECT_EQ(invio, 1) << "a key press lasts one frame";
}

TEST(Driver, FinestreETrascinamento) {
  test_ui::Driver d;
  bool seconda = false;
  float valore = 0;
  d.scena([&] {
    finestra_di_prova("Prima", ImVec2(0, 0), [&] { ImGui::SliderFloat("##v", &valore, 0, 100); });
    if (seconda) finestra_di_prova("Seconda", ImVec2(600, 0), [] {});
  });
  d.frame();
  EXPECT_TRUE(d.finestra_visibile("Prima"));
  EXPECT_FALSE(d.finestra_visibile("Seconda"));
  // The scene reads this flag at each run, so the second window first exists in the next frame.
  seconda = true;
  d.frame();
  ASSERT_TRUE(d.finestra_visibile("Seconda"));
  EXPECT_TRUE(d.finestre().back().in_primo_piano);
  // Drag the slider's grab from its left end to its right end.
  const ImVec2 a(18 + 5, 18 + 13), b(18 + 380, 18 + 13);
  d.trascina(a, b);
  // Half the range is enough, so the check does not depend on the grab's exact width.
  EXPECT_GT(valore, 50.0f);
}

TEST(Driver, TextureDeiServiziECampionamento) {
  test_ui::Driver d;
  std::vector<std::uint8_t> px(4 * 4 * 4, 0);
  for (int i = 0; i < 16; ++i) {
    px[static_cast<std::size_t>(i) * 4 + 0] = 10;
    px[static_cast<std::size_t>(i) * 4 + 1] = 200;
    px[static_cast<std::size_t>(i) * 4 + 2] = 30;
    px[static_cast<std::size_t>(i) * 4 + 3] = 255;
  }
  piattaforma::TexturePtr t = d.servizi().crea_texture("anteprima:/x.jpg", 4, 4, px.data());
  EXPECT_EQ(d.servizi().texture_vive(), std::vector<std::string>{"anteprima:/x.jpg"});
  d.scena([&] {
    finestra_di_prova("A", ImVec2(0, 0), [&] { ImGui::Image(t->id(), ImVec2(40, 40)); });
  });
  d.frame();
  // The centre of the 40-pixel image; the texture is one flat colour, so enlarging it from 4
  // pixels leaves the value exact.
  EXPECT_EQ(d.colore_in(ImVec2(18 + 20, 18 + 20)), IM_COL32(10, 200, 30, 255));
  // The old scene dereferences t, so it must be replaced before the handle is reset.
  d.scena({});
  d.frame();
  t.reset();
  EXPECT_TRUE(d.servizi().texture_vive().empty()) << "freed with its handle";
}

TEST(Driver, RettangoliPieni) {
  test_ui::Driver d;
  d.scena([&] {
    finestra_di_prova("A", ImVec2(0, 0), [&] {
      // Draw-list coordinates are screen ones; they equal window ones here because A sits at the
      // origin.
      ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(50, 60), ImVec2(80, 75), IM_COL32(207, 46, 46, 255));
    });
  });
  d.frame();
  bool trovato = false;
  for (const test_ui::Rettangolo& r : d.rettangoli())
    if (r.colore == IM_COL32(207, 46, 46, 255)) {
      trovato = true;
      EXPECT_EQ(r.min.x, 50);
      EXPECT_EQ(r.min.y, 60);
      EXPECT_EQ(r.max.x, 80);
      EXPECT_EQ(r.max.y, 75);
      EXPECT_EQ(r.lista, "A");
    }
  // Without this flag the loop would pass when no rectangle has the colour.
  EXPECT_TRUE(trovato);
  // The window's own white fill is one too.
  bool finestra = false;
  for (const test_ui::Rettangolo& r : d.rettangoli()) finestra = finestra || (r.colore == BIANCO && r.contiene(ImVec2(200, 200)));
  EXPECT_TRUE(finestra);
}
