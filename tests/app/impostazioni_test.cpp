/*
 * Runs the settings window, its category editor and the top bar through a driver that simulates
 * frames, mouse and dialogs. A test sets fields of `Applicazione` or clicks a text, lets a frame
 * or more pass so the interface reacts, then compares the state in memory, the widgets drawn and
 * the files read back from disk. Category edits live in the optional copy `categorie_in_modifica`,
 * apart from `archivio.categorie`, until "Salva categorie" applies them. Answers to file dialogs
 * must be queued in the driver's services before the click that opens the dialog.
 */
#include "app/finestra_impostazioni.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <string>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "app/barra_comandi.h"
#include "app/editor_categorie.h"
#include "model/file_dati.h"
#include "model/impostazioni.h"
#include "piattaforma/file.h"
#include "support/ui/driver.h"

namespace {

namespace fs = std::filesystem;
using app::Applicazione;
using prova_app::UtenteProva;

// Symbol and colour keep their defaults, so lists built with this differ in those fields only
// where a test changes them.
model::Categoria cat(std::uint64_t id, std::string nome) {
  model::Categoria c;
  c.id = id;
  c.nome = std::move(nome);
  return c;
}

TEST(EditorCategorieRegole, UguaglianzaENuovoId) {
  std::vector<model::Categoria> a = {cat(1, "A"), cat(2, "B"), cat(3, "C")};
  auto b = a;
  EXPECT_TRUE(app::categorie_uguali(a, b));
  b[1].simbolo = "x";
  EXPECT_FALSE(app::categorie_uguali(a, b));
  b = a;
  // Counts as a change because the default colour's second component is not 0; keep that in mind
  // if the default changes.
  b[2].colore[1] = 0;
  EXPECT_FALSE(app::categorie_uguali(a, b));
  b = a;
  // The same categories in another order are a different list, since order is something the user
  // edits and saves.
  std::swap(b[0], b[1]);
  EXPECT_FALSE(app::categorie_uguali(a, b));
  b.pop_back();
  EXPECT_FALSE(app::categorie_uguali(a, b));

  // Deleting the largest id in the copy still gives an id above every saved one.
  EXPECT_EQ(app::id_nuova_categoria({cat(1, "A"), cat(2, "B")}, a), 4u);
  // Here the edited copy holds the largest id: 9 exceeds the saved 3, so the next is 10. Both
  // lists have to be searched.
  EXPECT_EQ(app::id_nuova_categoria({cat(9, "A")}, a), 10u);
  EXPECT_EQ(app::id_nuova_categoria({}, {}), 1u);
  // One more than the largest 64-bit value would wrap round to 0, so the result stays at the
  // maximum.
  EXPECT_EQ(app::id_nuova_categoria({cat(UINT64_MAX, "A")}, {}), UINT64_MAX);
}

// An empty text means that no folder has been chosen and gives no warning; other texts must name
// an existing directory.
TEST(CartellaArchivio, AvvisoSoloPerUnTestoCheNonEUnaCartella) {
  UtenteProva u;
  EXPECT_FALSE(app::archivio_irraggiungibile(""));
  // Blanks are not trimmed down to the empty case: they count as a path, and one that leads
  // nowhere.
  EXPECT_TRUE(app::archivio_irraggiungibile("   "));
  EXPECT_TRUE(app::archivio_irraggiungibile((u.radice() / "manca").string()));
  // A path that exists is not enough: a plain file in the folder's place is unreachable too.
  prova::scrivi_file(u.radice() / "file", "x");
  EXPECT_TRUE(app::archivio_irraggiungibile((u.radice() / "file").string()));
  EXPECT_FALSE(app::archivio_irraggiungibile(u.radice().string()));
}

class ImpostazioniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tall enough for the whole window with the long paths of the test's own folders.
    driver_.ridimensiona(ImVec2(1280, 1000));
    // Created after the resize, so its first frame is already laid out at the tall size.
    app_ = driver_.nuova_app();
  }
  Applicazione& a() { return *app_; }

  // Sets the flag instead of clicking the top bar. The frames that follow let the window lay
  // itself out and fill `categorie_in_modifica`, which many tests dereference straight after this
  // call.
  void apri() {
    a().impostazioni_aperte = true;
    driver_.frames(3);
  }
  // Returns a value, so it cannot use `ASSERT_*`, which needs a void function: a missing text is
  // recorded with a dump of the screen and the test goes on. The frame after the click lets its
  // effect be drawn.
  bool clicca(std::string_view testo) {
    const bool ok = driver_.clicca(testo);
    EXPECT_TRUE(ok) << testo << "\n" << driver_.descrivi();
    driver_.frame();
    return ok;
  }
  // A small button of the editor, by its text and row (0 = first shown).
  std::vector<test_ui::ElementoVisto> elementi(std::string_view testo) {
    std::vector<test_ui::ElementoVisto> v;
    // Matches are exact and stay in the order the driver lists them, which the tests read as top
    // to bottom. They are copies: after rows move or vanish their positions are stale and the
    // search has to be repeated.
    for (const auto& e : driver_.elementi())
      if (e.testo() == testo) v.push_back(e);
    return v;
  }
  // A disabled button draws its text faded.
  bool abilitato(std::string_view testo) {
    auto t = driver_.trova_testo(testo);
    EXPECT_TRUE(t) << testo << "\n" << driver_.descrivi();
    // Takes the alpha byte out of the packed colour; 255 is full opacity, and less means disabled.
    // A missing text also gives false, but the failure recorded above keeps an `EXPECT_FALSE` on
    // it from passing unnoticed.
    return t && ((t->colore >> IM_COL32_A_SHIFT) & 0xFF) == 255;
  }
  // Read from the live settings at each call, so once the data are moved it names the new file. A
  // test that needs the old path must store it beforehand.
  fs::path file_dati() const { return piattaforma::percorso_da_testo(app_->impostazioni.file_dati); }
  // Parses what is on disk, whatever the application holds in memory. Unreadable content records a
  // failure and gives an empty archive, so check a list's size before indexing it.
  model::Archivio su_file(const fs::path& p) {
    auto r = model::leggi_archivio(prova::leggi_tutto(p));
    EXPECT_TRUE(json::value(r)) << json::error(r);
    return json::value(r) ? *json::value(r) : model::Archivio{};
  }
  model::Impostazioni impostazioni_su_file() {
    auto r = model::leggi_impostazioni(prova::leggi_tutto(utente_.file_impostazioni()));
    EXPECT_TRUE(json::value(r)) << json::error(r);
    return json::value(r) ? *json::value(r) : model::Impostazioni{};
  }

  // Declaration order matters: members are destroyed in reverse, so the application goes before
  // the driver that made it, and the test user's folders outlast both.
  UtenteProva utente_;
  test_ui::Driver driver_;
  std::unique_ptr<Applicazione> app_;
};

TEST_F(ImpostazioniTest, SezioniInOrdineEApertaAlPrimoAvvio) {
  // A first run (no archive folder) opens the window by itself.
  EXPECT_TRUE(a().impostazioni_aperte);
  driver_.frames(3);
  const char* ordine[] = {"Nome", "Cartella base dell'archivio lavori", "File dati dei PIN",
                          "Categorie dei PIN", "Chiudi"};
  // Lies above any real position, so the first title passes; from then on each one must be
  // strictly lower than the one before.
  float y = -1e9f;
  for (const char* t : ordine) {
    auto v = driver_.trova_testo(t);
    ASSERT_TRUE(v) << t << "\n" << driver_.descrivi();
    EXPECT_GT(v->pos.y, y) << t;
    y = v->pos.y;
  }
  std::optional<test_ui::TestoVisto> titolo;
  // The top bar's button carries the same word, so the bold text is the one taken as the window's
  // title.
  for (const auto& t : driver_.trova_testi("Impostazioni"))
    if (t.grassetto) titolo = t;
  ASSERT_TRUE(titolo);
  EXPECT_EQ(titolo->dimensione, 14.0f);
  auto sezione = driver_.trova_testo("Nome");
  EXPECT_EQ(sezione->colore, IM_COL32(207, 46, 46, 255));
  EXPECT_TRUE(driver_.trova_testo("Cache mappe: ", true));
  // No warning for an empty base folder, one for blanks.
  EXPECT_FALSE(driver_.trova_testo("\u26A0 Cartella non raggiungibile"));
  a().impostazioni.archivio_base = "  ";
  driver_.frame();
  EXPECT_TRUE(driver_.trova_testo("\u26A0 Cartella non raggiungibile"));
}

TEST_F(ImpostazioniTest, ChiudiScriveLeImpostazioniEPerdeLeModifiche) {
  apri();
  a().impostazioni.titolo = "Studio Rossi";
  // The map view is kept in `memoria_mappa`, outside the settings. Closing has to copy it over,
  // which is why 45.5 and 12.5 are looked for in the file below.
  a().memoria_mappa.stacca({45.5, 9.1});
  a().memoria_mappa.imposta_zoom(12.5);
  ASSERT_TRUE(a().categorie_in_modifica);
  (*a().categorie_in_modifica)[0].nome = "Cambiata";
  clicca("Chiudi");
  EXPECT_FALSE(a().impostazioni_aperte);
  // The copy is discarded as a whole, not reset to the saved values; the next opening makes a new
  // one.
  EXPECT_FALSE(a().categorie_in_modifica);
  EXPECT_EQ(a().archivio.categorie[0].nome, "Preventivo");
  const auto s = impostazioni_su_file();
  EXPECT_EQ(s.titolo, "Studio Rossi");
  EXPECT_EQ(s.ultima_lat, 45.5);
  EXPECT_EQ(s.ultimo_zoom, 12.5);
  // Reopened, the editor shows the saved list.
  apri();
  EXPECT_EQ((*a().categorie_in_modifica)[0].nome, "Preventivo");
}

TEST_F(ImpostazioniTest, FrecceECestiniSecondoLeRighe) {
  apri();
  // Three rows: "⬆" on rows 1 and 2, "🗑" on all three.
  EXPECT_EQ(elementi("\u2B06").size(), 2u) << driver_.descrivi();
  EXPECT_EQ(elementi("\U0001F5D1").size(), 3u);
  // With one row there is nothing to swap, and deleting it would leave no category to take over
  // the jobs, so both buttons disappear.
  a().categorie_in_modifica = std::vector<model::Categoria>{cat(1, "Sola")};
  driver_.frame();
  EXPECT_EQ(elementi("\u2B06").size(), 0u);
  EXPECT_EQ(elementi("\U0001F5D1").size(), 0u);
}

// Each row of the editor is level: the name field and the small buttons on the row's middle,
// every 🗑 in one column, and a PIN with a symbol drawn whole inside its cell.
TEST_F(ImpostazioniTest, RigheDellEditorAllineate) {
  apri();
  ASSERT_TRUE(a().categorie_in_modifica);
  // A reference into the optional's vector: it holds only while the window stays open and the copy
  // is not replaced.
  auto& copia = *a().categorie_in_modifica;
  ASSERT_GE(copia.size(), 2u);
  copia[0].simbolo = "\U0001F3E0";
  // A colour used by nothing else here, so that the vertices of this PIN can be picked out of all
  // the triangles drawn.
  copia[0].colore = {12, 34, 200};
  driver_.frames(2);
  std::vector<test_ui::ElementoVisto> nomi;
  for (const auto& e : driver_.elementi())
    if (e.etichetta == "##nome") nomi.push_back(e);
  const auto cestini = elementi("\U0001F5D1");
  const auto frecce = elementi("\u2B06");
  ASSERT_EQ(nomi.size(), copia.size()) << driver_.descrivi();
  ASSERT_EQ(cestini.size(), copia.size());
  ASSERT_EQ(frecce.size(), copia.size() - 1);
  for (std::size_t i = 0; i < copia.size(); ++i) {
    EXPECT_NEAR(cestini[i].centro().y, nomi[i].centro().y, 1.0f) << i;
    EXPECT_FLOAT_EQ(cestini[i].min.x, cestini.back().min.x) << i;
    // The first row has no arrow, so the arrow of row i is at index i - 1: with three rows, arrows
    // 0 and 1 belong to rows 1 and 2.
    if (i > 0) {
      EXPECT_NEAR(frecce[i - 1].centro().y, nomi[i].centro().y, 1.0f) << i;
    }
  }
  // The first row's PIN: every triangle of its colour lies inside the clip it is drawn with.
  int n = 0;
  // `clip.y` and `clip.w` are the top and bottom of the clip rectangle; a vertex beyond them would
  // be cut off. The 0.01 absorbs float rounding.
  for (const auto& t : driver_.triangoli())
    for (const auto& v : t.v)
      if (v.colore == IM_COL32(12, 34, 200, 255)) {
        ++n;
        EXPECT_GE(v.pos.y, t.clip.y - 0.01f);
        EXPECT_LE(v.pos.y, t.clip.w + 0.01f);
      }
  // Without this the loop would also pass when no PIN was drawn at all.
  EXPECT_GT(n, 0);
}

// Whether there is something to save comes from comparing the copy with the saved list, not from a
// flag set at the first edit: moving a row up and back leaves nothing to save.
TEST_F(ImpostazioniTest, SpostareSuEGiuRendeLaCopiaUgualeEDisabilitaSalva) {
  apri();
  EXPECT_FALSE(abilitato("Salva categorie"));
  EXPECT_FALSE(driver_.trova_elemento("Annulla modifiche"));
  auto su = elementi("\u2B06");
  ASSERT_EQ(su.size(), 2u);
  driver_.clic(su[0].centro());  // row 1 goes up
  driver_.frame();
  EXPECT_EQ((*a().categorie_in_modifica)[0].id, 2u);
  EXPECT_TRUE(abilitato("Salva categorie"));
  EXPECT_TRUE(driver_.trova_elemento("Annulla modifiche"));
  // Read again because the rows were redrawn after the swap.
  su = elementi("\u2B06");
  driver_.clic(su[0].centro());  // and back
  driver_.frame();
  EXPECT_EQ((*a().categorie_in_modifica)[0].id, 1u);
  EXPECT_FALSE(abilitato("Salva categorie"));
}

TEST_F(ImpostazioniTest, EliminareESalvarePortaIPinAllaPrimaCategoria) {
  model::Lavoro l;
  l.id = 1;
  l.nome = "Villa";
  l.categoria = 3;
  // Saved through the normal path, so the job is in the file as well as in memory before its
  // category is deleted.
  ASSERT_TRUE(model::salva_con_ricarica(a(), [&](model::Archivio& ar) { ar.lavori.push_back(l); }));
  // Category 3 is about to be deleted and must leave this set too, while 1 stays hidden: {1, 3}
  // becomes {1}.
  a().categorie_nascoste = {1, 3};
  apri();
  auto cestini = elementi("\U0001F5D1");
  ASSERT_EQ(cestini.size(), 3u);
  driver_.clic(cestini[2].centro());
  // The hint stays in the frames the loop draws by itself, and while the pointer only
  // moves; the next press takes it away.
  EXPECT_EQ(a().categorie_in_modifica->size(), 2u);
  EXPECT_TRUE(driver_.trova_testo("I PIN delle categorie eliminate", true));
  driver_.frames(3);
  EXPECT_TRUE(driver_.trova_testo("I PIN delle categorie eliminate", true));
  driver_.muovi_mouse(ImVec2(5, 5));
  driver_.frames(2);
  EXPECT_TRUE(driver_.trova_testo("I PIN delle categorie eliminate", true));
  // Press and release fall in separate frames, so that the interface sees the button held down in
  // one of them.
  driver_.mouse_giu();
  driver_.frame();
  driver_.mouse_su();
  driver_.frame();
  EXPECT_FALSE(driver_.trova_testo("I PIN delle categorie eliminate", true));
  // A new one after deleting id 3 gets 4.
  clicca("+ Aggiungi categoria");
  ASSERT_EQ(a().categorie_in_modifica->size(), 3u);
  // The copy now holds ids 1 and 2, but the saved list still has 3. Taking 3 again would tie jobs
  // of the deleted category to the new one.
  EXPECT_EQ(a().categorie_in_modifica->back().id, 4u);
  EXPECT_EQ(a().categorie_in_modifica->back().nome, "Nuova categoria");
  clicca("Salva categorie");
  EXPECT_FALSE(a().messaggio) << a().messaggio->testo;
  ASSERT_EQ(a().archivio.categorie.size(), 3u);
  // The job pointed at the deleted category 3 and is moved to the first of the list, in memory and
  // in the file.
  EXPECT_EQ(a().archivio.lavori[0].categoria, 1u);
  EXPECT_EQ(a().categorie_nascoste, (std::set<std::uint64_t>{1}));
  const auto f = su_file(file_dati());
  ASSERT_EQ(f.categorie.size(), 3u);
  EXPECT_EQ(f.categorie[2].id, 4u);
  EXPECT_EQ(f.lavori.at(0).categoria, 1u);
  // The next frame takes a fresh copy of the saved list.
  EXPECT_TRUE(a().categorie_in_modifica);
  EXPECT_TRUE(app::categorie_uguali(*a().categorie_in_modifica, a().archivio.categorie));
}

TEST_F(ImpostazioniTest, SalvaCategorieRicaricaPrimaIlFileCambiato) {
  apri();
  // Another writer adds a job meanwhile.
  model::Archivio altro = a().archivio;
  model::Lavoro l;
  l.id = 7;
  l.nome = "Di un collega";
  l.categoria = 2;
  altro.lavori.push_back(l);
  // The data file may not have been written yet; the current time then serves as the starting
  // point.
  const auto prima = fs::exists(file_dati()) ? fs::last_write_time(file_dati()) : fs::file_time_type::clock::now();
  prova::scrivi_file(file_dati(), model::scrivi_archivio(altro));
  // Two writes close together can carry the same timestamp on a coarse file system. Three seconds
  // ahead, the file plainly looks changed.
  fs::last_write_time(file_dati(), prima + std::chrono::seconds(3));
  (*a().categorie_in_modifica)[1].nome = "Cantiere";
  driver_.frame();
  clicca("Salva categorie");
  const auto f = su_file(file_dati());
  // Both changes must survive: the colleague's job comes from the reload, the new name from the
  // edit applied on top of it. Saving the archive in memory as it was would have erased job 7.
  ASSERT_EQ(f.lavori.size(), 1u);
  EXPECT_EQ(f.lavori[0].id, 7u);
  EXPECT_EQ(f.categorie[1].nome, "Cantiere");
}

TEST_F(ImpostazioniTest, SpostaIDatiLasciaIlVecchioFileEReindirizzaISalvataggi) {
  // A change that does nothing still writes the file, so there is something to move and to compare
  // with at the end.
  ASSERT_TRUE(model::salva_con_ricarica(a(), [](model::Archivio&) {}));
  const fs::path vecchio = file_dati();
  const std::string prima = prova::leggi_tutto(vecchio);
  const fs::path nuovo = utente_.radice() / "rete" / "condiviso.json";
  apri();
  driver_.servizi().risposte_dialoghi.push_back(nuovo.string());
  clicca("Sposta i dati in\u2026");
  ASSERT_FALSE(driver_.servizi().dialoghi.empty());
  EXPECT_EQ(driver_.servizi().dialoghi.back().tipo, "salva");
  EXPECT_EQ(driver_.servizi().dialoghi.back().nome_proposto, "lavori.json");
  EXPECT_EQ(a().impostazioni.file_dati, nuovo.string());
  EXPECT_TRUE(fs::exists(nuovo));
  // The new path reaches the settings file at once, without waiting for the window to close.
  EXPECT_EQ(impostazioni_su_file().file_dati, nuovo.string());
  // Later saves go to the new file; the old one stays as it was.
  (*a().categorie_in_modifica)[0].nome = "Offerta";
  driver_.frame();
  clicca("Salva categorie");
  EXPECT_EQ(su_file(nuovo).categorie[0].nome, "Offerta");
  EXPECT_EQ(prova::leggi_tutto(vecchio), prima);
}

TEST_F(ImpostazioniTest, ApriFileEsistenteSostituisceLArchivio) {
  model::Archivio altro;
  // An id outside the starting categories, so the job loaded below makes sense only with the
  // categories of its own file.
  altro.categorie = {cat(5, "Uno")};
  model::Lavoro l;
  l.id = 2;
  l.nome = "Altro archivio";
  l.categoria = 5;
  altro.lavori = {l};
  const fs::path p = utente_.radice() / "altro.json";
  prova::scrivi_file(p, model::scrivi_archivio(altro));
  apri();
  driver_.servizi().risposte_dialoghi.push_back(p.string());
  clicca("Apri file esistente\u2026");
  EXPECT_EQ(driver_.servizi().dialoghi.back().tipo, "apri");
  ASSERT_EQ(driver_.servizi().dialoghi.back().filtri.size(), 1u);
  EXPECT_EQ(driver_.servizi().dialoghi.back().filtri[0].nome, "JSON");
  ASSERT_EQ(a().archivio.lavori.size(), 1u);
  EXPECT_EQ(a().archivio.lavori[0].nome, "Altro archivio");
  EXPECT_EQ(impostazioni_su_file().file_dati, p.string());
}

TEST_F(ImpostazioniTest, LEditorPrendeLeCategorieDelFileAperto) {
  model::Archivio altro;
  altro.categorie = {cat(5, "Uno"), cat(6, "Due")};
  const fs::path p = utente_.radice() / "altro.json";
  prova::scrivi_file(p, model::scrivi_archivio(altro));
  apri();
  // Edits on the categories of the file open so far…
  (*a().categorie_in_modifica)[0].nome = "Cambiata";
  // The button's state is read from what was drawn, so the edit needs a frame before it shows.
  driver_.frame();
  EXPECT_TRUE(abilitato("Salva categorie"));
  // …are dropped when another file replaces the archive: the editor shows its categories.
  driver_.servizi().risposte_dialoghi.push_back(p.string());
  clicca("Apri file esistente\u2026");
  driver_.frame();
  ASSERT_TRUE(a().categorie_in_modifica);
  EXPECT_TRUE(app::categorie_uguali(*a().categorie_in_modifica, altro.categorie));
  EXPECT_FALSE(abilitato("Salva categorie"));
  // The dropped edit must not have been written into the file just opened.
  EXPECT_EQ(su_file(p).categorie[0].nome, "Uno");
}

TEST_F(ImpostazioniTest, FileIllegibileApertoNonVieneMaiSovrascritto) {
  const fs::path p = utente_.radice() / "rotto.json";
  // Cut off in the middle of the array, so parsing fails.
  prova::scrivi_file(p, "{\"lavori\": [");
  apri();
  driver_.servizi().risposte_dialoghi.push_back(p.string());
  clicca("Apri file esistente\u2026");
  ASSERT_TRUE(a().messaggio);
  // `rfind` with position 0 matches at the very start only, which makes this a prefix test; what
  // follows the prefix is left free.
  EXPECT_EQ(a().messaggio->testo.rfind("File dati non valido: ", 0), 0u) << a().messaggio->testo;
  // Cleared so that the check at the end proves that the refused save raised a message of its own.
  a().messaggio.reset();
  driver_.frame();
  (*a().categorie_in_modifica)[0].nome = "Offerta";
  driver_.frame();
  clicca("Salva categorie");
  // The save is attempted and the broken file keeps its exact bytes, so its content can still be
  // recovered by hand.
  EXPECT_EQ(prova::leggi_tutto(p), "{\"lavori\": [");
  EXPECT_TRUE(a().messaggio);
}

// With no answer queued a dialog counts as cancelled. The count of three shows that the clicks did
// open their dialogs, and the last click, with an answer, that the button works.
TEST_F(ImpostazioniTest, PickerAnnullatiNonCambianoNulla) {
  apri();
  const auto prima = a().impostazioni.file_dati;
  clicca("Apri file esistente\u2026");
  clicca("Sposta i dati in\u2026");
  clicca("Sfoglia\u2026");
  EXPECT_EQ(a().impostazioni.file_dati, prima);
  EXPECT_EQ(a().impostazioni.archivio_base, "");
  ASSERT_EQ(driver_.servizi().dialoghi.size(), 3u);
  EXPECT_EQ(driver_.servizi().dialoghi[2].titolo, "Cartella base archivio");
  driver_.servizi().risposte_dialoghi.push_back(utente_.radice().string());
  clicca("Sfoglia\u2026");
  EXPECT_EQ(a().impostazioni.archivio_base, utente_.radice().string());
}

class BarraComandiTest : public ImpostazioniTest {
 protected:
  // The background combo: the top bar's widget exactly 210 wide.
  std::optional<test_ui::ElementoVisto> combo_sfondo() {
    for (const auto& e : driver_.elementi())
      if (e.finestra.find("pannello_superiore") != std::string::npos && e.max.x - e.min.x == 210.0f) return e;
    return std::nullopt;
  }
};

TEST_F(BarraComandiTest, ComandiDaDestraASinistra) {
  // The first run opens the settings window, whose title repeats the text "Impostazioni" searched
  // for below.
  a().impostazioni_aperte = false;
  driver_.frames(2);
  auto combo = combo_sfondo();
  ASSERT_TRUE(combo) << driver_.descrivi();
  // Left edges listed from left to right, so they must increase strictly.
  const float xs[] = {driver_.trova_testo("Mappa")->pos.x, combo->min.x, driver_.trova_testo("Etichette")->pos.x,
                      driver_.trova_testo("Impostazioni")->pos.x};
  for (int i = 1; i < 4; ++i) EXPECT_GT(xs[i], xs[i - 1]) << i;
  EXPECT_EQ(driver_.trova_testo("Mappa")->colore, IM_COL32(136, 136, 136, 255));
  clicca("Impostazioni");
  EXPECT_TRUE(a().impostazioni_aperte);
}

TEST_F(BarraComandiTest, SfondoCambiaSenzaToccareLaVistaEdEtichetteScritteAllUscita) {
  a().impostazioni_aperte = false;
  // A detached view with known centre and zoom, to show that another background resets neither.
  a().memoria_mappa.stacca({46.1, 8.7});
  a().memoria_mappa.imposta_zoom(13.0);
  driver_.frames(2);
  auto combo = combo_sfondo();
  ASSERT_TRUE(combo) << driver_.descrivi();
  driver_.clic(combo->centro());
  driver_.frame();
  clicca("Foto aerea (swisstopo)");
  EXPECT_EQ(a().impostazioni.sfondo, model::Sfondo::SwisstopoFoto);
  EXPECT_EQ(a().memoria_mappa.zoom(), 13.0);
  EXPECT_EQ(a().memoria_mappa.centro_staccato()->lat, 46.1);
  clicca("Etichette");
  EXPECT_FALSE(a().impostazioni.mostra_etichette);
  // Nothing reaches the file until the exit hook.
  EXPECT_FALSE(fs::exists(utente_.file_impostazioni()) &&
               impostazioni_su_file().sfondo == model::Sfondo::SwisstopoFoto);
  // The settings window is not closed in this test, so this call is what brings both choices to
  // the file.
  app::salva_all_uscita(a());
  const auto s = impostazioni_su_file();
  EXPECT_EQ(s.sfondo, model::Sfondo::SwisstopoFoto);
  EXPECT_FALSE(s.mostra_etichette);
}

}  // namespace
