#include "interfaccia/griglia.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "support/ui/driver.h"

using namespace app;
using namespace interfaccia;
using prova_app::UtenteProva;

namespace {

// The colour of pixel (x, y), sampled at its centre.
ImU32 pixel(const test_ui::Driver& d, float x, float y) { return d.colore_in(ImVec2(x + 0.5f, y + 0.5f)); }

// A 1-pixel vertical line at column x on row y: its colour there, other colours on both sides.
void linea_verticale_netta(const test_ui::Driver& d, float x, float y, ImU32 colore, const char* cosa) {
  EXPECT_EQ(pixel(d, x, y), colore) << cosa << " at x " << x;
  EXPECT_NE(pixel(d, x - 1, y), colore) << cosa << " at x " << x - 1;
  EXPECT_NE(pixel(d, x + 1, y), colore) << cosa << " at x " << x + 1;
}

void linea_orizzontale_netta(const test_ui::Driver& d, float x, float y, ImU32 colore, const char* cosa) {
  EXPECT_EQ(pixel(d, x, y), colore) << cosa << " at y " << y;
  EXPECT_NE(pixel(d, x, y - 1), colore) << cosa << " at y " << y - 1;
  EXPECT_NE(pixel(d, x, y + 1), colore) << cosa << " at y " << y + 1;
}

bool intero_esatto(float v) { return v == std::floor(v); }

// How many triangles of `colore` drawn in the window `lista` have a corner off the pixel
// grid (a line between pixels, or a fringe), and how many there are.
std::pair<int, int> triangoli_fuori_griglia(const test_ui::Driver& d, ImU32 colore, std::string_view lista) {
  int fuori = 0, tutti = 0;
  for (const test_ui::Triangolo& t : d.triangoli()) {
    if (t.lista != lista) continue;
    bool del_colore = false;
    for (const test_ui::Vertice& v : t.v) del_colore |= (v.colore | IM_COL32_A_MASK) == colore;
    if (!del_colore) continue;
    ++tutti;
    for (const test_ui::Vertice& v : t.v)
      if (!intero_esatto(v.pos.x) || !intero_esatto(v.pos.y)) {
        ++fuori;
        break;
      }
  }
  return {fuori, tutti};
}

}  // namespace

TEST(Griglia, RettangoliELineeSuPixelInteri) {
  test_ui::Driver d;
  const ImU32 rosso = rgb(200, 0, 0), blu = rgb(0, 0, 200);
  d.scena([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(300, 300));
    ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    contorno(dl, ImVec2(20.3f, 40.6f), ImVec2(60.4f, 80.5f), rosso);
    riempi(dl, ImVec2(100.4f, 40.2f), ImVec2(120.6f, 50.5f), blu);
    linea_orizzontale(dl, 150.0f, 250.0f, 60.5f, rosso);
    linea_verticale(dl, 200.7f, 100.0f, 200.0f, blu);
    ImGui::End();
  });
  d.frame();
  // The ring takes the outermost whole pixels: columns 20 and 59, rows 41 and 80.
  linea_verticale_netta(d, 20, 60, rosso, "left side");
  linea_verticale_netta(d, 59, 60, rosso, "right side");
  linea_orizzontale_netta(d, 40, 41, rosso, "top side");
  linea_orizzontale_netta(d, 40, 80, rosso, "bottom side");
  EXPECT_EQ(pixel(d, 40, 60), BIANCO);
  // The fill covers columns 100–120 and rows 40–50, and no pixel half.
  EXPECT_EQ(pixel(d, 100, 40), blu);
  EXPECT_EQ(pixel(d, 120, 50), blu);
  EXPECT_EQ(pixel(d, 99, 45), BIANCO);
  EXPECT_EQ(pixel(d, 121, 45), BIANCO);
  EXPECT_EQ(pixel(d, 110, 39), BIANCO);
  EXPECT_EQ(pixel(d, 110, 51), BIANCO);
  linea_orizzontale_netta(d, 200, 60, rosso, "horizontal line");
  linea_verticale_netta(d, 200, 150, blu, "vertical line");
}

TEST(Griglia, BottoniAXFrazionariaConBordiNetti) {
  test_ui::Driver d;
  d.scena([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 200));
    ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorScreenPos(ImVec2(40.4f, 50.3f));
    // A text of fractional width first, so that the buttons after it start off the grid.
    etichetta(testo_karla("Risultati", ruolo::DIDASCALIA, GRIGIO));
    ImGui::SameLine();
    bottone_testo("Annulla");
    ImGui::SameLine();
    bottone_scuro("Elimina").mostra();
    ImGui::SameLine();
    bottone_testo("Impostazioni");
    ImGui::End();
  });
  d.frames(2);
  for (const char* nome : {"Annulla", "Elimina", "Impostazioni"}) {
    SCOPED_TRACE(nome);
    auto e = d.trova_elemento(nome);
    ASSERT_TRUE(e);
    EXPECT_TRUE(intero_esatto(e->min.x) && intero_esatto(e->min.y) && intero_esatto(e->max.x) &&
                intero_esatto(e->max.y))
        << e->min.x << "," << e->min.y << " " << e->max.x << "," << e->max.y;
    const bool scuro = std::string(nome) == "Elimina";
    const ImU32 bordo = scuro ? NERO : GRIGIO_CHIARO;
    const float y = std::floor((e->min.y + e->max.y) * 0.5f);
    // Left and right borders are one column each, with the white window outside and the
    // button's own fill inside.
    EXPECT_EQ(pixel(d, e->min.x, y), bordo);
    EXPECT_EQ(pixel(d, e->min.x - 1, y), BIANCO);
    EXPECT_EQ(pixel(d, e->max.x - 1, y), bordo);
    EXPECT_EQ(pixel(d, e->max.x, y), BIANCO);
    if (!scuro) {
      EXPECT_EQ(pixel(d, e->min.x + 1, y), BIANCO);
      EXPECT_EQ(pixel(d, e->max.x - 2, y), BIANCO);
    } else {
      EXPECT_EQ(pixel(d, e->max.x - 2, y), NERO);
    }
    const float x = e->min.x + 3;
    EXPECT_EQ(pixel(d, x, e->min.y), bordo);
    EXPECT_EQ(pixel(d, x, e->min.y - 1), BIANCO);
    EXPECT_EQ(pixel(d, x, e->max.y - 1), bordo);
    EXPECT_EQ(pixel(d, x, e->max.y), BIANCO);
  }
}

namespace {

class FinestraGriglia : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = d_.nuova_app();
    app_->impostazioni_aperte = false;
    model::Categoria c;
    c.id = 1;
    c.nome = "Preventivo";
    c.colore = {30, 90, 200};
    app_->archivio.categorie = {c};
    model::Lavoro l;
    l.id = 1;
    l.nome = "Casa Rossi";
    l.categoria = 1;
    l.lat = 46.0;
    l.lon = 8.9;
    app_->archivio.lavori = {l};
    d_.frames(2);
    // The map starts below the top bar's separator row, looked for where the top bar has no
    // widget (a letter's edge may happen to be of the same grey).
    for (float y = 0; y < 200; ++y)
      if (pixel(d_, 600, y) == GRIGIO_CHIARO) {
        cima_mappa_ = y + 1;
        break;
      }
    ASSERT_GT(cima_mappa_, 0);
  }
  UtenteProva utente_;
  test_ui::Driver d_;
  std::unique_ptr<Applicazione> app_;
  float cima_mappa_ = 0;
};

}  // namespace

TEST_F(FinestraGriglia, SeparatoriDelPannelloLateraleUnaRigaSola) {
  // In the panel's right margin, where no text is drawn: every separator is one row of grey
  // between white rows.
  const float x = 1280 - 24;
  int separatori = 0;
  for (float y = cima_mappa_; y < 819; ++y) {
    const ImU32 c = pixel(d_, x, y);
    if (c == BIANCO) continue;
    EXPECT_EQ(c, GRIGIO_CHIARO) << "y " << y;
    EXPECT_EQ(pixel(d_, x, y + 1), BIANCO) << "y " << y + 1;
    ++separatori;
  }
  EXPECT_EQ(separatori, 3);
  const auto [fuori, tutti] = triangoli_fuori_griglia(d_, GRIGIO_CHIARO, "##pannello_laterale");
  EXPECT_GT(tutti, 0);
  EXPECT_EQ(fuori, 0);
  // The panel's edge: one column of grey from the top bar down.
  for (float y : {cima_mappa_ + 5, 400.0f, 810.0f}) linea_verticale_netta(d_, 990, y, GRIGIO_CHIARO, "edge");
}

TEST_F(FinestraGriglia, BordiDeiBottoniZoomEPiuCentrato) {
  // The zoom-in square: 32 wide, 14 from the map's right and top edges.
  const float x0 = 990 - 46, y0 = cima_mappa_ + 14, x1 = 990 - 14, y1 = cima_mappa_ + 46;
  const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
  auto bordi = [&](ImU32 colore) {
    linea_verticale_netta(d_, x0, y0 + 6, colore, "left");
    linea_verticale_netta(d_, x1 - 1, y0 + 6, colore, "right");
    linea_orizzontale_netta(d_, x0 + 4, y0, colore, "top");
    linea_orizzontale_netta(d_, x0 + 4, y1 - 1, colore, "bottom");
  };
  bordi(GRIGIO_CHIARO);
  // The "+" is centred: its strokes cover the two rows (columns) around the centre alike.
  EXPECT_NE(pixel(d_, cx + 4, cy - 1), BIANCO);
  EXPECT_EQ(pixel(d_, cx + 4, cy - 1), pixel(d_, cx + 4, cy));
  EXPECT_EQ(pixel(d_, cx + 4, cy - 2), pixel(d_, cx + 4, cy + 1));
  EXPECT_NE(pixel(d_, cx - 1, cy + 4), BIANCO);
  EXPECT_EQ(pixel(d_, cx - 1, cy + 4), pixel(d_, cx, cy + 4));
  EXPECT_EQ(pixel(d_, cx - 2, cy + 4), pixel(d_, cx + 1, cy + 4));
  d_.muovi_mouse(ImVec2(cx + 8, cy + 8));
  d_.frames(2);
  bordi(NERO);
}

TEST_F(FinestraGriglia, QuadratoDiUnaCategoriaNascostaUnAnelloDiUnPixel) {
  ASSERT_TRUE(d_.clicca("Preventivo  \xC2\xB7  1"));
  d_.muovi_mouse(ImVec2(400, 400));
  d_.frames(2);
  ASSERT_EQ(app_->categorie_nascoste.count(1), 1u);
  auto e = d_.trova_elemento("Preventivo  \xC2\xB7  1");
  ASSERT_TRUE(e);
  const ImU32 rosso = rgb(30, 90, 200);
  const float x0 = intero(e->min.x), mezzo = (e->min.y + e->max.y) * 0.5f;
  const float y0 = intero(mezzo - 4.0f), y1 = intero(mezzo + 4.0f);
  linea_verticale_netta(d_, x0, y0 + 3, rosso, "left");
  linea_verticale_netta(d_, x0 + 7, y0 + 3, rosso, "right");
  linea_orizzontale_netta(d_, x0 + 3, y0, rosso, "top");
  linea_orizzontale_netta(d_, x0 + 3, y1 - 1, rosso, "bottom");
  EXPECT_EQ(pixel(d_, x0 + 3, y0 + 3), BIANCO);
  const auto [fuori, tutti] = triangoli_fuori_griglia(d_, rosso, "##pannello_laterale");
  EXPECT_GT(tutti, 0);
  EXPECT_EQ(fuori, 0);
}

TEST_F(FinestraGriglia, ComandiDellaBarraSuPixelInteri) {
  // The background combo, the labels switch and the settings button, placed from the right
  // after texts of fractional width.
  const test_ui::ElementoVisto* combo = nullptr;
  for (const auto& e : d_.elementi())
    if (e.finestra == "##pannello_superiore" && e.max.x - e.min.x == 210.0f) combo = &e;
  ASSERT_TRUE(combo);
  auto casella = d_.trova_elemento("Etichette");
  auto impostazioni = d_.trova_elemento("Impostazioni");
  ASSERT_TRUE(casella && impostazioni);
  const test_ui::ElementoVisto* tutti[] = {combo, &*casella, &*impostazioni};
  for (const test_ui::ElementoVisto* e : tutti) {
    SCOPED_TRACE(e->etichetta);
    EXPECT_TRUE(intero_esatto(e->min.x) && intero_esatto(e->min.y)) << e->min.x << "," << e->min.y;
    const float y = std::floor((e->min.y + e->max.y) * 0.5f);
    linea_verticale_netta(d_, e->min.x, y, GRIGIO_CHIARO, "left border");
    EXPECT_EQ(pixel(d_, e->min.x - 1, y), BIANCO);
  }
}
