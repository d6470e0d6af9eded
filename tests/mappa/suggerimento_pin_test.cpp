/*
 * Checks the text shown when pointing at a PIN and the map's context menu, by drawing them in a
 * headless window and reading back texts, triangles, clipboard and queued actions. The fixture
 * registers one scene that reads its members anew on each frame, so a test changes the members,
 * runs some frames and then inspects the result. The menu flag chooses which of the two is drawn.
 * Positions appear with five decimals in the menu but are copied with six.
 */
#include "mappa/suggerimento_pin.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/ui/driver.h"

namespace {

using mappa_widget::Posizione;

// Latitude comes first, decimals are fixed and rounded, and trailing zeros stay. A tiny negative
// value keeps its sign even when it rounds to zero.
TEST(TestoPosizione, DecimaliArrotondatiESegno) {
  struct Caso {
    Posizione p;
    int decimali;
    const char* atteso;
  };
  const Caso casi[] = {
      {{46.123456789, 8.9}, 5, "46.12346, 8.90000"},
      {{46.123456789, 8.9}, 6, "46.123457, 8.900000"},
      {{46.3, 8.88}, 5, "46.30000, 8.88000"},
      {{46.3, 8.88}, 6, "46.300000, 8.880000"},
      {{-33.8688197, -151.2092956}, 5, "-33.86882, -151.20930"},
      {{-33.8688197, -151.2092956}, 6, "-33.868820, -151.209296"},
      {{-0.000001, 0.0}, 5, "-0.00000, 0.00000"},
  };
  for (const auto& c : casi) EXPECT_EQ(mappa::testo_posizione(c.p, c.decimali), c.atteso);
}

const std::string SUGGERIMENTO_TASTI = "Clic: apri cartella \xC2\xB7 Tasto destro: opzioni";
// Prefix of the folder line. The tests look up prefix and path joined, so both must be drawn as a
// single text.
const std::string CARTELLA = "\xF0\x9F\x93\x81\xC2\xA0";

// Starts with a job that has only number, name and category; each test fills in what it needs
// before drawing.
class Suggerimento : public ::testing::Test {
 protected:
  Suggerimento() {
    archivio.categorie = {{1, "Progetto", {207, 46, 46}, ""}, {2, "Cantiere", {255, 255, 0}, "C"}};
    lavoro.id = 5;
    // The blanks around the number must be trimmed: the title reads 12, not " 12 ".
    lavoro.numero = " 12 ";
    lavoro.nome = "Casa";
    lavoro.categoria = 2;
    d.scena([this] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      // An auto-resizing window takes its size from the content of the frame before, so the tests
      // draw at least two frames before reading the layout.
      ImGui::Begin("prova", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
      // Read inside the window so that separatori() looks for the colour in force while the
      // separators are drawn.
      colore_separatore = ImGui::GetColorU32(ImGuiCol_Separator);
      if (menu) {
        mappa::menu_mappa(posizione_menu, azioni, d.servizi());
      } else {
        mappa::suggerimento_pin("/archivio", lavoro, anteprima, archivio);
      }
      ImGui::End();
    });
  }
  // Texts of the frame, top to bottom.
  std::vector<std::string> testi() const {
    std::vector<std::string> v;
    for (const auto& t : d.testi()) v.push_back(t.testo);
    return v;
  }
  // Separator lines: thin horizontal strips in the separator colour between the title and
  // the hint line (the window's own border lies outside), one per distinct row.
  int separatori() const {
    // Without a title or hint there is no range to search; -1 keeps that case apart from a true
    // count of zero.
    const auto titolo = d.trova_testi("Casa", true);
    const auto fine = d.trova_testo(SUGGERIMENTO_TASTI);
    if (titolo.empty() || !fine) return -1;
    std::vector<int> righe;
    for (const auto& t : d.triangoli()) {
      // One matching vertex is enough, since anti-aliased edges can give the other vertices of a
      // triangle a different alpha.
      if (std::none_of(std::begin(t.v), std::end(t.v),
                       [&](const test_ui::Vertice& v) { return v.colore == colore_separatore; }))
        continue;
      float y0 = t.v[0].pos.y, y1 = y0;
      for (const auto& v : t.v) {
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
      }
      // Drops shapes taller than 3.5 pixels and those not strictly between the title's and the
      // hint's positions.
      if (y1 - y0 > 3.5f || y0 <= titolo[0].pos.y || y1 >= fine->pos.y) continue;
      // A line is made of several triangles; rounding their top edge to a whole pixel counts them
      // as one row.
      const int r = static_cast<int>(std::lround(y0));
      if (std::find(righe.begin(), righe.end(), r) == righe.end()) righe.push_back(r);
    }
    return static_cast<int>(righe.size());
  }

  test_ui::Driver d;
  model::Archivio archivio;
  model::Lavoro lavoro;
  // Optional callback for the preview line, left empty unless a test sets it.
  mappa::RigaAnteprima anteprima;
  bool menu = false;
  ImU32 colore_separatore = 0;
  // Point the menu was opened on; while empty, the menu draws no entries.
  std::optional<Posizione> posizione_menu;
  // The menu appends here and the scene never clears it, so entries pile up across frames.
  std::vector<interfaccia::AzioneUi> azioni;
};


// Empty client, address, folder and note leave no blank rows, and a single separator remains.
TEST_F(Suggerimento, SoloTitoloCategoriaESuggerimentoQuandoIlRestoEVuoto) {
  d.frames(2);
  EXPECT_EQ(testi(), (std::vector<std::string>{"12 \xE2\x80\x93 Casa", "Cantiere", SUGGERIMENTO_TASTI}));
  const auto titolo = d.trova_testo("12 \xE2\x80\x93 Casa");
  ASSERT_TRUE(titolo);
  EXPECT_FLOAT_EQ(titolo->dimensione, 13.0f);
  EXPECT_TRUE(titolo->grassetto);
  EXPECT_FLOAT_EQ(titolo->spaziatura, 1.0f);
  const auto chip = d.trova_testo("Cantiere");
  ASSERT_TRUE(chip);
  EXPECT_FLOAT_EQ(chip->dimensione, 11.0f);
  EXPECT_FLOAT_EQ(chip->spaziatura, 1.2f);
  EXPECT_FALSE(chip->grassetto);
  const auto suggerimento = d.trova_testo(SUGGERIMENTO_TASTI);
  ASSERT_TRUE(suggerimento);
  EXPECT_FLOAT_EQ(suggerimento->dimensione, 9.5f);
  EXPECT_EQ(suggerimento->colore, IM_COL32(136, 136, 136, 255));
  EXPECT_EQ(separatori(), 1);
  // The chip's square is the category's colour, 8 x 8, left of the name.
  bool quadrato = false;
  // Looks for a triangle in the category's yellow that starts left of the chip's name.
  for (const auto& t : d.triangoli()) {
    if (t.v[0].colore == IM_COL32(255, 255, 0, 255) && t.v[0].pos.x < chip->pos.x) quadrato = true;
  }
  EXPECT_TRUE(quadrato);
}

// The optional lines have a fixed order, with the category between address and folder, and bring a
// second separator.
TEST_F(Suggerimento, TutteLeRigheNellOrdine) {
  lavoro.cliente = "Rossi SA";
  lavoro.indirizzo = "Via Cantonale 1";
  lavoro.cartella = "   ";  // blanks still show the folder line
  lavoro.note = "Portone sul retro";
  int anteprime = 0;
  // The callback receives the archive's base path and the job itself. It draws nothing here, so
  // the list of texts below is unaffected.
  anteprima = [&](std::string_view base, const model::Lavoro& l) {
    EXPECT_EQ(base, "/archivio");
    EXPECT_EQ(l.id, 5u);
    ++anteprime;
  };
  d.frames(2);
  EXPECT_EQ(testi(), (std::vector<std::string>{"12 \xE2\x80\x93 Casa", "Rossi SA", "Via Cantonale 1",
                                               "Cantiere", CARTELLA + "   ", "Portone sul retro",
                                               SUGGERIMENTO_TASTI}));
  EXPECT_EQ(anteprime, 2);  // once a frame
  EXPECT_EQ(d.trova_testo(CARTELLA + "   ")->colore, IM_COL32(136, 136, 136, 255));
  EXPECT_EQ(separatori(), 2);
}

// Long texts wrap at the preview's width: the tooltip stays 320 wide (plus its margin), its
// note on several rows; a path without blanks is broken inside.
TEST_F(Suggerimento, TestiLunghiVannoACapoA320) {
  lavoro.nome = "Ristrutturazione e ampliamento della scuola elementare comunale di Lugano";
  lavoro.cartella = "/srv/progetti/2026/clienti/studio-rossi/ristrutturazioni/una-cartella-lunghissima";
  // Thirty letters without a blank, then ordinary words, put both a long unbroken run and normal
  // wrapping in one note.
  lavoro.note = std::string(30, 'x') + " Il cliente chiede \u2300 120 mm per i tubi e una verifica della "
                "statica del solaio al secondo piano prima dell'inizio dei lavori.";
  d.frames(3);
  for (const std::string& t : {lavoro.note, CARTELLA + lavoro.cartella}) {
    const auto v = d.trova_testo(t);
    ASSERT_TRUE(v) << t << "\n" << d.descrivi();
    EXPECT_LE(v->dimensione_area.x, 320.0f) << t;
    // A height of at least two font sizes shows that the text really wrapped instead of being cut
    // at 320.
    EXPECT_GE(v->dimensione_area.y, 2.0f * v->dimensione) << t;
  }
  // Searched by its beginning, as the title is long.
  const auto titolo = d.trova_testi("Ristrutturazione", true);
  ASSERT_FALSE(titolo.empty());
  EXPECT_LE(titolo[0].dimensione_area.x, 320.0f);
  ImGuiWindow* w = ImGui::FindWindowByName("prova");
  ASSERT_NE(w, nullptr);
  // Padding is added on both sides, and one more pixel allows for rounding.
  EXPECT_LE(w->Size.x, 320.0f + 2.0f * w->WindowPadding.x + 1.0f);
}

// A number made only of blanks counts as missing, so the dash goes as well.
TEST_F(Suggerimento, TitoloSenzaNumeroECategoriaMancante) {
  lavoro.numero = "   ";
  lavoro.categoria = 99;  // no such category: the first one
  d.frames(2);
  EXPECT_EQ(testi(), (std::vector<std::string>{"Casa", "Progetto", SUGGERIMENTO_TASTI}));
}

// Copying writes to the clipboard at once, while adding a job only queues an action for the caller
// to carry out.
TEST_F(Suggerimento, MenuDellaMappa) {
  menu = true;
  d.frames(2);
  EXPECT_TRUE(testi().empty());  // no point: no entries

  posizione_menu = Posizione{46.123456789, 8.9};
  d.frames(2);
  const auto intestazione = d.trova_testo("46.12346, 8.90000");
  ASSERT_TRUE(intestazione);
  EXPECT_EQ(intestazione->colore, IM_COL32(136, 136, 136, 255));
  const auto voce = d.trova_testo("Aggiungi lavoro qui");
  ASSERT_TRUE(voce);
  EXPECT_FLOAT_EQ(voce->dimensione, 11.5f);
  EXPECT_FLOAT_EQ(voce->spaziatura, 1.2f);
  EXPECT_FALSE(voce->grassetto);

  ASSERT_TRUE(d.clicca("Copia coordinate"));
  EXPECT_EQ(d.servizi().appunti, "46.123457, 8.900000");
  EXPECT_TRUE(azioni.empty());
  ASSERT_TRUE(d.clicca("Aggiungi lavoro qui"));
  ASSERT_EQ(azioni.size(), 1u);
  EXPECT_EQ(azioni[0].tipo, interfaccia::AzioneUi::NuovoQui);
  // The action carries the full coordinates: 46.123456789, not the 46.12346 of the header.
  EXPECT_EQ(azioni[0].punto.lat, 46.123456789);
  EXPECT_EQ(azioni[0].punto.lon, 8.9);
  // The menu keeps the point.
  ASSERT_TRUE(posizione_menu);

  // The two precisions differ visibly here: -77.0000049 shows as -77.00000 but is copied as
  // -77.000005.
  posizione_menu = Posizione{-12.5, -77.0000049};
  d.frames(2);
  EXPECT_TRUE(d.trova_testo("-12.50000, -77.00000"));
  ASSERT_TRUE(d.clicca("Copia coordinate"));
  EXPECT_EQ(d.servizi().appunti, "-12.500000, -77.000005");
}

}  // namespace
