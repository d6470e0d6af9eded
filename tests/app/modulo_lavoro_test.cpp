/*
 * Drives the job form inside a whole application, frame by frame, and checks what it draws, what a
 * save does to the archive in memory and on disk, and how dialogs, previews and the address search
 * feed back into it. The fixture holds a test user, the driver and the application; a test sets
 * the form's fields directly or by simulated clicks and typing, runs some frames so that the
 * window settles, then reads the drawn texts, elements or triangles. The form is an optional part
 * of the application's state, emptied by an accepted save, a cancel or the close button.
 */
#include "app/modulo_lavoro.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <utility>
#include <thread>
#include <optional>
#include <string>

#include "app/ambiente_app.h"
#include "anteprime/anteprime.h"
#include "app/applicazione.h"
#include "app/dialoghi.h"
#include "interfaccia/stile.h"
#include "model/file_dati.h"
#include "piattaforma/file.h"
#include "piattaforma/processi.h"
#include "support/ui/driver.h"

namespace {

namespace fs = std::filesystem;
using app::Applicazione;
using app::ModuloLavoro;
using prova_app::UtenteProva;

// Sets a position and category 1 besides the arguments; the remaining fields keep their defaults,
// so a test fills in what it is about.
model::Lavoro lavoro(std::uint64_t id, std::string nome) {
  model::Lavoro l;
  l.id = id;
  l.nome = std::move(nome);
  l.categoria = 1;
  l.lat = 46.0;
  l.lon = 9.0;
  return l;
}

TEST(ModuloRegole, PosizioneConCinqueDecimali) {
  EXPECT_EQ(app::testo_posizione(46.3, 8.88), "46.30000, 8.88000");
  // The last decimal is rounded, not cut: 45.123456789 ends in 46, not 45.
  EXPECT_EQ(app::testo_posizione(45.123456789, -7.5), "45.12346, -7.50000");
  EXPECT_EQ(app::testo_posizione(0.0, 0.0), "0.00000, 0.00000");
}

TEST(ModuloRegole, UltimoComponente) {
  EXPECT_EQ(app::ultimo_componente("/arch/2024/Villa Rossi"), "Villa Rossi");
  EXPECT_EQ(app::ultimo_componente("/arch/2024/Villa Rossi/"), "Villa Rossi");
  EXPECT_EQ(app::ultimo_componente("Lavoro"), "Lavoro");
  // The root, an empty text and a path ending in ".." hold no usable name, so the result is empty
  // instead of a text such as "/" or "..".
  EXPECT_EQ(app::ultimo_componente("/"), std::nullopt);
  EXPECT_EQ(app::ultimo_componente(""), std::nullopt);
  EXPECT_EQ(app::ultimo_componente("/arch/.."), std::nullopt);
}

// The application of a test user, driven frame by frame; the form opens as the
// actions open it.
class ModuloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = driver_.nuova_app();
    app_->archivio.categorie = model::categorie_predefinite();
    // Index 1 is the category with id 2. It gets a symbol while category 1 has none, so the tests
    // can tell a copied symbol from an empty one.
    app_->archivio.categorie[1].simbolo = "\u26A1";
    driver_.frame();
  }
  Applicazione& a() { return *app_; }
  // Needs an open form, as it dereferences the optional; after a save or a cancel, check
  // a().modulo first.
  ModuloLavoro& m() { return *app_->modulo; }
  // Opens through the application's own function, then puts the name in directly, which spares the
  // tests the typing.
  void apri_nuovo(std::string nome = {}) {
    app::nuovo_lavoro_in(a(), 46.1, 8.9, "Via Roma 1");
    m().lavoro.nome = std::move(nome);
    driver_.frames(3);  // an auto-sized window settles in its first frames
  }
  // Takes an index into the list, not a job id, and at() throws if it is out of range. The form
  // edits its own job, so the archive changes when the form is saved and not before.
  void apri_modifica(std::size_t i) {
    a().modulo = ModuloLavoro{a().archivio.lavori.at(i), std::nullopt, false};
    driver_.frames(3);
  }
  // Gives the first element with that label, as last drawn. Look it up again after a change of
  // layout, since the rectangle in the copy does not follow.
  std::optional<test_ui::ElementoVisto> elemento(std::string_view etichetta) {
    for (const auto& e : driver_.elementi())
      if (e.etichetta == etichetta) return e;
    return std::nullopt;
  }
  // Reports a failed click with a description of the screen and also returns it, so a caller can
  // stop with ASSERT_TRUE.
  bool clicca(std::string_view testo) {
    const bool ok = driver_.clicca(testo);
    EXPECT_TRUE(ok) << testo << "\n" << driver_.descrivi();
    // The window fits itself to a changed content and centres again.
    driver_.frames(2);
    return ok;
  }
  // The click on the middle of the field gives it the focus and Enter ends the edit, so the next
  // field can be clicked afterwards. The text goes into whatever the field holds already; the
  // tests use it on empty ones.
  void scrivi_in(std::string_view campo, std::string_view testo) {
    auto e = elemento(campo);
    ASSERT_TRUE(e) << campo << "\n" << driver_.descrivi();
    driver_.clic(e->centro());
    driver_.scrivi(testo);
    driver_.frame();
    driver_.tasto(ImGuiKey_Enter);
    driver_.frames(2);
  }

  // The data file as another writer leaves it; its time surely differs from the last seen.
  void scrivi_da_altri(const model::Archivio& ar) {
    const fs::path p = piattaforma::percorso_da_testo(a().impostazioni.file_dati);
    const auto prima = fs::exists(p) ? fs::last_write_time(p) : fs::file_time_type::clock::now();
    prova::scrivi_file(p, model::scrivi_archivio(ar));
    // Two writes in quick succession could carry the same time on a coarse file system, and a
    // reload that goes by the time would miss the second. Three seconds past the former time, or
    // past now for a new file, rules that out.
    fs::last_write_time(p, prima + std::chrono::seconds(3));
  }
  // Reads through the model's own parser. A parse error is reported and an empty archive returned,
  // so the caller fails on its size checks instead of dereferencing a missing value.
  model::Archivio su_file() {
    auto r = model::leggi_archivio(prova::leggi_tutto(piattaforma::percorso_da_testo(a().impostazioni.file_dati)));
    EXPECT_TRUE(json::value(r)) << json::error(r);
    return json::value(r) ? *json::value(r) : model::Archivio{};
  }
  // Previews loaded at once on the UI thread: a result that a worker delivers at a moment of
  // its own changes the form's height, and with it what lies under a pointer placed before.
  void anteprime_in_linea() {
    // This replaces the application's cache, so call it before the form has a folder or a picture
    // to preview.
    a().cache_anteprime = anteprime::CacheAnteprime([](std::function<void()> corpo) {
      corpo();
      return true;
    });
  }
  // The pointer over the middle of a text.
  void sopra(const test_ui::TestoVisto& t) {
    // The point lies 20 pixels from the left edge whatever the width, so the text must be wider
    // than that.
    driver_.muovi_mouse(ImVec2(t.pos.x + 20, t.pos.y + t.dimensione_area.y * 0.5f));
  }
  // The folder status line as the user reads it: what the row shows or, where a long path
  // is cut, the mark and the whole path of its hover text.
  std::string stato_letto(const test_ui::TestoVisto& vista) {
    // Where the window has settled.
    driver_.frames(2);
    // Searches by the mark and its space, since the position in vista may be out of date: for "✔
    // /arch/Villa" it looks for "✔ ".
    const auto ora = driver_.trova_testo(vista.testo.substr(0, vista.testo.find(' ') + 1), true);
    EXPECT_TRUE(ora);
    const test_ui::TestoVisto riga = ora ? *ora : vista;
    const std::string puntini = "\xE2\x80\xA6";
    // A line that does not end in the ellipsis is whole and is returned as it stands. Sizes here
    // are in bytes, and the ellipsis takes three.
    if (riga.testo.size() < puntini.size() || riga.testo.substr(riga.testo.size() - puntini.size()) != puntini)
      return riga.testo;
    EXPECT_LE(riga.dimensione_area.x, 320.0f);
    const std::string segno = riga.testo.substr(0, riga.testo.find(' ') + 1);
    sopra(riga);
    driver_.frames(2);
    std::string intero;
    // ImGui names its tooltip windows with this prefix, which tells the hover text from the form's
    // own texts.
    for (const auto& t : driver_.testi())
      if (t.finestra.rfind("##Tooltip", 0) == 0) intero = t.testo;
    // Moves the pointer off the window, so that the tooltip does not stay over the form for the
    // steps that follow.
    driver_.muovi_mouse(ImVec2(-100, -100));
    driver_.frame();
    // What is visible before the ellipsis must be the beginning of the whole line: "✔ /arch/Vi…"
    // has to match the start of "✔ /arch/Villa".
    EXPECT_EQ(riga.testo.substr(0, riga.testo.size() - puntini.size()),
              (segno + intero).substr(0, riga.testo.size() - puntini.size()));
    return segno + intero;
  }
  void dati_in(const fs::path& p) {
    a().impostazioni.file_dati = p.string();
    // The time last seen belonged to the former file and would say nothing about the new one.
    a().mtime_dati.reset();
  }

  // Members are destroyed in reverse order, so the application goes first, while the driver and
  // the test user still exist. Keep this order.
  UtenteProva utente_;
  test_ui::Driver driver_;
  std::unique_ptr<Applicazione> app_;
};

TEST_F(ModuloTest, NuovoLavoroInApreIlModuloEFinisceIlPosizionamento) {
  a().posizionamento.tag = interfaccia::ModoPosizionamento::NuovoLavoro;
  // Puts the category with id 3 first in the list: a new job takes the first one listed, not the
  // one with the lowest id.
  a().archivio.categorie = {a().archivio.categorie[2], a().archivio.categorie[0]};
  app::nuovo_lavoro_in(a(), 46.5, 9.25, "Piazza Grande");
  ASSERT_TRUE(a().modulo);
  EXPECT_EQ(a().posizionamento.tag, interfaccia::ModoPosizionamento::Nessuno);
  EXPECT_TRUE(m().nuovo);
  EXPECT_FALSE(m().errore);
  // Zero means that the job has no id yet; the save assigns one, starting from 1.
  EXPECT_EQ(m().lavoro.id, 0u);
  EXPECT_EQ(m().lavoro.indirizzo, "Piazza Grande");
  EXPECT_EQ(m().lavoro.categoria, 3u);
  EXPECT_EQ(m().lavoro.lat, 46.5);
  EXPECT_EQ(m().lavoro.lon, 9.25);
  EXPECT_FALSE(m().lavoro.colore);
  EXPECT_FALSE(m().lavoro.simbolo);
  // A second one replaces it: the old copy is lost.
  m().lavoro.nome = "perso";
  app::nuovo_lavoro_in(a(), 1.0, 2.0, "");
  EXPECT_EQ(m().lavoro.nome, "");
}

TEST_F(ModuloTest, FinestraConTitoloCampiEPosizione) {
  apri_nuovo();
  auto titolo = driver_.trova_testo("Nuovo lavoro");
  ASSERT_TRUE(titolo) << driver_.descrivi();
  EXPECT_TRUE(titolo->grassetto);
  EXPECT_FLOAT_EQ(titolo->dimensione, 14.0f);
  EXPECT_FLOAT_EQ(titolo->spaziatura, 1.0f);
  // Centred on the application window, 460 wide at least.
  ImGuiWindow* w = ImGui::FindWindowByName("###modulo_lavoro");
  ASSERT_NE(w, nullptr);
  EXPECT_GE(w->Size.x, 460.0f);
  EXPECT_NEAR(w->Pos.x + w->Size.x * 0.5f, driver_.dimensione().x * 0.5f, 1.0f);
  EXPECT_NEAR(w->Pos.y + w->Size.y * 0.5f, driver_.dimensione().y * 0.5f, 1.0f);
  for (const char* t : {"N\u00B0 commessa", "Nome lavoro *", "Cliente", "Indirizzo", "Cartella",
                        "Categoria", "PIN", "Note", "Anteprima", "Posizione", "Trova",
                        "Sfoglia\u2026", "Apri", "Scegli\u2026", "Salva", "Annulla"})
    EXPECT_TRUE(driver_.trova_testo(t)) << t;
  auto didascalia = driver_.trova_testo("Nome lavoro *");
  ASSERT_TRUE(didascalia);
  EXPECT_FLOAT_EQ(didascalia->dimensione, 10.5f);
  EXPECT_EQ(didascalia->colore, interfaccia::GRIGIO);
  auto pos = driver_.trova_testo("46.10000, 8.90000");
  ASSERT_TRUE(pos) << driver_.descrivi();
  EXPECT_EQ(pos->colore, interfaccia::GRIGIO);
  // Widths of the fields.
  auto nome = elemento("##nome");
  ASSERT_TRUE(nome);
  // The folder status line is held to the same 320 pixels, so a long path cannot widen the form.
  EXPECT_FLOAT_EQ(nome->max.x - nome->min.x, 320.0f);
  auto numero = elemento("##numero");
  ASSERT_TRUE(numero);
  EXPECT_FLOAT_EQ(numero->max.x - numero->min.x, 140.0f);
  // No folder: no status line, no "✖".
  EXPECT_FALSE(driver_.trova_testo("\u26A0", true));
  EXPECT_FALSE(driver_.trova_testo("\u2714", true));
  EXPECT_FALSE(elemento("\u2716"));

  a().archivio.lavori = {lavoro(4, "Quattro")};
  apri_modifica(0);
  EXPECT_TRUE(driver_.trova_testo("Modifica lavoro")) << driver_.descrivi();
  EXPECT_FALSE(driver_.trova_testo("Nuovo lavoro"));
}

// The rows of pixels that hold ink darker than the light greys of borders and fills.
std::pair<float, float> righe_d_inchiostro(const test_ui::Driver& d, ImVec2 min, ImVec2 max) {
  // The limits start inverted, so an area without ink gives a top far below its bottom. Callers
  // must check that the first is less than the second before they use the middle.
  float alto = 1e9f, basso = -1e9f;
  // Samples the centres of pixels: a top edge at 100.3 gives rows 100.5, 101.5 and so on. One dark
  // pixel is enough for a row, so the inner loop stops there.
  for (float y = std::floor(min.y) + 0.5f; y < max.y; y += 1.0f)
    for (float x = std::floor(min.x) + 0.5f; x < max.x; x += 1.0f) {
      const ImU32 c = d.colore_in(ImVec2(x, y));
      // Reads the green channel alone as a measure of brightness, with 170 of 255 as the limit
      // between ink and light grey.
      if (((c >> IM_COL32_G_SHIFT) & 0xFF) < 170) {
        alto = std::min(alto, y);
        basso = std::max(basso, y);
        break;
      }
    }
  return {alto, basso};
}

// A caption's letters stand level with the letters in its field (the middle of their ink
// within a pixel), not above them.
TEST_F(ModuloTest, DidascalieAllAltezzaDelTestoDeiCampi) {
  a().archivio.lavori = {lavoro(4, "Villa Rossi")};
  a().archivio.lavori[0].numero = "2026-014";
  a().archivio.lavori[0].cliente = "Comune";
  apri_modifica(0);
  struct Caso {
    const char* didascalia;
    const char* campo;
  };
  for (const Caso c : {Caso{"N\u00B0 commessa", "##numero"}, Caso{"Nome lavoro *", "##nome"},
                       Caso{"Cliente", "##cliente"}}) {
    const auto t = driver_.trova_testo(c.didascalia);
    const auto e = elemento(c.campo);
    ASSERT_TRUE(t && e) << c.didascalia << "\n" << driver_.descrivi();
    // The area reaches 12 pixels above and below the field, so the caption's letters are found
    // whole even when they stand off its level.
    const auto [ta, tb] = righe_d_inchiostro(driver_, ImVec2(t->pos.x, e->min.y - 12.0f),
                                             ImVec2(t->pos.x + t->dimensione_area.x, e->max.y + 12.0f));
    // Two pixels inside the edges, to keep the field's border out of the search.
    const auto [ca, cb] = righe_d_inchiostro(driver_, ImVec2(e->min.x + 2.0f, e->min.y + 2.0f),
                                             ImVec2(e->max.x - 2.0f, e->max.y - 2.0f));
    // Fails here if no ink was found, before the middles below are worked out from the starting
    // limits.
    ASSERT_LT(ta, tb) << c.didascalia;
    ASSERT_LT(ca, cb) << c.campo;
    // Compares the middles of the two inked spans: rows 100.5 to 109.5 have their middle at 105,
    // rows 101.5 to 110.5 at 106, and that difference of one pixel still passes.
    EXPECT_NEAR((ta + tb) * 0.5f, (ca + cb) * 0.5f, 1.0f) << c.didascalia;
  }
}

// Centred when it opens; afterwards a line appearing in it (the red error line, the folder's
// status) makes it grow downwards, the fields above staying under the pointer.
TEST_F(ModuloTest, IlBordoAltoRestaMentreIlModuloCresce) {
  apri_nuovo("Villa");
  // ImGui takes the id from what follows "###", so this name finds the window whatever title
  // stands before it, for a new job or an edited one.
  ImGuiWindow* w = ImGui::FindWindowByName("###modulo_lavoro");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->Pos.y + w->Size.y * 0.5f, driver_.dimensione().y * 0.5f, 1.0f);
  const float alto = w->Pos.y, h = w->Size.y;
  const auto numero = elemento("##numero");
  ASSERT_TRUE(numero);
  // Set directly, together with a folder that does not exist, so that two lines appear at once
  // without a click on the form.
  m().errore = "Il nome del lavoro è obbligatorio.";
  m().lavoro.cartella = "/non/esiste";
  driver_.frames(3);
  // Shows that the lines really made the window taller; an unchanged top would prove nothing for a
  // window of the same height.
  EXPECT_GT(w->Size.y, h + 10.0f);
  EXPECT_FLOAT_EQ(w->Pos.y, alto);
  const auto dopo = elemento("##numero");
  ASSERT_TRUE(dopo);
  EXPECT_FLOAT_EQ(dopo->min.y, numero->min.y);
  // Opened again, it is centred on its new size.
  a().modulo.reset();
  // This frame is drawn without the form, so ImGui treats the window as newly appearing when it is
  // drawn again.
  driver_.frame();
  apri_nuovo("Villa");
  w = ImGui::FindWindowByName("###modulo_lavoro");
  EXPECT_NEAR(w->Pos.y + w->Size.y * 0.5f, driver_.dimensione().y * 0.5f, 1.0f);
}

// A long note is shown wrapped inside the field, its last row cut with "…"; while it is being
// edited the field shows its own text.
TEST_F(ModuloTest, NoteAcapoNelCampo) {
  a().archivio.lavori = {lavoro(4, "Villa")};
  a().archivio.lavori[0].note =
      "Il cliente chiede tubi da 120 mm e una verifica della statica del solaio al secondo piano "
      "prima dell'inizio dei lavori, con sopralluogo congiunto del direttore dei lavori e "
      "dell'ingegnere, e un preventivo separato per il rifacimento del tetto.";
  apri_modifica(0);
  const auto campo = elemento("##note");
  ASSERT_TRUE(campo) << driver_.descrivi();
  const auto t = driver_.trova_testo(a().archivio.lavori[0].note);
  ASSERT_TRUE(t) << driver_.descrivi();
  EXPECT_LE(t->pos.x + t->dimensione_area.x, campo->max.x);
  EXPECT_LE(t->pos.y + t->dimensione_area.y, campo->max.y);
  // At least two rows high, which a note drawn on a single line would not reach.
  EXPECT_GE(t->dimensione_area.y, 2.0f * t->dimensione);
  driver_.clic(campo->centro());
  driver_.frames(2);
  EXPECT_FALSE(driver_.trova_testo(a().archivio.lavori[0].note));
}

TEST_F(ModuloTest, NomeVuotoRifiutatoIlModuloResta) {
  // The name holds a space, a tab and a no-break space, so the check for blanks has to know more
  // than ASCII spaces.
  apri_nuovo(" \t\u00A0");
  m().lavoro.cliente = "  Rossi ";
  ASSERT_TRUE(clicca("Salva"));
  ASSERT_TRUE(a().modulo);
  EXPECT_EQ(m().errore, "Inserisci il nome del lavoro.");
  // A refused save leaves the fields as typed, outer spaces included, and the user can go on from
  // there.
  EXPECT_EQ(m().lavoro.cliente, "  Rossi ");
  EXPECT_EQ(m().lavoro.nome, " \t\u00A0");
  EXPECT_TRUE(a().archivio.lavori.empty());
  EXPECT_FALSE(a().selezione);
  auto errore = driver_.trova_testo("Inserisci il nome del lavoro.");
  ASSERT_TRUE(errore) << driver_.descrivi();
  EXPECT_EQ(errore->colore, interfaccia::ROSSO_ERRORE);
}

TEST_F(ModuloTest, SalvaNuovoIdUnoPoiDopoIlPiuGrande) {
  apri_nuovo();
  scrivi_in("##nome", "  Villa  ");
  scrivi_in("##numero", " 24-001 ");
  ASSERT_TRUE(clicca("Salva"));
  EXPECT_FALSE(a().modulo);
  ASSERT_EQ(a().archivio.lavori.size(), 1u);
  // Refers into the vector, so it must not be used once the list is replaced further down.
  const model::Lavoro& l = a().archivio.lavori[0];
  EXPECT_EQ(l.id, 1u);
  EXPECT_EQ(l.nome, "  Villa  ");  // texts as typed
  EXPECT_EQ(l.numero, " 24-001 ");
  EXPECT_EQ(l.indirizzo, "Via Roma 1");
  EXPECT_EQ(l.lat, 46.1);
  EXPECT_EQ(a().selezione, 1u);

  // The ids leave a gap: the new job gets 8, one more than the highest, and not the free 4.
  a().archivio.lavori = {lavoro(3, "Tre"), lavoro(7, "Sette")};
  apri_nuovo("Otto");
  app::salva_modulo(a());
  ASSERT_EQ(a().archivio.lavori.size(), 3u);
  EXPECT_EQ(a().archivio.lavori[2].id, 8u);
  EXPECT_EQ(a().selezione, 8u);
}

TEST_F(ModuloTest, ModificaSostituisceOAccodaSeEliminatoNelFrattempo) {
  a().archivio.lavori = {lavoro(3, "Tre"), lavoro(7, "Sette")};
  apri_modifica(0);
  // Changes the form's job alone; the archive still says "Tre" until the save finds id 3 and
  // replaces that entry in its place.
  m().lavoro.nome = "Tre bis";
  app::salva_modulo(a());
  ASSERT_EQ(a().archivio.lavori.size(), 2u);
  EXPECT_EQ(a().archivio.lavori[0].nome, "Tre bis");
  EXPECT_EQ(a().archivio.lavori[0].id, 3u);
  EXPECT_EQ(a().selezione, 3u);

  apri_modifica(1);
  m().lavoro.note = "riga 1\nriga 2";
  // Job 9 then takes the index that job 7 had. A save that went by position would overwrite it;
  // going by id finds no job 7 and appends it as the third.
  a().archivio.lavori.pop_back();  // deleted meanwhile
  a().archivio.lavori.push_back(lavoro(9, "Nove"));
  app::salva_modulo(a());
  ASSERT_EQ(a().archivio.lavori.size(), 3u);
  EXPECT_EQ(a().archivio.lavori[2].id, 7u);
  EXPECT_EQ(a().archivio.lavori[2].note, "riga 1\nriga 2");
  EXPECT_EQ(a().selezione, 7u);
}

TEST_F(ModuloTest, SalvaScriveIlFileDopoAverRicaricatoICambiamentiAltrui) {
  dati_in(utente_.radice() / "condivisa" / "lavori.json");
  a().archivio.lavori = {lavoro(3, "Tre"), lavoro(7, "Sette")};
  apri_nuovo("Otto");
  app::salva_modulo(a());
  EXPECT_FALSE(a().messaggio);
  model::Archivio f = su_file();
  ASSERT_EQ(f.lavori.size(), 3u);
  EXPECT_EQ(f.lavori[2].id, 8u);
  EXPECT_EQ(f.lavori[2].nome, "Otto");
  // After its own write the application holds the file's present time, so it does not take that
  // write for somebody else's change.
  EXPECT_EQ(a().mtime_dati, model::identita_dati(a().impostazioni.file_dati));

  // A colleague adds job 20 while a new form is open: the reload before the save counts it.
  f.lavori.push_back(lavoro(20, "Venti"));
  // The form is opened before the other write, so an id fixed at opening would be 9. The id is
  // worked out in the save, after the reload has brought in job 20, and becomes 21.
  apri_nuovo("Nuovo");
  scrivi_da_altri(f);
  app::salva_modulo(a());
  ASSERT_EQ(a().archivio.lavori.size(), 5u);
  EXPECT_EQ(a().archivio.lavori[3].nome, "Venti");
  EXPECT_EQ(a().archivio.lavori[4].id, 21u);
  EXPECT_EQ(a().selezione, 21u);
  EXPECT_EQ(su_file().lavori.size(), 5u);

  // A colleague deletes job 7 while it is edited here: saving appends it again, old id kept.
  apri_modifica(1);
  ASSERT_EQ(m().lavoro.id, 7u);
  m().lavoro.cliente = "Bianchi";
  model::Archivio senza = su_file();
  // Takes job 7 out of the copy, leaving 3, 8, 20 and 21; the save reloads these and puts job 7
  // after them, which makes five again.
  senza.lavori.erase(senza.lavori.begin() + 1);
  scrivi_da_altri(senza);
  app::salva_modulo(a());
  f = su_file();
  ASSERT_EQ(f.lavori.size(), 5u);
  EXPECT_EQ(f.lavori.back().id, 7u);
  EXPECT_EQ(f.lavori.back().cliente, "Bianchi");
  EXPECT_EQ(a().selezione, 7u);
}

TEST_F(ModuloTest, ScritturaFallitaMessaggioEModificaTenuta) {
  // The data file's folder is a file: nothing can be written there.
  prova::scrivi_file(utente_.radice() / "blocco", "x");
  dati_in(utente_.radice() / "blocco" / "lavori.json");
  apri_nuovo("Villa");
  app::salva_modulo(a());
  EXPECT_FALSE(a().modulo);  // already closed
  ASSERT_TRUE(a().messaggio);
  EXPECT_FALSE(a().messaggio->testo.empty());
  EXPECT_FALSE(a().messaggio->cartella_mancante);
  // The new job stays in memory and selected although nothing reached the disk, so the work is not
  // lost with the failed write.
  ASSERT_EQ(a().archivio.lavori.size(), 1u);
  EXPECT_EQ(a().archivio.lavori[0].nome, "Villa");
  EXPECT_EQ(a().selezione, 1u);
  // Still empty, as dati_in left it: a write that failed has no file time to remember.
  EXPECT_FALSE(a().mtime_dati);
}

TEST_F(ModuloTest, AnnullaEChiusuraNonCambianoNulla) {
  a().archivio.lavori = {lavoro(3, "Tre")};
  // Selected by hand beforehand, so that a cancel which cleared or moved the selection would show.
  a().selezione = 3;
  apri_modifica(0);
  m().lavoro.nome = "cambiato";
  ASSERT_TRUE(clicca("Annulla"));
  EXPECT_FALSE(a().modulo);
  EXPECT_EQ(a().archivio.lavori[0].nome, "Tre");
  EXPECT_EQ(a().selezione, 3u);

  apri_nuovo("Nuovo");
  // The title bar's close button stands at its right end.
  std::optional<test_ui::ElementoVisto> nome = elemento("##nome");
  ASSERT_TRUE(nome);
  ImGuiWindow* w = ImGui::FindWindowByName("###modulo_lavoro");
  ASSERT_NE(w, nullptr);
  const ImRect barra = w->TitleBarRect();
  // Goes in from the right edge by the frame padding and half the bar's height. Working it out
  // from the style keeps the click on the button when font or padding change.
  driver_.clic(ImVec2(barra.Max.x - ImGui::GetStyle().FramePadding.x - w->TitleBarHeight() * 0.5f,
                      (barra.Min.y + barra.Max.y) * 0.5f));
  EXPECT_FALSE(a().modulo);
  // Closing by the title bar drops the new job just as the cancel button drops an edit.
  EXPECT_EQ(a().archivio.lavori.size(), 1u);
  EXPECT_EQ(a().selezione, 3u);
}

TEST_F(ModuloTest, RigaStatoCartella) {
  const fs::path dir = utente_.radice() / "arch" / "Villa";
  fs::create_directories(dir);
  prova::scrivi_file(utente_.radice() / "arch" / "file.txt", "x");
  anteprime_in_linea();
  apri_nuovo("Villa");
  // A blank path gives no line, spaces and tabs included. A path to a plain file gets the same
  // warning as one that leads nowhere, as the check mark is for directories.
  struct Caso {
    std::string cartella;
    const char* segno;  // nullptr: no line
    ImU32 colore;
  } casi[] = {
      {"", nullptr, 0},
      {"  \t", nullptr, 0},
      {(utente_.radice() / "manca").string(), "\u26A0 ", interfaccia::ARANCIO_AVVISO},
      {(utente_.radice() / "arch" / "file.txt").string(), "\u26A0 ", interfaccia::ARANCIO_AVVISO},
      {dir.string(), "\u2714 ", interfaccia::VERDE_CONFERMA},
  };
  for (const Caso& c : casi) {
    m().lavoro.cartella = c.cartella;
    driver_.frame();
    auto avviso = driver_.trova_testo("\u26A0 ", true);
    auto ok = driver_.trova_testo("\u2714 ", true);
    // Looks for both marks, since a blank path must give neither the warning nor the confirmation.
    if (!c.segno) {
      EXPECT_FALSE(avviso) << c.cartella;
      EXPECT_FALSE(ok) << c.cartella;
      continue;
    }
    auto riga = driver_.trova_testo(c.segno, true);
    ASSERT_TRUE(riga) << c.cartella << "\n" << driver_.descrivi();
    EXPECT_EQ(stato_letto(*riga), std::string(c.segno) + c.cartella);
    EXPECT_EQ(riga->colore, c.colore);
  }
}

TEST_F(ModuloTest, PercorsoLungoTagliatoLaLarghezzaResta) {
  anteprime_in_linea();
  apri_nuovo("Villa");
  // A short path comes first, so that the status line is already there when the width is measured
  // and just its length changes afterwards.
  m().lavoro.cartella = "Villa";
  driver_.frames(3);
  // Asks the driver again on each call, because the size belongs to the frame last drawn.
  auto finestra = [&] {
    for (const auto& f : driver_.finestre())
      if (f.in_primo_piano) return f;
    return test_ui::FinestraVista{};
  };
  const float larghezza = finestra().max.x - finestra().min.x;
  const std::string lungo = (utente_.radice() / "Archivio lavori dello studio" / "2026" /
                             "Ristrutturazione della scuola elementare di Vadora con palestra")
                                .string();
  m().lavoro.cartella = lungo;
  driver_.frames(3);
  // Compared exactly: the path must be cut to the room it has, and not stretch the window, which
  // fits itself to its content.
  EXPECT_EQ(finestra().max.x - finestra().min.x, larghezza);
  auto riga = driver_.trova_testo("\u26A0 ", true);
  ASSERT_TRUE(riga) << driver_.descrivi();
  EXPECT_LE(riga->dimensione_area.x, 320.0f);
  // The last three bytes are the UTF-8 form of the ellipsis.
  EXPECT_EQ(riga->testo.substr(riga->testo.size() - 3), "\xE2\x80\xA6");
  // The whole path on hover.
  sopra(*riga);
  driver_.frames(2);
  EXPECT_TRUE(driver_.trova_testo(lungo)) << driver_.descrivi();
}

TEST_F(ModuloTest, SfogliaDaIlNomeSoloSeVuoto) {
  const fs::path base = utente_.radice() / "arch";
  fs::create_directories(base / "Villa Rossi");
  auto& servizi = driver_.servizi();

  // No folder yet, no base: the platform picks the start.
  apri_nuovo("   ");
  // Answers are queued before the click that opens the dialog. With no answer left in the queue
  // the dialog counts as cancelled, which a later step relies on.
  servizi.risposte_dialoghi.push_back((base / "Villa Rossi").string());
  ASSERT_TRUE(clicca("Sfoglia\u2026"));
  ASSERT_EQ(servizi.dialoghi.size(), 1u);
  EXPECT_EQ(servizi.dialoghi[0].tipo, "cartella");
  EXPECT_EQ(servizi.dialoghi[0].titolo, "Scegli la cartella del lavoro");
  EXPECT_EQ(servizi.dialoghi[0].inizio, std::nullopt);
  // The three spaces count as an empty name, so the last component of the chosen path takes their
  // place.
  EXPECT_EQ(m().lavoro.nome, "Villa Rossi");
  EXPECT_EQ(m().lavoro.cartella, (base / "Villa Rossi").string());

  // An existing folder is the start; a name typed stays.
  m().lavoro.nome = "Mio nome";
  // This folder is never created, which prepares the missing folder of the next step.
  servizi.risposte_dialoghi.push_back((base / "Altro").string());
  ASSERT_TRUE(clicca("Sfoglia\u2026"));
  ASSERT_EQ(servizi.dialoghi.size(), 2u);
  // The start is the folder the form held when the dialog opened, not the one chosen in it.
  EXPECT_EQ(servizi.dialoghi[1].inizio, (base / "Villa Rossi").string());
  EXPECT_EQ(m().lavoro.nome, "Mio nome");
  EXPECT_EQ(m().lavoro.cartella, (base / "Altro").string());

  // A missing folder starts at the base; a cancel changes nothing.
  a().impostazioni.archivio_base = base.string();
  ASSERT_TRUE(clicca("Sfoglia\u2026"));
  ASSERT_EQ(servizi.dialoghi.size(), 3u);
  EXPECT_EQ(servizi.dialoghi[2].inizio, base.string());
  EXPECT_EQ(m().lavoro.cartella, (base / "Altro").string());
  EXPECT_EQ(m().lavoro.nome, "Mio nome");

  // Inside the base the folder is stored relative to it, and resolves back there.
  servizi.risposte_dialoghi.push_back((base / "Villa Rossi").string());
  ASSERT_TRUE(clicca("Sfoglia\u2026"));
  // The same folder was stored with its full path above, when no base was set. With the base it
  // becomes relative, and the status line shows the full path again.
  EXPECT_EQ(m().lavoro.cartella, "Villa Rossi");
  auto riga = driver_.trova_testo("\u2714 ", true);
  ASSERT_TRUE(riga) << driver_.descrivi();
  EXPECT_EQ(stato_letto(*riga), "\u2714 " + (base / "Villa Rossi").string());
}

TEST_F(ModuloTest, ScegliImmagineSenzaCartellaPercorsoAssoluto) {
  auto& servizi = driver_.servizi();
  apri_nuovo("Villa");
  // No such file is needed: the path goes into the form as the dialog returned it, because there
  // is no folder to relate it to.
  servizi.risposte_dialoghi.push_back("/foto/casa.jpg");
  ASSERT_TRUE(clicca("Scegli\u2026"));
  ASSERT_EQ(servizi.dialoghi.size(), 1u);
  const auto& d = servizi.dialoghi[0];
  EXPECT_EQ(d.tipo, "apri");
  EXPECT_EQ(d.titolo, "Immagine di anteprima");
  ASSERT_EQ(d.filtri.size(), 1u);
  EXPECT_EQ(d.filtri[0].nome, "Immagini");
  EXPECT_EQ(d.filtri[0].estensioni,
            (std::vector<std::string>{"jpg", "jpeg", "png", "webp", "bmp", "gif"}));
  EXPECT_EQ(d.inizio, std::nullopt);
  EXPECT_EQ(m().lavoro.immagine, "/foto/casa.jpg");

  // With a folder that exists, the picker starts there.
  const fs::path dir = utente_.radice() / "Villa";
  fs::create_directories(dir);
  m().lavoro.cartella = dir.string();
  driver_.frames(3);
  ASSERT_TRUE(clicca("Scegli\u2026"));  // cancelled
  ASSERT_EQ(servizi.dialoghi.size(), 2u);
  EXPECT_EQ(servizi.dialoghi[1].inizio, dir.string());
  EXPECT_EQ(m().lavoro.immagine, "/foto/casa.jpg");

  // With a folder, the picture is stored relative to it.
  servizi.risposte_dialoghi.push_back(piattaforma::testo_da_percorso(dir / "foto" / "fronte.png"));
  ASSERT_TRUE(clicca("Scegli\u2026"));
  // The chosen path's own separators ("\\" on Windows).
  EXPECT_EQ(m().lavoro.immagine, piattaforma::testo_da_percorso(fs::path("foto") / "fronte.png"));
}

TEST_F(ModuloTest, ApriLaCartellaOMostraLErroreNelModulo) {
  std::vector<std::vector<std::string>> avviati;
  // Records the command instead of starting a program. The lambda refers to the local vector, so
  // it must be replaced again before the test returns.
  app::imposta_avvio_processo([&](const std::vector<std::string>& arg) -> piattaforma::Esito {
    avviati.push_back(arg);
    return {};
  });
  const fs::path dir = utente_.radice() / "arch" / "Villa";
  fs::create_directories(dir);
  a().impostazioni.archivio_base = (utente_.radice() / "arch").string();
  apri_nuovo("Villa");
  m().lavoro.cartella = "Manca";
  driver_.frames(3);
  ASSERT_TRUE(clicca("Apri"));
  ASSERT_TRUE(a().modulo);
  // The message names the resolved path: "Manca" is looked for under the archive's base.
  EXPECT_EQ(m().errore, "Cartella non trovata:\n" + (utente_.radice() / "arch" / "Manca").string());
  EXPECT_TRUE(avviati.empty());
  // The error belongs to the form, so the application's own message stays empty.
  EXPECT_FALSE(a().messaggio);

  m().lavoro.cartella = "Villa";
  driver_.frames(3);
  ASSERT_TRUE(clicca("Apri"));
  ASSERT_EQ(avviati.size(), 1u);
  // Checks the last argument alone, which is the folder resolved against the base.
  EXPECT_EQ(avviati[0].back(), dir.string());
  // The earlier error stays until the form closes.
  EXPECT_TRUE(m().errore);
  // Puts the real starter back; the setting belongs to the app namespace and not to the fixture,
  // so it would carry over into later tests.
  app::imposta_avvio_processo(
      [](const std::vector<std::string>& arg) { return piattaforma::avvia_processo(arg); });
}

TEST_F(ModuloTest, AnteprimaNellaCellaEDimenticataDopoScelta) {
  // Loaders run at once on the UI thread, and are counted.
  int caricamenti = 0;
  a().cache_anteprime = anteprime::CacheAnteprime([&](std::function<void()> corpo) {
    ++caricamenti;
    corpo();
    return true;
  });
  const fs::path dir = utente_.radice() / "Villa";
  fs::create_directories(dir);
  apri_nuovo("Villa");
  EXPECT_EQ(caricamenti, 0);  // no folder, no picture: no source
  EXPECT_FALSE(driver_.trova_testo("Nessuna immagine"));

  m().lavoro.cartella = dir.string();
  // Four frames but a single load: the finding that the folder has no picture is kept too, and the
  // folder is not searched again on each frame.
  driver_.frames(4);
  EXPECT_EQ(caricamenti, 1);
  EXPECT_TRUE(driver_.trova_testo("Nessuna immagine")) << driver_.descrivi();

  // Choosing a picture forgets its preview, so that it is loaded again.
  const std::string foto = (dir / "foto.png").string();
  driver_.servizi().risposte_dialoghi.push_back(foto);
  ASSERT_TRUE(clicca("Scegli\u2026"));
  EXPECT_EQ(m().lavoro.immagine, "foto.png");
  // The chosen picture is a new source, which accounts for the second load.
  EXPECT_EQ(caricamenti, 2);
  // Picks the same path again. With its entry still in the cache the count would stay at 2; the
  // third load shows that the choice removed it.
  driver_.servizi().risposte_dialoghi.push_back(foto);
  ASSERT_TRUE(clicca("Scegli\u2026"));
  EXPECT_EQ(caricamenti, 3);

  // Saving forgets the saved job's preview too.
  ASSERT_NE(a().cache_anteprime.cerca(foto), nullptr);
  // The entry was present just before, so its absence below is due to the save.
  app::salva_modulo(a());
  EXPECT_EQ(a().cache_anteprime.cerca(foto), nullptr);
}

TEST_F(ModuloTest, TrovaAvviaLaRicercaDelModulo) {
  apri_nuovo("Villa");
  m().lavoro.indirizzo = "46.2, 8.95";  // typed coordinates: answered without a request
  driver_.frames(2);
  // Calls the driver directly, without the two extra frames that clicca draws, in which the answer
  // could already arrive.
  ASSERT_TRUE(driver_.clicca("Trova"));
  EXPECT_EQ(a().tipo_ricerca, ricerca::DestinazioneRicerca::ModuloLavoro);
  // The worker answers through its channel; the frame takes the answer.
  for (int i = 0; i < 100000 && a().ricevitore_ricerca; ++i) {
    std::this_thread::yield();
    driver_.frame();
  }
  ASSERT_FALSE(a().ricevitore_ricerca);
  ASSERT_TRUE(a().modulo);
  EXPECT_DOUBLE_EQ(m().lavoro.lat, 46.2);
  EXPECT_DOUBLE_EQ(m().lavoro.lon, 8.95);
  // The position comes from the answer, while the address keeps the text as typed.
  EXPECT_EQ(m().lavoro.indirizzo, "46.2, 8.95");
}

TEST_F(ModuloTest, SpinnerAlPostoDiTrovaSoloPerLaRicercaDelModulo) {
  apri_nuovo("Villa");
  // The sender stays in scope and sends nothing, so the search remains pending through both halves
  // of the test.
  auto [mittente, ricevitore] = ricerca::CanaleRicerca::nuovo();
  a().ricevitore_ricerca = std::move(ricevitore);
  a().tipo_ricerca = ricerca::DestinazioneRicerca::ModuloLavoro;
  driver_.frames(2);
  EXPECT_FALSE(driver_.trova_testo("Trova"));
  a().tipo_ricerca = ricerca::DestinazioneRicerca::RigaRicerca;  // the search row's
  driver_.frames(2);
  // The same search is still pending, but it no longer belongs to the form, so the button is back.
  EXPECT_TRUE(driver_.trova_testo("Trova"));
  a().ricevitore_ricerca.reset();
}

TEST_F(ModuloTest, SegnapostoTolteSoloSalvandoUnNuovoLavoro) {
  const ricerca::RisultatoRicerca segno{"Piazza Grande, Locarno", 46.17, 8.79};
  // The marker has to outlast, in turn, a cancelled new form, a saved edit and a refused save,
  // before an accepted new job removes it.
  a().segnaposto = segno;
  a().archivio.lavori = {lavoro(3, "Tre")};
  apri_nuovo("Nuovo");
  ASSERT_TRUE(clicca("Annulla"));
  EXPECT_EQ(a().segnaposto, segno);
  apri_modifica(0);
  ASSERT_TRUE(clicca("Salva"));
  EXPECT_FALSE(a().modulo);
  EXPECT_EQ(a().segnaposto, segno);
  apri_nuovo("  ");
  ASSERT_TRUE(clicca("Salva"));  // refused: blank name
  EXPECT_EQ(a().segnaposto, segno);
  m().lavoro.nome = "Nuovo";
  ASSERT_TRUE(clicca("Salva"));
  EXPECT_FALSE(a().segnaposto);

  // Also when the write fails.
  a().segnaposto = segno;
  prova::scrivi_file(utente_.radice() / "blocco", "x");
  dati_in(utente_.radice() / "blocco" / "lavori.json");
  apri_nuovo("Altro");
  // The new job is in the archive even though the file is not written, so the marker goes as it
  // does after a successful save.
  app::salva_modulo(a());
  EXPECT_TRUE(a().messaggio);
  EXPECT_FALSE(a().segnaposto);
}

TEST_F(ModuloTest, TogliImmagineAncheSeSoloSpazi) {
  apri_nuovo("Villa");
  // A name of spaces counts as empty, but here any text at all keeps the remove button, so that
  // such a value can be cleared.
  m().lavoro.immagine = "   ";
  driver_.frame();
  ASSERT_TRUE(driver_.posizione_di("\u2716")) << driver_.descrivi();
  ASSERT_TRUE(clicca("\u2716"));
  EXPECT_EQ(m().lavoro.immagine, "");
  driver_.frame();
  EXPECT_FALSE(driver_.posizione_di("\u2716"));
}

TEST_F(ModuloTest, ColoreProprioRiparteDallaCategoria) {
  apri_nuovo("Villa");
  // Category 2 is not the one a new form starts with, so the colour below must come from the job's
  // present category.
  m().lavoro.categoria = 2;
  driver_.frame();
  ASSERT_TRUE(clicca("Colore proprio"));
  ASSERT_TRUE(m().lavoro.colore);
  EXPECT_EQ(*m().lavoro.colore, (model::Colore{5, 5, 5}));
  m().lavoro.colore = model::Colore{10, 200, 30};
  driver_.frame();
  // The PIN sample, clipped to its 34 x 40 area, and the colour button show the own colour.
  int nel_pin = 0, altrove = 0;
  for (const auto& t : driver_.triangoli()) {
    // Skips the triangles whose first vertex does not have the own colour, fully opaque.
    if (t.v[0].colore != IM_COL32(10, 200, 30, 255)) continue;
    // Tells the sample by the size of its clip rectangle, with half a pixel of slack. The other
    // triangles in this colour count for the button.
    const bool pin = t.clip.z - t.clip.x <= 34.5f && t.clip.w - t.clip.y <= 40.5f;
    ++(pin ? nel_pin : altrove);
  }
  EXPECT_GT(nel_pin, 0);
  EXPECT_GT(altrove, 0);
  ASSERT_TRUE(clicca("Colore proprio"));
  EXPECT_FALSE(m().lavoro.colore);
  ASSERT_TRUE(clicca("Colore proprio"));
  ASSERT_TRUE(m().lavoro.colore);
  // The colour set by hand is not remembered: switching the option off dropped it, and switching
  // it on starts from the category again.
  EXPECT_EQ(*m().lavoro.colore, (model::Colore{5, 5, 5}));
}

TEST_F(ModuloTest, SimboloProprioCopiaQuelloDellaCategoria) {
  apri_nuovo("Villa");
  ASSERT_TRUE(clicca("Simbolo proprio"));  // category 1 has no symbol
  ASSERT_TRUE(m().lavoro.simbolo);
  // An empty own symbol is not the same as none: the first draws the white dot, while without one
  // the sample follows the category.
  EXPECT_EQ(*m().lavoro.simbolo, "");
  EXPECT_TRUE(elemento("##campo_simbolo_lavoro"));
  // The sample keeps the white dot when the category's symbol changes later.
  a().archivio.categorie[0].simbolo = "X";
  driver_.frame();
  EXPECT_FALSE(driver_.trova_testo("X"));
  ASSERT_TRUE(clicca("Simbolo proprio"));
  EXPECT_FALSE(m().lavoro.simbolo);
  driver_.frame();
  EXPECT_TRUE(driver_.trova_testo("X"));  // the category's symbol is drawn again
  m().lavoro.categoria = 2;
  driver_.frame();
  ASSERT_TRUE(clicca("Simbolo proprio"));
  // This is the symbol that SetUp gave to category 2.
  EXPECT_EQ(m().lavoro.simbolo, "\u26A1");
}

TEST_F(ModuloTest, CategoriaDallaTendina) {
  apri_nuovo("Villa");
  // The closed list shows the name of the first category, which the new form has taken.
  auto faccia = driver_.trova_testo("Preventivo");
  ASSERT_TRUE(faccia) << driver_.descrivi();
  // Opens the list; the extra frames that clicca draws let the entries appear before the next
  // click looks for one.
  ASSERT_TRUE(clicca("Preventivo"));
  ASSERT_TRUE(clicca("Concluso"));
  EXPECT_EQ(m().lavoro.categoria, 3u);
}

}  // namespace
