#include "interfaccia/glifi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "interfaccia/taglio.h"
#include "piattaforma/finestra/ganci/ganci_imgui.h"
#include "support/ui/driver.h"

using namespace interfaccia;

namespace {

// Ink of one column of pixels between rows y0 and y1: how much darker than white.
float inchiostro_colonna(const test_ui::Driver& d, int x, float y0, float y1) {
  float s = 0.0f;
  for (float y = std::floor(y0); y < y1; ++y) s += 255.0f - static_cast<float>(d.colore_in(ImVec2(x + 0.5f, y + 0.5f)) & 0xFF);
  return s;
}

// The ink's horizontal centre between columns a and b (both included).
float centro_inchiostro(const test_ui::Driver& d, float a, float b, float y0, float y1) {
  float somma = 0.0f, momento = 0.0f;
  for (int x = static_cast<int>(std::floor(a)); x <= static_cast<int>(std::floor(b)); ++x) {
    const float k = inchiostro_colonna(d, x, y0, y1);
    somma += k;
    momento += k * (static_cast<float>(x) + 0.5f);
  }
  return somma > 0.0f ? momento / somma : NAN;
}

struct Lettera {
  float penna;  // the pen's position when the glyph is painted
  // Its ink's columns relative to the pen, measured alone at a whole pixel; at a fraction
  // the ink reaches one column further right.
  float sinistra, destra;
  float centro;            // its ink's centre relative to the pen, measured alone
};

class Posizioni : public ::testing::Test {
 protected:
  // Paints `t` with its top-left corner at `pos` in a white window, alone.
  void dipingi(const TestoKarla& t, ImVec2 pos) {
    d_.scena([&, t, pos] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(d_.dimensione());
      ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
      t.disegna(ImGui::GetWindowDrawList(), pos);
      ImGui::End();
    });
    d_.frame();
  }
  test_ui::Driver d_{ImVec2(600, 120)};
};

}  // namespace

// Letter-spaced text at its exact positions: each glyph's ink centre stands where its pen
// is, to a fraction of a pixel, at any fractional start and with any spacing.
TEST_F(Posizioni, CentriDelleLettereAlPassoDellaPenna) {
  struct Caso {
    const char* testo;
    float dimensione;
  };
  for (const Caso c : {Caso{"nnnnnnnnnnnn", 11.5f}, Caso{"nnnnnnnnnnnn", 9.5f}, Caso{"Aggiungi", 11.5f},
                       Caso{"coordinate", 9.5f}, Caso{"Impostazioni", 11.5f}}) {
    for (const float inizio : {20.0f, 20.3f, 20.65f}) {
      SCOPED_TRACE(std::string(c.testo) + " at " + std::to_string(c.dimensione) + " from " + std::to_string(inizio));
      const TestoKarla t = testo_karla(c.testo, RuoloTesto{c.dimensione, false, 1.2f}, NERO);
      FontTesto* f = t.font();
      ASSERT_NE(f, nullptr);
      const float y0 = 30.0f, y1 = 30.0f + c.dimensione + 4.0f;
      // Each letter alone at a whole pixel: where its ink lies relative to its pen.
      std::vector<Lettera> lettere;
      scorri_riga(*f, 1.2f, c.testo, [&](const GlifoTesto&, float x, char32_t ch) {
        lettere.push_back({inizio + x, 0, 0, 0});
        (void)ch;
      });
      std::size_t i = 0;
      for (const char* p = c.testo; *p; ++p, ++i) {
        dipingi(testo_karla(std::string(1, *p), RuoloTesto{c.dimensione, false, 0.0f}, NERO), ImVec2(100, y0));
        float a = INFINITY, b = -INFINITY;
        for (int x = 95; x < 120; ++x)
          if (inchiostro_colonna(d_, x, y0, y1) > 0.0f) a = std::min(a, float(x)), b = std::max(b, float(x));
        ASSERT_LT(a, b) << *p;
        lettere[i].sinistra = a - 100.0f;
        lettere[i].destra = b + 1.0f - 100.0f;
        lettere[i].centro = centro_inchiostro(d_, a, b, y0, y1) - 100.0f;
      }
      dipingi(t, ImVec2(inizio, y0));
      for (const Lettera& l : lettere) {
        const float centro = centro_inchiostro(d_, l.penna + l.sinistra, l.penna + l.destra, y0, y1);
        EXPECT_NEAR(centro, l.penna + l.centro, 0.3f) << "pen " << l.penna;
      }
      // Identical letters: successive centres one advance and the spacing apart.
      if (c.testo[0] == c.testo[1]) {
        const float passo = f->glifo(static_cast<char32_t>(c.testo[0])).avanzamento + 1.2f;
        for (std::size_t k = 1; k < lettere.size(); ++k) {
          const float c0 = centro_inchiostro(d_, lettere[k - 1].penna + lettere[k - 1].sinistra,
                                             lettere[k - 1].penna + lettere[k - 1].destra, y0, y1);
          const float c1 = centro_inchiostro(d_, lettere[k].penna + lettere[k].sinistra,
                                             lettere[k].penna + lettere[k].destra, y0, y1);
          EXPECT_NEAR(c1 - c0, passo, 0.3f) << "letter " << k;
        }
      }
    }
  }
}

// What is laid out is what is painted: the width a text reports is where its last letter's
// pen ends, the cut row with "…" fits its room, and a button's text is centred to the
// fraction.
TEST_F(Posizioni, LarghezzeComeIlDisegno) {
  const TestoKarla t = testo_karla("Copia coordinate", ruolo::BOTTONE, NERO);
  FontTesto* f = t.font();
  ASSERT_NE(f, nullptr);
  float ultima = 0.0f, avanzamento = 0.0f;
  scorri_riga(*f, t.spaziatura, t.testo, [&](const GlifoTesto& g, float x, char32_t) {
    ultima = x;
    avanzamento = g.avanzamento;
  });
  EXPECT_FLOAT_EQ(t.misura().x, ultima + avanzamento);
  EXPECT_FLOAT_EQ(larghezza_riga(f, t.dimensione, t.spaziatura, t.testo), t.misura().x);
  EXPECT_NE(t.misura().x, std::floor(t.misura().x));  // fractional widths are kept

  for (const float stanza : {40.0f, 61.3f, 77.7f}) {
    const std::string tagliato = taglia_riga(t, stanza);
    EXPECT_EQ(tagliato.substr(tagliato.size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(larghezza_riga(f, t.dimensione, t.spaziatura, tagliato), stanza) << tagliato;
  }

  Risposta r;
  d_.scena([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(d_.dimensione());
    ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::SetCursorScreenPos(ImVec2(40, 30));
    r = bottone(testo_bottone("Copia coordinate")).mostra();
    ImGui::End();
  });
  d_.frame();
  const auto visto = d_.trova_testo("Copia coordinate");
  ASSERT_TRUE(visto);
  EXPECT_NEAR(visto->pos.x + visto->dimensione_area.x * 0.5f, (r.min.x + r.max.x) * 0.5f, 1e-3f);
}

TEST(Glifi, OgniDimensioneDisegnataECotta) {
  test_ui::atlante_condiviso();
  for (float d : DIMENSIONI_TESTO)
    for (bool g : {false, true}) EXPECT_NE(faccia(d, g), nullptr) << d;
  // The map's labels and the PIN symbols at both scales.
  EXPECT_NE(faccia(ruolo::ETICHETTA_MAPPA.dimensione, ruolo::ETICHETTA_MAPPA.grassetto), nullptr);
  for (float s : DIMENSIONI_SIMBOLO_PIN) {
    EXPECT_NE(faccia(s, false), nullptr) << s;
    EXPECT_NE(faccia(s * SCALA_PIN_EVIDENZIATO, false), nullptr) << s;
  }
  EXPECT_EQ(faccia(16.9f, false), nullptr);
}

// A glyph rasterised while a frame is built tells the window to upload the atlas again; one
// already there does not.
TEST(Glifi, UnGlifoNuovoChiedeDiRicaricareLAtlante) {
  test_ui::atlante_condiviso();
  FontTesto* f = font_karla(ruolo::SIMBOLO_SCELTA.dimensione, true);
  ASSERT_NE(f, nullptr);
  const unsigned prima = piattaforma::revisione_atlante();
  EXPECT_TRUE(f->glifo(U'\u042F').inchiostro);  // Я
  const unsigned dopo = piattaforma::revisione_atlante();
  EXPECT_NE(dopo, prima);
  f->glifo(U'\u042F');
  EXPECT_EQ(piattaforma::revisione_atlante(), dopo);
}
