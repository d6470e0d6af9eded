/*
 * Tests the text and style layer at three levels: font lookup and glyph coverage, row layout and
 * measuring, and whole widgets drawn through a test driver. Font checks walk the program's own
 * size and role tables, so an entry added there is tested without touching the tests. Widget
 * checks register a scene, run frames, then look up the drawn text or read back pixel colours.
 * Each driver is local to its test, and mouse input takes effect at the next frame, so every move,
 * press or release is followed by one before anything is checked.
 */
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "support/ui/driver.h"

using namespace interfaccia;

namespace {

// Each step advances by the byte count that ImTextCharFromUtf8 returns, so "è" moves two bytes and
// adds one code point. The length comes from strlen: `s` must not be null, and an empty string
// gives an empty result.
std::u32string decodifica(const char* s) {
  std::u32string out;
  const char* fine = s + std::strlen(s);
  while (s < fine) {
    unsigned int c = 0;
    s += ImTextCharFromUtf8(&c, s, fine);
    out.push_back(c);
  }
  return out;
}

}  // namespace

TEST(Font, OgniDimensioneDeiRuoliECotta) {
  test_ui::atlante_condiviso();
  for (float d : DIMENSIONI_TESTO) {
    for (bool g : {false, true}) {
      FontTesto* f = font_karla(d, g);
      ASSERT_NE(f, nullptr);
      EXPECT_FLOAT_EQ(f->dimensione(), d) << "size " << d << (g ? " bold" : "");
      EXPECT_EQ(f->grassetto(), g);
      // The two weights of one size must be separate objects; a lookup that ignored the flag would
      // return the same pointer twice.
      EXPECT_NE(f, font_karla(d, !g));
    }
  }
}

TEST(Font, OgniRuoloEOgniSimboloDelPinHaLaSuaDimensioneCotta) {
  for (const RuoloTesto& r : RUOLI_TESTO) EXPECT_TRUE(dimensione_cotta(r.dimensione)) << r.dimensione;
  for (float s : DIMENSIONI_SIMBOLO_PIN) {
    EXPECT_TRUE(dimensione_cotta(s)) << s;
    // The enlarged size must be in the table as well: changing the scale, or adding a symbol size,
    // means the product has to be baked too.
    EXPECT_TRUE(dimensione_cotta(s * SCALA_PIN_EVIDENZIATO)) << s;
  }
  // Each size once, in order.
  for (std::size_t i = 1; i < DIMENSIONI_TESTO.size(); ++i) EXPECT_LT(DIMENSIONI_TESTO[i - 1], DIMENSIONI_TESTO[i]);
  // The death test below uses this same size, so it has to stay out of the table for both tests to
  // hold.
  EXPECT_FALSE(dimensione_cotta(16.9f));
}

TEST(FontDeathTest, UnaDimensioneNonCottaEUnErrore) {
  test_ui::atlante_condiviso();
  // Death is required only in debug builds, with "not among" in the error output. Under NDEBUG the
  // macro just runs the call, which then has to return normally.
  EXPECT_DEBUG_DEATH(font_karla(16.9f, true), "not among");
}

TEST(Font, SimboliDelProgrammaEPresetSenzaRipiego) {
  test_ui::atlante_condiviso();
  const char* simboli =
      "⟳✖⚠✔●⬆🗑📁🆕"                         // the program's own symbols
      "⚡🏠🏢🏭🔌💡🔧☀★🔥📷❗"                   // the preset PIN symbols
      "«»·–…→−≤×°©àèòùÀÈÉÌÒÙ"                 // text of the program
      "ΔΩ≈⌀№șŞ↔⇒♥☎🚗Жя";                      // what people type in names and notes
  const std::u32string cs = decodifica(simboli);
  for (float d : DIMENSIONI_TESTO) {
    for (bool g : {false, true}) {
      FontTesto* f = font_karla(d, g);
      for (char32_t c : cs) {
        const GlifoTesto& gl = f->glifo(c);
        // Ink alone proves nothing, because the replacement box has ink too; a glyph counts as
        // present only when it is also not a substitute.
        EXPECT_TRUE(gl.inchiostro && !gl.sostituito) << "U+" << std::hex << static_cast<unsigned>(c) << " at " << d;
        EXPECT_GT(gl.avanzamento, 0.0f);
      }
    }
  }
  // The toolkit's own fields show them too.
  ImFont* campi = test_ui::atlante_condiviso()->Fonts[0];
  // The lookup without fallback returns null for a gap, where FindGlyph would hand back the
  // fallback glyph and hide it. ImWchar must be 32 bits wide here: in 16 bits U+1F5D1 would be cut
  // to U+F5D1.
  for (char32_t c : cs)
    EXPECT_NE(campi->FindGlyphNoFallback(static_cast<ImWchar>(c)), nullptr) << "U+" << std::hex << static_cast<unsigned>(c);
}

TEST(Font, SoloUnCarattereCheNessunFontHaELaCasella) {
  test_ui::atlante_condiviso();
  FontTesto* f = font_karla(12.0f, false);
  const GlifoTesto& privato = f->glifo(U'\U000F0001');
  EXPECT_TRUE(privato.sostituito);
  EXPECT_TRUE(privato.inchiostro);
  EXPECT_FALSE(f->glifo(U'\u2300').sostituito);
  // The emoji presentation selector takes no room and no letter spacing.
  TestoKarla con = testo_karla("\xE2\x9A\xA0\xEF\xB8\x8F!", ruolo::BOTTONE, NERO);
  TestoKarla senza = testo_karla("\xE2\x9A\xA0!", ruolo::BOTTONE, NERO);
  EXPECT_FLOAT_EQ(con.misura().x, senza.misura().x);
}

TEST(Font, GrassettoERegolareSonoCaratteriDiversi) {
  test_ui::atlante_condiviso();
  FontTesto* n = font_karla(14, false);
  FontTesto* g = font_karla(14, true);
  const std::string prova = "Mappa lavori Vadora";
  // Text, size and spacing are equal, so only the weight can change the width. If bold resolved to
  // the regular font the widths would match and the strict comparison would fail.
  EXPECT_GT(larghezza_riga(g, 14, 0, prova), larghezza_riga(n, 14, 0, prova));
}

TEST(Stile, TemaChiaroAncheDopoUnTemaScuro) {
  test_ui::Driver d;
  ImGuiStyle& s = ImGui::GetStyle();
  // Fills the whole colour table with dark values first, so an entry that applica_aspetto does not
  // set shows up, such as text left white. It touches colours only, not rounding or spacing.
  ImGui::StyleColorsDark(&s);
  applica_aspetto();
  auto u32 = [&](ImGuiCol c) { return ImGui::ColorConvertFloat4ToU32(s.Colors[c]); };
  EXPECT_EQ(u32(ImGuiCol_WindowBg), BIANCO);
  EXPECT_EQ(u32(ImGuiCol_Text), NERO);
  EXPECT_EQ(u32(ImGuiCol_Border), GRIGIO_CHIARO);
  EXPECT_EQ(u32(ImGuiCol_Button), BIANCO);
  EXPECT_EQ(u32(ImGuiCol_ButtonHovered), FONDO_SOPRA);
  EXPECT_EQ(u32(ImGuiCol_ButtonActive), NERO);
  // Text fields are white inside; the progress bar is the accent red.
  EXPECT_EQ(u32(ImGuiCol_FrameBg), BIANCO);
  EXPECT_EQ(u32(ImGuiCol_FrameBgActive), BIANCO);
  EXPECT_EQ(u32(ImGuiCol_PlotHistogram), ROSSO_ACCENTO);
  EXPECT_EQ(u32(ImGuiCol_TextSelectedBg), ROSA_SELEZIONE);
  EXPECT_EQ(s.WindowRounding, 0.0f);
  EXPECT_EQ(s.FrameRounding, 0.0f);
  EXPECT_EQ(s.PopupRounding, 0.0f);
  EXPECT_EQ(s.ItemSpacing.x, 8.0f);
  EXPECT_EQ(s.ItemSpacing.y, 6.0f);
  EXPECT_EQ(s.WindowPadding.x, 18.0f);
  EXPECT_EQ(ImGui::GetIO().FontDefault->FontSize, TESTO_CORPO);
  // Fields and buttons in the Body text are at least 26 high.
  EXPECT_GE(TESTO_CORPO + 2 * s.FramePadding.y, 26.0f);
}

TEST(TestoKarla, SpaziaturaTraLeLettere) {
  test_ui::Driver d;
  TestoKarla a = testo_karla("Lavori", ruolo::CLIENTE_RIGA, NERO);
  TestoKarla b = testo_karla("Lavori", ruolo::RIGA, NERO);
  // Spacing goes between letters and not after the last: six letters have five gaps, 1.5 * 5 =
  // 7.5.
  EXPECT_NEAR(b.misura().x - a.misura().x, 1.5f * 5, 1e-3);
  EXPECT_FLOAT_EQ(a.misura().y, 12.0f);
  // Multi-byte characters count once.
  TestoKarla c = testo_karla("«è»", RuoloTesto{12.0f, false, 2.0f}, NERO);
  TestoKarla c0 = testo_karla("«è»", ruolo::CLIENTE_RIGA, NERO);
  // Three characters have two gaps, 2 * 2 = 4. Counting the six UTF-8 bytes instead would give
  // five gaps and 10.
  EXPECT_NEAR(c.misura().x - c0.misura().x, 4.0f, 1e-3);
}

TEST(TestoKarla, AcapoETaglioConPuntini) {
  test_ui::Driver d;
  TestoKarla t = testo_karla("uno due tre quattro cinque sei", ruolo::CLIENTE_RIGA, NERO);
  // The limit is the measured width of three words plus half a pixel, which absorbs rounding but
  // leaves no room for a fourth word.
  const float w = larghezza_riga(t.font(), 12, 0, "uno due tre");
  t.con_larghezza(w + 0.5f);
  std::vector<std::string> r = t.righe();
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0], "uno due tre");
  for (const std::string& riga : r) EXPECT_LE(larghezza_riga(t.font(), 12, 0, riga), w + 0.5f) << riga;

  t.con_righe(1);
  r = t.righe();
  ASSERT_EQ(r.size(), 1u);
  // "…" takes three bytes in UTF-8, so the last three bytes are that one character.
  EXPECT_EQ(r[0].substr(r[0].size() - 3), "…");
  // The ellipsis counts towards the width. "uno due tre" already fills it, so some of the text has
  // to give way.
  EXPECT_LE(larghezza_riga(t.font(), 12, 0, r[0]), w + 0.5f);

  // Line breaks in the text start new rows; one long word is broken inside.
  TestoKarla n = testo_karla("a\nb", RuoloTesto{10.5f, false, 0.0f}, NERO);
  EXPECT_EQ(n.righe().size(), 2u);
  EXPECT_FLOAT_EQ(n.misura().y, 21.0f);
  TestoKarla lungo = testo_karla("abcdefghijklmnopqrstuvwxyz", ruolo::CLIENTE_RIGA, NERO);
  lungo.con_larghezza(40);
  // With no space to break at, a wrapper could emit an empty row before splitting the word.
  for (const std::string& riga : lungo.righe()) EXPECT_FALSE(riga.empty());
  EXPECT_GT(lungo.righe().size(), 1u);
}

// Every kind of line break ends a row, and empty rows (a heading's blank line) are kept, with
// and without a width to wrap at.
TEST(TestoKarla, OgniAcapoUnaRigaAncheVuota) {
  test_ui::Driver d;
  struct Caso {
    const char* testo;
    std::vector<std::string> righe;
  };
  // "\r\n" is one break, so alone it gives two empty rows, not three. A break at the end leaves a
  // last empty row, and empty text still has one row.
  const Caso casi[] = {
      {"Novità\r\n\r\n- uno\r\n- due", {"Novità", "", "- uno", "- due"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b", ""}},
      {"\r\n", {"", ""}},
      {"", {""}},
  };
  for (const Caso& c : casi) {
    // INFINITY means no wrapping; 300 turns wrapping on but is wide enough that the expected rows
    // stay the same.
    for (const float larghezza : {INFINITY, 300.0f}) {
      TestoKarla t = testo_karla(c.testo, ruolo::CORPO, NERO);
      t.con_larghezza(larghezza);
      EXPECT_EQ(t.righe(), c.righe) << c.testo << " " << larghezza;
      for (const std::string& r : t.righe()) EXPECT_EQ(r.find('\r'), std::string::npos);
      // Empty rows take full height: four rows measure 56, and the empty text 14.
      EXPECT_FLOAT_EQ(t.misura().y, 14.0f * float(c.righe.size())) << c.testo;
    }
  }
}

namespace {
// Looks for the near-black or white body of a button: samples a column of pixels left of
// its text (inside the frame, away from the border).
ImU32 fondo_di(const test_ui::Driver& d, const interfaccia::Risposta& r) {
  // Reads a single point, 4 pixels in from the left edge at mid height: a button from (18, 18) to
  // (120, 44) is read at (22, 31).
  return d.colore_in(ImVec2(r.min.x + 4, (r.min.y + r.max.y) * 0.5f));
}
}  // namespace

TEST(Bottoni, StatiDelBottoneNormaleEScuro) {
  test_ui::Driver d;
  Risposta normale, scuro;
  int clic_normale = 0, clic_scuro = 0;
  d.scena([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
    normale = bottone(testo_karla("Apri cartella", ruolo::BOTTONE, NERO)).mostra();
    // The response is overwritten whenever the scene runs, so clicks are added up outside it. The
    // exact counts below also catch a click reported twice.
    if (normale.cliccato) ++clic_normale;
    scuro = bottone_scuro("+ Nuovo PIN").mostra();
    if (scuro.cliccato) ++clic_scuro;
    ImGui::End();
  });
  d.frame();
  EXPECT_GE(normale.max.y - normale.min.y, 26.0f);
  EXPECT_EQ(fondo_di(d, normale), BIANCO);
  EXPECT_EQ(fondo_di(d, scuro), NERO);
  auto t = d.trova_testo("+ Nuovo PIN");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->colore, BIANCO);
  EXPECT_TRUE(t->grassetto);
  EXPECT_FLOAT_EQ(t->dimensione, 11.5f);
  EXPECT_FLOAT_EQ(t->spaziatura, 1.2f);

  // Hovered, then pressed: the ordinary button turns near-black with white text.
  ImVec2 c = ImVec2((normale.min.x + normale.max.x) / 2, (normale.min.y + normale.max.y) / 2);
  d.muovi_mouse(c);
  d.frame();
  EXPECT_EQ(fondo_di(d, normale), FONDO_SOPRA);
  d.mouse_giu();
  d.frame();
  EXPECT_EQ(fondo_di(d, normale), NERO);
  EXPECT_EQ(d.trova_testo("Apri cartella")->colore, BIANCO);
  d.mouse_su();
  d.frame();
  EXPECT_EQ(clic_normale, 1);

  // The dark button keeps its fill and white text hovered and pressed.
  ImVec2 cs = ImVec2((scuro.min.x + scuro.max.x) / 2, (scuro.min.y + scuro.max.y) / 2);
  d.muovi_mouse(cs);
  d.frame();
  EXPECT_EQ(fondo_di(d, scuro), NERO);
  EXPECT_EQ(d.trova_testo("+ Nuovo PIN")->colore, BIANCO);
  d.mouse_giu();
  d.frame();
  EXPECT_EQ(fondo_di(d, scuro), NERO);
  EXPECT_EQ(d.trova_testo("+ Nuovo PIN")->colore, BIANCO);
  d.mouse_su();
  d.frame();
  EXPECT_EQ(clic_scuro, 1);
  // Still 1: clicking the dark button must not register on the ordinary one.
  EXPECT_EQ(clic_normale, 1);
}

TEST(Etichette, SuggerimentoEAvviso) {
  test_ui::Driver d;
  d.scena([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(400, 300));
    ImGui::Begin("prova", nullptr, ImGuiWindowFlags_NoDecoration);
    // The order matters: the last check expects "Prestito" right below this row, 12.5 of text plus
    // 6 of spacing, so 18.5 lower within 1 pixel.
    suggerimento("Suggerimento");
    suggerimento_str(std::string_view("Prestito"));
    etichetta_avviso("Attenzione");
    etichetta("Corpo");
    ImGui::End();
  });
  d.frame();
  auto s = d.trova_testo("Suggerimento");
  auto p = d.trova_testo("Prestito");
  auto a = d.trova_testo("Attenzione");
  auto c = d.trova_testo("Corpo");
  // Stops the test before a text that was not found is dereferenced, and prints the driver's
  // description to help find out why.
  ASSERT_TRUE(s && p && a && c) << d.descrivi();
  EXPECT_EQ(s->colore, GRIGIO);
  EXPECT_FLOAT_EQ(s->dimensione, 12.5f);
  EXPECT_FALSE(s->grassetto);
  EXPECT_EQ(p->colore, GRIGIO);
  EXPECT_EQ(a->colore, ARANCIO_AVVISO);
  EXPECT_FLOAT_EQ(a->dimensione, 14.0f);
  EXPECT_EQ(c->colore, NERO);
  EXPECT_FLOAT_EQ(c->dimensione, 14.0f);
  // Laid out one below the other with the item spacing.
  EXPECT_NEAR(p->pos.y - s->pos.y, 12.5f + 6.0f, 1.0f);
}
