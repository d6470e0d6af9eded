/*
 * Drives the application one frame at a time through a test driver whose clock, mouse and keys the
 * tests control, and checks the resulting state, the sampled pixels and the files on disk. Most
 * tests go one of two ways: they apply a UI action directly to the application, or they advance
 * the clock or press keys and let a frame react. One fixture fills the archive in memory, while
 * the other writes a data file first so that startup, periodic reload and saving run against it.
 * The application finds its settings and data through the known folders, so a temporary user has
 * to exist before the application is built. Process launches go to a recorder that stands in for
 * the system's file manager.
 */
#include "app/applicazione.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "aggiornamenti/installazione.h"
#include "app/dialoghi.h"
#include "interfaccia/stile.h"
#include "interfaccia/versione.h"
#include "model/file_dati.h"
#include "model/percorsi.h"
#include "piattaforma/file.h"
#include "app/ambiente_app.h"
#include "support/ui/driver.h"

using namespace app;
using namespace interfaccia;
using namespace std::chrono_literals;
using prova_app::UtenteProva;

namespace {

// The coordinates derive from the id, so a test can predict them: id 2 lies at 46.02, 8.52, and id
// 1 at 46.01, 8.51.
model::Lavoro lavoro(std::uint64_t id, std::string numero, std::string nome, std::string cartella = {}) {
  model::Lavoro l;
  l.id = id;
  l.numero = std::move(numero);
  l.nome = std::move(nome);
  l.cartella = std::move(cartella);
  l.lat = 46.0 + static_cast<double>(id) / 100.0;
  l.lon = 8.5 + static_cast<double>(id) / 100.0;
  return l;
}

// Starts the application for a fresh user without a data file, then puts three jobs in memory.
// They cover a plain number, an empty one and one with blanks around it; the ids skip from 2 to 7,
// so an id cannot be mistaken for a position in the list.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = driver_.nuova_app();
    // A first run opens the settings window; these tests look at the main window.
    app_->impostazioni_aperte = false;
    // Replaces the jobs alone; the categories loaded at startup stay, and the form for a new job
    // takes its default from them.
    app_->archivio.lavori = {lavoro(1, "101", "Casa Rossi"), lavoro(2, "", "Scuola"), lavoro(7, " 7 ", "Ponte")};
  }
  // The order of these members matters: the user redirects the known folders before the
  // application reads them, and since destruction runs in reverse, the folders are restored after
  // the application is gone.
  UtenteProva utente_;
  test_ui::Driver driver_;
  std::unique_ptr<Applicazione> app_;
};

// The window's title: a name, then the running version.
std::string con_versione(const std::string& nome) { return nome + "  ·  v" + interfaccia::VERSIONE; }

}  // namespace

// Blanks are trimmed at both ends, and a title with nothing left falls back to the default. The
// version is appended in either case, so the table holds the name alone.
TEST(TitoloFinestra, TitoloSenzaSpaziOPredefinito) {
  struct Caso {
    const char* titolo;
    const char* atteso;  // before the version
  } casi[] = {
      {"Mappa lavori Vadora", "Mappa lavori Vadora"},
      {"", "Mappa lavori Vadora"},
      {"   \t ", "Mappa lavori Vadora"},
      {"  Studio Bernasconi \n", "Studio Bernasconi"},
      {"\xC2\xA0Lavori\xE2\x80\x83", "Lavori"},  // Unicode blanks too
  };
  for (const Caso& c : casi)
    EXPECT_EQ(titolo_finestra(c.titolo), con_versione(c.atteso)) << '"' << c.titolo << '"';
}

// The title sent last is kept in ultimo_titolo and compared after trimming and adding the version.
// Three frames with the same title therefore send it once.
TEST_F(AppTest, IlTitoloSiInviaSoloQuandoCambia) {
  driver_.frames(3);
  ASSERT_EQ(driver_.servizi().titoli.size(), 1u);
  EXPECT_EQ(driver_.servizi().titoli[0], con_versione("Mappa lavori Vadora"));
  app_->impostazioni.titolo = "  Studio  ";
  driver_.frame();
  ASSERT_EQ(driver_.servizi().titoli.size(), 2u);
  EXPECT_EQ(driver_.servizi().titoli[1], con_versione("Studio"));
  // The same text after trimming sends nothing.
  app_->impostazioni.titolo = "Studio";
  // Going from "  Studio  " to "Studio" changes the setting but not the finished title, so the
  // count stays at two.
  driver_.frames(2);
  EXPECT_EQ(driver_.servizi().titoli.size(), 2u);
  EXPECT_EQ(app_->ultimo_titolo, con_versione("Studio"));
}

// Without input a frame still has to come about every 5 s, because the check of the data file runs
// inside a frame.
TEST_F(AppTest, OgniFrameChiedeUnRidisegnoEntroCinqueSecondi) {
  driver_.servizi().azzera_richieste_ridisegno();
  driver_.frames(4);
  // The map's fetch threads ask for immediate frames of their own as tiles settle.
  std::vector<std::chrono::milliseconds> r;
  // Requests for 0 ms are left out, since their number depends on how the map's threads run. What
  // remains must be one request per frame.
  for (auto ms : driver_.servizi().richieste_ridisegno())
    if (ms != 0ms) r.push_back(ms);
  ASSERT_EQ(r.size(), 4u);
  for (auto ms : r) EXPECT_EQ(ms, 5000ms);
}

// The limit is strict: 5 s after the last check nothing happens, and one nanosecond more triggers
// it. The driver's clock moves only when told to, which makes so fine a limit testable.
TEST_F(AppTest, ControlloDelFileOgniPiuDiCinqueSecondi) {
  const auto inizio = app_->ultimo_controllo_dati;
  EXPECT_EQ(inizio, driver_.adesso());
  driver_.avanza(5s);
  driver_.frame();
  EXPECT_EQ(app_->ultimo_controllo_dati, inizio) << "exactly 5 s does not count";
  driver_.avanza(1ns);
  driver_.frame();
  EXPECT_EQ(app_->ultimo_controllo_dati, driver_.adesso());
  // With a form open the tick still moves on, so the next check comes 5 s later.
  nuovo_lavoro_in(*app_, 46, 9, "");
  // No time has passed since the check just above, so t1 is also the moment of that check.
  const auto t1 = driver_.adesso();
  driver_.avanza(60s);
  driver_.frame();
  EXPECT_EQ(app_->ultimo_controllo_dati, t1 + 60s);
}

// Escape resets the tag and leaves the id behind, so the id has a meaning only together with a tag
// that uses it.
TEST_F(AppTest, EscFinisceIlPosizionamento) {
  app_->posizionamento = ModoPosizionamento::sposta_pin(7);
  driver_.frame();
  driver_.tasto(ImGuiKey_Escape);
  driver_.frame();
  EXPECT_EQ(app_->posizionamento.tag, ModoPosizionamento::Nessuno);
  EXPECT_EQ(app_->posizionamento.id, 7u) << "only the tag changes";
  app_->posizionamento.tag = ModoPosizionamento::NuovoLavoro;
  driver_.frames(2);
  EXPECT_EQ(app_->posizionamento.tag, ModoPosizionamento::NuovoLavoro) << "no key, no change";
}

// Panels add their requests to a shared list, which is applied after the layout, in order of
// insertion. The side panel runs before the map, so when both select a job the map's choice
// stands.
TEST_F(AppTest, OrdineDelFrameAzioniDellaListaPrimaDiQuelleDellaMappa) {
  std::vector<std::string> ordine;
  CorpiPannelli corpi;
  corpi.superiore = [&](Applicazione&) { ordine.push_back("superiore"); };
  corpi.laterale = [&](std::vector<AzioneUi>& azioni, Applicazione&) {
    ordine.push_back("laterale");
    azioni.push_back(AzioneUi::seleziona(1, false));
    azioni.push_back(AzioneUi::zoom_avanti());
  };
  corpi.centrale = [&](std::vector<AzioneUi>& azioni, Applicazione& a) {
    ordine.push_back("centrale");
    // Nothing is applied while the panels are laid out.
    EXPECT_FALSE(a.selezione.has_value());
    azioni.push_back(AzioneUi::seleziona(2, false));
    azioni.push_back(AzioneUi::modifica(7));
  };
  // A known starting zoom makes the side panel's single step visible: 10 becomes 11.
  app_->memoria_mappa.imposta_zoom(10);
  driver_.scena([&] { aggiorna_frame(*app_, corpi); });
  driver_.frame();
  EXPECT_EQ(ordine, (std::vector<std::string>{"superiore", "laterale", "centrale"}));
  // The side panel asked for job 1 and the map for job 2; the later request wins.
  EXPECT_EQ(app_->selezione, 2u);
  EXPECT_EQ(app_->memoria_mappa.zoom(), 11.0);
  ASSERT_TRUE(app_->modulo.has_value());
  EXPECT_EQ(app_->modulo->lavoro.nome, "Ponte");
  // The list lives for one frame.
  ordine.clear();
  // These bodies add nothing, so an action left over from the frame before would show up here as a
  // list that is not empty, or as a second zoom step.
  corpi.laterale = [&](std::vector<AzioneUi>& azioni, Applicazione&) { EXPECT_TRUE(azioni.empty()); };
  corpi.centrale = [&](std::vector<AzioneUi>& azioni, Applicazione&) { EXPECT_TRUE(azioni.empty()); };
  driver_.frame();
  EXPECT_EQ(app_->memoria_mappa.zoom(), 11.0);
}

namespace {
// The x of the side panel's inner edge: its separator, one column of light grey between the
// map and the white panel. Pixels are sampled at their centres.
float bordo_laterale(const test_ui::Driver& d) {
  // Walks from the left along the row at y = 400 until the colour stops being the map's fill. That
  // row has to be free of anything else drawn over the map, or the walk would stop too early.
  for (float x = 0; x < 1280; x += 1)
    if (d.colore_in(ImVec2(x + 0.5f, 400)) != FONDO_MAPPA) {
      EXPECT_EQ(d.colore_in(ImVec2(x + 0.5f, 400)), GRIGIO_CHIARO) << x;
      EXPECT_EQ(d.colore_in(ImVec2(x + 1.5f, 400)), BIANCO) << x;
      return x;
    }
  // The window's full width stands for "no panel found", so a comparison with an expected edge
  // fails clearly.
  return 1280;
}
}  // namespace

TEST_F(AppTest, PannelliDellaFinestra) {
  // A top bar body of the least height, so that the panel shows its own margins.
  app::CorpiPannelli corpi = app::corpi_del_programma();
  // The program's own top bar could be taller, which would hide the margins and move the rows
  // sampled below.
  corpi.superiore = [](Applicazione&) { ImGui::Dummy(ImVec2(0.0f, 20.0f)); };
  driver_.scena([&] { app::aggiorna_frame(*app_, corpi); });
  driver_.frames(2);
  // Central area in its own fill, side panel 290 wide on the right, both white panels.
  EXPECT_EQ(driver_.colore_in(ImVec2(400, 400)), FONDO_MAPPA);
  EXPECT_EQ(driver_.colore_in(ImVec2(400, 10)), BIANCO);
  // With a width of 1280 and a panel of 290, the separator is the column at x = 990.
  EXPECT_EQ(bordo_laterale(driver_), 1280 - 290);
  // A top panel at least 20 high plus its margins, its separator on its last row, the
  // side panel below it.
  EXPECT_EQ(driver_.colore_in(ImVec2(400, 38.5f)), BIANCO);
  // The 20 pixels of content and the margins make a panel of 40 rows, numbered 0 to 39. The
  // separator is row 39, whose centre is at 39.5, and the map starts at row 40.
  EXPECT_EQ(driver_.colore_in(ImVec2(400, 39.5f)), GRIGIO_CHIARO);
  EXPECT_EQ(driver_.colore_in(ImVec2(400, 40.5f)), FONDO_MAPPA);

  // The inner edge shows the resize pointer and drags the width; never below 96.
  driver_.muovi_mouse(ImVec2(1280 - 290 + 2, 400));
  driver_.frame();
  EXPECT_EQ(driver_.cursore(), ImGuiMouseCursor_ResizeEW);
  driver_.muovi_mouse(ImVec2(1280 - 150, 400));
  driver_.frame();
  EXPECT_EQ(driver_.cursore(), ImGuiMouseCursor_Arrow);
  // The edge is grabbed 2 pixels inside the panel and keeps that offset during the drag: dropping
  // at 882 puts the edge at 880, a width of 400.
  driver_.trascina(ImVec2(1280 - 290 + 2, 400), ImVec2(1280 - 400 + 2, 400));
  driver_.frame();
  EXPECT_EQ(bordo_laterale(driver_), 1280 - 400);
  // Dropping at 1275 would leave a panel of about 7 pixels, so the lower limit of 96 takes over.
  driver_.trascina(ImVec2(1280 - 400 + 2, 400), ImVec2(1275, 400));
  driver_.frame();
  EXPECT_EQ(bordo_laterale(driver_), 1280 - 96);
  // In the other direction the panel can grow to 980 pixels, with its edge at x = 300.
  driver_.trascina(ImVec2(1280 - 96 + 2, 400), ImVec2(302, 400));
  driver_.frame();
  EXPECT_EQ(bordo_laterale(driver_), 300);
  // The toolkit keeps the width from frame to frame.
  driver_.frames(2);
  EXPECT_EQ(bordo_laterale(driver_), 300);
}

// A saved zoom counts from 0 to 26, both ends included. Anything else, NaN and the infinities too,
// becomes 16 and is not moved to the nearest limit: 26.5 gives 16, not 26.
TEST(ZoomIniziale, SoloDentroLaPiramide) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Caso {
    double salvato, atteso;
  } casi[] = {{26, 26}, {26.5, 16}, {-1, 16}, {nan, 16}, {inf, 16}, {-inf, 16}, {0, 0}, {12.25, 12.25}};
  for (const Caso& c : casi) EXPECT_EQ(zoom_iniziale(c.salvato), c.atteso) << c.salvato;
}

// ---- Actions ----

TEST_F(AppTest, ZoomAvantiEIndietroSenzaUscireDallaPiramide) {
  // A step moves by a whole level or not at all. From 25.5 a step forward would reach 26.5, beyond
  // the limit of 26, so the zoom stays at 25.5 and is not cut to 26.
  struct Caso {
    AzioneUi azione;
    double prima, dopo;
  } casi[] = {
      {AzioneUi::zoom_avanti(), 25.5, 25.5}, {AzioneUi::zoom_avanti(), 25, 26},  {AzioneUi::zoom_avanti(), 3.25, 4.25},
      {AzioneUi::zoom_indietro(), 0.5, 0.5}, {AzioneUi::zoom_indietro(), 1, 0}, {AzioneUi::zoom_indietro(), 26, 25},
  };
  for (const Caso& c : casi) {
    app_->memoria_mappa.imposta_zoom(c.prima);
    applica_azione(*app_, c.azione);
    EXPECT_EQ(app_->memoria_mappa.zoom(), c.dopo) << int(c.azione.tipo) << " from " << c.prima;
  }
}

// Centring on a job raises a zoom below 14 to 15 and leaves 14 or more alone: 13.9 becomes 15,
// while 14 and 17 stay as they are.
TEST_F(AppTest, SelezionaConCentratura) {
  struct Caso {
    double zoom_prima, zoom_dopo;
  } casi[] = {{13.9, 15}, {14, 14}, {17, 17}, {0, 15}};
  for (const Caso& c : casi) {
    // Drops the centre left by the previous case; otherwise the check for a detached centre could
    // pass on an old value.
    app_->memoria_mappa.segui_riferimento();
    app_->memoria_mappa.imposta_zoom(c.zoom_prima);
    applica_azione(*app_, AzioneUi::seleziona(2, true));
    EXPECT_EQ(app_->selezione, 2u);
    EXPECT_EQ(app_->memoria_mappa.zoom(), c.zoom_dopo) << c.zoom_prima;
    ASSERT_TRUE(app_->memoria_mappa.centro_staccato());
    EXPECT_EQ(app_->memoria_mappa.centro_staccato()->lat, 46.02);
    EXPECT_EQ(app_->memoria_mappa.centro_staccato()->lon, 8.52);
  }
  // Without the flag, or for a job no longer there: only the selection.
  app_->memoria_mappa.segui_riferimento();
  app_->memoria_mappa.imposta_zoom(3);
  applica_azione(*app_, AzioneUi::seleziona(1, false));
  EXPECT_EQ(app_->selezione, 1u);
  EXPECT_FALSE(app_->memoria_mappa.centro_staccato());
  // The id is stored without looking the job up, so a selection may name a job that does not
  // exist. Code that uses the selection has to allow for that.
  applica_azione(*app_, AzioneUi::seleziona(99, true));
  EXPECT_EQ(app_->selezione, 99u);
  EXPECT_FALSE(app_->memoria_mappa.centro_staccato());
  EXPECT_EQ(app_->memoria_mappa.zoom(), 3);
}

// The region view is a fixed centre and zoom that replace the current view, here zoom 17, whatever
// jobs are in the archive.
TEST_F(AppTest, TuttaLaRegione) {
  app_->memoria_mappa.imposta_zoom(17);
  applica_azione(*app_, AzioneUi::tutta_la_regione());
  ASSERT_TRUE(app_->memoria_mappa.centro_staccato());
  EXPECT_EQ(app_->memoria_mappa.centro_staccato()->lat, 46.3);
  EXPECT_EQ(app_->memoria_mappa.centro_staccato()->lon, 8.88);
  EXPECT_EQ(app_->memoria_mappa.zoom(), 9);
}

// Neither 42 nor 43 is in the archive. These actions just record the id, and whether the job
// exists is left to the later step.
TEST_F(AppTest, RichiesteCheNonCercanoIlLavoro) {
  applica_azione(*app_, AzioneUi::chiedi_eliminazione(42));
  EXPECT_EQ(app_->da_eliminare, 42u);
  applica_azione(*app_, AzioneUi::sposta_pin(43));
  EXPECT_EQ(app_->posizionamento, ModoPosizionamento::sposta_pin(43));
}

TEST_F(AppTest, ModificaApreUnaCopiaOppureNiente) {
  // A form already open shows the difference between the two cases: an unknown id leaves it as it
  // was, a known one replaces it.
  nuovo_lavoro_in(*app_, 1, 2, "vecchio");
  applica_azione(*app_, AzioneUi::modifica(99));
  ASSERT_TRUE(app_->modulo);
  EXPECT_TRUE(app_->modulo->nuovo) << "a job not found changes nothing";
  applica_azione(*app_, AzioneUi::modifica(1));
  ASSERT_TRUE(app_->modulo);
  EXPECT_FALSE(app_->modulo->nuovo);
  EXPECT_FALSE(app_->modulo->errore);
  EXPECT_EQ(app_->modulo->lavoro.nome, "Casa Rossi");
  app_->modulo->lavoro.nome = "cambiato";
  EXPECT_EQ(app_->archivio.lavori[0].nome, "Casa Rossi") << "the form works on a copy";
}

// A new job has id 0 and the archive's first category, and colour and symbol stay unset. Opening
// the form also ends the placing mode.
TEST_F(AppTest, NuovoQuiApreIlModuloNelPunto) {
  app_->posizionamento.tag = ModoPosizionamento::NuovoLavoro;
  applica_azione(*app_, AzioneUi::nuovo_qui({45.5, 9.25}));
  ASSERT_TRUE(app_->modulo);
  EXPECT_TRUE(app_->modulo->nuovo);
  EXPECT_EQ(app_->modulo->lavoro.id, 0u);
  EXPECT_EQ(app_->modulo->lavoro.lat, 45.5);
  EXPECT_EQ(app_->modulo->lavoro.lon, 9.25);
  EXPECT_EQ(app_->modulo->lavoro.categoria, app_->archivio.categorie.at(0).id);
  EXPECT_EQ(app_->modulo->lavoro.indirizzo, "");
  EXPECT_FALSE(app_->modulo->lavoro.colore);
  EXPECT_FALSE(app_->modulo->lavoro.simbolo);
  EXPECT_EQ(app_->posizionamento.tag, ModoPosizionamento::Nessuno);
}

// The marker's address is used only when latitude and longitude each differ by less than 1e-9:
// 5e-10 on both still matches, exactly 1e-9 does not. The cases at the limit start from zero
// because there the difference is exact, while next to 46.1 it would be rounded.
TEST(IndirizzoDelSegnaposto, SoloSulPuntoEsatto) {
  struct Caso {
    mappa_widget::Posizione s, p;
    const char* atteso;
  } casi[] = {
      {{46.1, 8.8}, {46.1, 8.8}, "Via Cantonale 1, Bellinzona"},
      {{0.0, 0.0}, {1e-9, 0.0}, ""},
      {{0.0, 0.0}, {0.0, -1e-9}, ""},
      {{46.1, 8.8}, {46.1 + 2e-9, 8.8}, ""},
      {{46.1, 8.8}, {46.1, 8.8 - 2e-9}, ""},
      {{46.1, 8.8}, {46.1 + 5e-10, 8.8 - 5e-10}, "Via Cantonale 1, Bellinzona"},
      {{46.1, 8.8}, {46.2, 8.8}, ""},
  };
  for (const Caso& c : casi)
    EXPECT_EQ(indirizzo_del_segnaposto("Via Cantonale 1, Bellinzona", c.s, c.p), c.atteso) << c.p.lat << "," << c.p.lon;
}

namespace {
// While it lives, process launches are recorded as argument lists and nothing is started. With
// esito set, a launch is still recorded but reports that error.
struct AvviiRegistrati {
  std::vector<std::vector<std::string>> avvii;
  std::optional<std::string> esito;
  AvviiRegistrati() {
    // The callback holds this object's address, so the recorder has to stay where it was built and
    // must not be copied or moved.
    imposta_avvio_processo([this](const std::vector<std::string>& a) {
      avvii.push_back(a);
      return esito ? piattaforma::Esito::errore(*esito) : piattaforma::Esito{};
    });
  }
  // Passing null removes the callback before the object it points to disappears, so a later test
  // does not call into a dead recorder.
  ~AvviiRegistrati() { imposta_avvio_processo(nullptr); }
};
}  // namespace

// A folder made of blanks counts as none. The message names the job by number and name, or by name
// alone when the number is empty, and no process is launched.
TEST_F(AppTest, ApriCartellaSenzaCartellaMostraIlTitoloDelLavoro) {
  AvviiRegistrati avvii;
  app_->archivio.lavori[0].cartella = "  \t ";
  applica_azione(*app_, AzioneUi::apri_cartella(1));
  EXPECT_EQ(app_->selezione, 1u);
  ASSERT_TRUE(app_->messaggio);
  EXPECT_EQ(app_->messaggio->testo,
            "Il lavoro «101 – Casa Rossi» non ha una cartella associata.\nUsa «Modifica» per impostarla.");
  EXPECT_FALSE(app_->messaggio->cartella_mancante);
  app_->archivio.lavori[1].cartella = "";
  applica_azione(*app_, AzioneUi::apri_cartella(2));
  EXPECT_EQ(app_->messaggio->testo,
            "Il lavoro «Scuola» non ha una cartella associata.\nUsa «Modifica» per impostarla.");
  EXPECT_TRUE(avvii.avvii.empty());
}

// As with the plain selection, the missing id is still selected; there is no job to name, so no
// message appears either.
TEST_F(AppTest, ApriCartellaDiUnLavoroSparitoSelezionaSoltanto) {
  AvviiRegistrati avvii;
  applica_azione(*app_, AzioneUi::apri_cartella(55));
  EXPECT_EQ(app_->selezione, 55u);
  EXPECT_FALSE(app_->messaggio);
  EXPECT_TRUE(avvii.avvii.empty());
}

TEST_F(AppTest, ApriCartellaMancanteOffreDiCrearla) {
  AvviiRegistrati avvii;
  const std::string assente = (utente_.radice() / "archivio" / "2024-001").string();
  app_->archivio.lavori[0].cartella = assente;
  // An older message is already showing, so the test also proves that the new one replaces it.
  app_->messaggio = DialogoMessaggio{"vecchio", std::nullopt};
  applica_azione(*app_, AzioneUi::apri_cartella(1));
  ASSERT_TRUE(app_->messaggio);
  EXPECT_EQ(app_->messaggio->testo, "Cartella non trovata:\n" + assente);
  // This field carries the path that the dialog can offer to create. It is set only if nothing
  // exists at that path.
  EXPECT_EQ(app_->messaggio->cartella_mancante, assente);

  // A file in place of the folder: the same text, but nothing to create.
  const std::string file = (utente_.radice() / "un-file").string();
  prova::scrivi_file(file, "x");
  app_->archivio.lavori[0].cartella = file;
  applica_azione(*app_, AzioneUi::apri_cartella(1));
  EXPECT_EQ(app_->messaggio->testo, "Cartella non trovata:\n" + file);
  // Creating a folder where a file already stands cannot work, so the field stays empty although
  // the text is the same.
  EXPECT_FALSE(app_->messaggio->cartella_mancante);
  EXPECT_TRUE(avvii.avvii.empty());
}

TEST_F(AppTest, ApriCartellaAvviaIlGestoreFileConLaSolaCartella) {
  AvviiRegistrati avvii;
  // The leading dash and the space check that the folder travels as one whole argument, neither
  // split nor read as an option.
  const std::filesystem::path cartella = utente_.radice() / "archivio" / "-2024 Casa";
  std::filesystem::create_directories(cartella);
  app_->archivio.lavori[0].cartella = cartella.string();
  applica_azione(*app_, AzioneUi::apri_cartella(1));
  EXPECT_FALSE(app_->messaggio);
  ASSERT_EQ(avvii.avvii.size(), 1u);
  // Two entries: the program to start, then the folder.
  ASSERT_EQ(avvii.avvii[0].size(), 2u);
  EXPECT_EQ(avvii.avvii[0][1], cartella.string());

  // From here the recorder answers with a failure, whose text must reach the user unchanged after
  // the message's own opening words.
  avvii.esito = "No such file or directory (os error 2)";
  applica_azione(*app_, AzioneUi::apri_cartella(1));
  ASSERT_TRUE(app_->messaggio);
  EXPECT_EQ(app_->messaggio->testo, "Impossibile aprire la cartella: No such file or directory (os error 2)");
  EXPECT_FALSE(app_->messaggio->cartella_mancante) << "the folder exists";
}

// The leftovers sit beside the executable under its name plus .old or .new. The executable itself
// must survive.
TEST(RimozioneResidui, OldENewSparisconoSenzaErrori) {
  UtenteProva u;
  const std::filesystem::path exe = u.radice() / "vadora-lavori";
  prova::scrivi_file(exe, "programma");
  prova::scrivi_file(u.radice() / "vadora-lavori.old", "vecchio");
  prova::scrivi_file(u.radice() / "vadora-lavori.new", "nuovo");
  aggiornamenti::rimuovi_residui_aggiornamento(exe);
  EXPECT_TRUE(std::filesystem::exists(exe));
  EXPECT_FALSE(std::filesystem::exists(u.radice() / "vadora-lavori.old"));
  EXPECT_FALSE(std::filesystem::exists(u.radice() / "vadora-lavori.new"));
  // Nothing there, or something that cannot be removed: no complaint, nothing else touched.
  aggiornamenti::rimuovi_residui_aggiornamento(exe);
  // A folder with something in it cannot be deleted by a plain remove. The cleanup has to leave
  // it, contents included, and must not delete recursively.
  std::filesystem::create_directories(u.radice() / "vadora-lavori.old" / "dentro");
  aggiornamenti::rimuovi_residui_aggiornamento(exe);
  EXPECT_TRUE(std::filesystem::exists(u.radice() / "vadora-lavori.old" / "dentro"));
  EXPECT_TRUE(std::filesystem::exists(exe));
}

// ---- With the data file and the settings on disk ----

namespace {

model::Archivio archivio_con(std::vector<model::Lavoro> lavori) {
  model::Archivio a;
  a.categorie = model::categorie_predefinite();
  a.lavori = std::move(lavori);
  return a;
}

// Writes the data file with a modification time of its own, so that every write is seen.
void scrivi_dati(const std::filesystem::path& p, const model::Archivio& a, int secondi) {
  // The content goes first, because writing sets the modification time again and would undo the
  // one chosen below. Calls with 0, 10 and 20 seconds then give rising times even when the test
  // runs within a single tick of the file system's clock.
  prova::scrivi_file(p, model::scrivi_archivio(a));
  std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1) +
                                          std::chrono::seconds(secondi));
}

// Writes the data file at its default place in the settings folder before the application is
// built, so startup loads it. Tests can then change the file behind the application's back and
// watch how it reacts.
class AppConFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dati_ = utente_.cartella_impostazioni() / "lavori.json";
    scrivi_dati(dati_, archivio_con({lavoro(1, "101", "Casa Rossi"), lavoro(2, "", "Scuola")}), 0);
    app_ = driver_.nuova_app();
    // If loading failed, the application's own message explains why, so it is printed with the
    // failure.
    ASSERT_EQ(app_->archivio.lavori.size(), 2u) << (app_->messaggio ? app_->messaggio->testo : "");
  }
  UtenteProva utente_;
  std::filesystem::path dati_;
  test_ui::Driver driver_;
  std::unique_ptr<Applicazione> app_;
};

}  // namespace

// Advancing the clock and running a frame is enough for a reload; no key or mouse event is needed.
// The new archive replaces the old one entirely, so two jobs become one.
TEST_F(AppConFileTest, FileCambiatoRicaricatoSenzaInputSoloDopoPiuDiCinqueSecondi) {
  driver_.frame();
  scrivi_dati(dati_, archivio_con({lavoro(3, "300", "Nuovo")}), 10);
  driver_.avanza(5s);
  driver_.frame();
  EXPECT_EQ(app_->archivio.lavori.size(), 2u) << "exactly 5 s is not yet a check";
  driver_.avanza(1ns);
  driver_.frame();
  ASSERT_EQ(app_->archivio.lavori.size(), 1u);
  EXPECT_EQ(app_->archivio.lavori[0].nome, "Nuovo");
  // After a reload the application remembers the identity of the file it has just read, which is
  // what a later comparison needs.
  EXPECT_EQ(app_->mtime_dati, model::identita_dati(dati_));
}

// While a form is open the check is skipped, though its clock keeps moving. Someone editing a job
// does not see the archive change underneath.
TEST_F(AppConFileTest, ConIlModuloApertoNessunControllo) {
  nuovo_lavoro_in(*app_, 46, 9, "");
  scrivi_dati(dati_, archivio_con({lavoro(3, "300", "Nuovo")}), 10);
  for (int i = 0; i < 12; ++i) {
    driver_.avanza(5s + 1ms);
    driver_.frame();
  }
  EXPECT_EQ(app_->archivio.lavori.size(), 2u) << "a minute with the form open";
  // The first check after closing it comes at the next tick.
  app_->modulo.reset();
  // The last tick was at the twelfth frame of the loop, so 2 s later it is too early. The next 4 s
  // make 6 s, which is past the limit.
  driver_.avanza(2s);
  driver_.frame();
  EXPECT_EQ(app_->archivio.lavori.size(), 2u);
  driver_.avanza(4s);
  driver_.frame();
  EXPECT_EQ(app_->archivio.lavori.size(), 1u);
}

// A missing file is not taken as an empty archive: the jobs in memory stay and no message appears.
TEST_F(AppConFileTest, FileSparitoNonSiRicarica) {
  std::filesystem::remove(dati_);
  driver_.avanza(6s);
  driver_.frame();
  EXPECT_EQ(app_->archivio.lavori.size(), 2u);
  EXPECT_FALSE(app_->messaggio);
}

// Placing a pin saves at once, so the result is read back from the file and not only from memory.
TEST_F(AppConFileTest, PinPosizionatoSpostaEScrive) {
  app_->posizionamento = ModoPosizionamento::sposta_pin(2);
  applica_azione(*app_, AzioneUi::pin_posizionato(2, {45.75, 9.125}));
  EXPECT_EQ(app_->posizionamento.tag, ModoPosizionamento::Nessuno);
  EXPECT_FALSE(app_->messaggio);
  auto letto = model::leggi_archivio(prova::leggi_tutto(dati_));
  ASSERT_TRUE(json::value(letto));
  ASSERT_EQ(json::value(letto)->lavori.size(), 2u);
  EXPECT_EQ(json::value(letto)->lavori[1].lat, 45.75);
  EXPECT_EQ(json::value(letto)->lavori[1].lon, 9.125);
  // The identity follows the application's own write as well, so it matches the file now on disk.
  EXPECT_EQ(app_->mtime_dati, model::identita_dati(dati_));
}

// The file is read again before the change is applied. Writing the old copy in memory would bring
// job 2 back after another program removed it.
TEST_F(AppConFileTest, PinPosizionatoDiUnLavoroTolto) {
  // Another program removed job 2 meanwhile: the reloaded archive is written unchanged.
  scrivi_dati(dati_, archivio_con({lavoro(1, "101", "Casa Rossi")}), 20);
  app_->posizionamento = ModoPosizionamento::sposta_pin(2);
  applica_azione(*app_, AzioneUi::pin_posizionato(2, {45.0, 9.0}));
  EXPECT_EQ(app_->posizionamento.tag, ModoPosizionamento::Nessuno);
  ASSERT_EQ(app_->archivio.lavori.size(), 1u);
  // Job 1 keeps its latitude of 46.01; the new position must not end up on another job.
  EXPECT_EQ(app_->archivio.lavori[0].lat, 46.01);
  auto letto = model::leggi_archivio(prova::leggi_tutto(dati_));
  ASSERT_TRUE(json::value(letto));
  EXPECT_EQ(json::value(letto)->lavori.size(), 1u);
  EXPECT_EQ(app_->mtime_dati, model::identita_dati(dati_));
}

TEST_F(AppConFileTest, PinPosizionatoConScritturaFallitaMostraLErrore) {
  // The data file's folder is a file: the write cannot succeed.
  const std::filesystem::path blocco = utente_.radice() / "blocco";
  prova::scrivi_file(blocco, "non una cartella");
  // A regular file cannot contain another file, so this path fails on each platform without
  // relying on permissions, which a privileged user would bypass.
  app_->impostazioni.file_dati = (blocco / "lavori.json").string();
  app_->mtime_dati.reset();
  applica_azione(*app_, AzioneUi::pin_posizionato(1, {45.0, 9.0}));
  ASSERT_TRUE(app_->messaggio);
  EXPECT_FALSE(app_->messaggio->cartella_mancante);
  // Only the common part is searched for, because the system's wording and error number vary.
  EXPECT_NE(app_->messaggio->testo.find("(os error"), std::string::npos) << app_->messaggio->testo;
}

// A relative folder in a job is resolved under archivio_base, so what reaches the file manager is
// the full path.
TEST_F(AppConFileTest, ApriCartellaRisolveLaCartellaSottoLArchivio) {
  AvviiRegistrati avvii;
  const std::filesystem::path base = utente_.radice() / "Archivio";
  std::filesystem::create_directories(base / "2024" / "101 Casa");
  app_->impostazioni.archivio_base = base.string();
  app_->archivio.lavori[0].cartella = "2024/101 Casa";
  applica_azione(*app_, AzioneUi::apri_cartella(1));
  EXPECT_FALSE(app_->messaggio) << app_->messaggio->testo;
  ASSERT_EQ(avvii.avvii.size(), 1u);
  // Comparing paths and not strings lets either separator pass on Windows.
  EXPECT_EQ(std::filesystem::path(avvii.avvii[0][1]), base / "2024" / "101 Casa");
}

// The map's centre and zoom are written to the settings at exit. Reading them first from the file
// and then through a second application checks both halves of the round trip.
TEST_F(AppConFileTest, UscitaSalvaLaVistaDellaMappa) {
  app_->memoria_mappa.stacca({46.5, 9.0});
  app_->memoria_mappa.imposta_zoom(12.5);
  salva_all_uscita(*app_);
  auto letto = model::leggi_impostazioni(prova::leggi_tutto(utente_.file_impostazioni()));
  ASSERT_TRUE(json::value(letto));
  EXPECT_EQ(json::value(letto)->ultima_lat, 46.5);
  EXPECT_EQ(json::value(letto)->ultima_lon, 9.0);
  EXPECT_EQ(json::value(letto)->ultimo_zoom, 12.5);
  // The next start shows the same view.
  test_ui::Driver altro;
  // It runs for the same user, so it reads the settings file saved above.
  auto dopo = altro.nuova_app();
  ASSERT_TRUE(dopo->memoria_mappa.centro_staccato());
  EXPECT_EQ(dopo->memoria_mappa.centro_staccato()->lat, 46.5);
  EXPECT_EQ(dopo->memoria_mappa.centro_staccato()->lon, 9.0);
  EXPECT_EQ(dopo->memoria_mappa.zoom(), 12.5);
}

namespace {
// The file has to be written before the application is created, because the settings are read at
// that point.
std::unique_ptr<Applicazione> avvia_con_impostazioni(test_ui::Driver& d, const UtenteProva& u, const std::string& json) {
  prova::scrivi_file(u.file_impostazioni(), json);
  return d.nuova_app();
}
}  // namespace

// The test is for an empty string, without trimming: three blanks count as a configured folder,
// unlike the window title, where blanks count as nothing.
TEST(AvvioApp, ImpostazioniApertePerArchivioBaseVuotoNonPerSpazi) {
  struct Caso {
    const char* json;
    bool aperte;
  } casi[] = {
      {"{}", true},
      {R"({"archivio_base": ""})", true},
      {R"({"archivio_base": "   "})", false},
      {R"({"archivio_base": "/srv/archivio"})", false},
  };
  for (const Caso& c : casi) {
    // A new user for each case keeps one case's settings from reaching the next.
    UtenteProva u;
    test_ui::Driver d;
    auto a = avvia_con_impostazioni(d, u, c.json);
    EXPECT_EQ(a->impostazioni_aperte, c.aperte) << c.json;
  }
}

// The same rule as in the table for zoom_iniziale, this time through the settings file. NaN and
// infinity are missing because JSON cannot express them; 1e308 stands for a huge finite value.
TEST(AvvioApp, RegolaDelloZoomDaiFileDelleImpostazioni) {
  struct Caso {
    const char* zoom;
    double atteso;
  } casi[] = {{"26", 26}, {"26.5", 16}, {"-1", 16}, {"0", 0}, {"1e308", 16}};
  for (const Caso& c : casi) {
    UtenteProva u;
    test_ui::Driver d;
    auto a = avvia_con_impostazioni(d, u, std::string(R"({"ultima_lat": 46.1, "ultima_lon": 8.9, "ultimo_zoom": )") + c.zoom + "}");
    EXPECT_EQ(a->memoria_mappa.zoom(), c.atteso) << c.zoom;
    // A rejected zoom does not cost the saved position: the centre is restored in each case.
    ASSERT_TRUE(a->memoria_mappa.centro_staccato()) << c.zoom;
    EXPECT_EQ(a->memoria_mappa.centro_staccato()->lat, 46.1);
    EXPECT_EQ(a->memoria_mappa.centro_staccato()->lon, 8.9);
  }
}

// An unreadable data file does not stop the start. The application comes up with no jobs and the
// default categories, and the message is already there before any frame is drawn.
TEST(AvvioApp, FileDatiNonValidoMostraLErroreAlPrimoFrame) {
  UtenteProva u;
  prova::scrivi_file(u.cartella_impostazioni() / "lavori.json", "{ non json");
  test_ui::Driver d;
  auto a = d.nuova_app();
  EXPECT_TRUE(a->archivio.lavori.empty());
  EXPECT_EQ(a->archivio.categorie.size(), model::categorie_predefinite().size());
  ASSERT_TRUE(a->messaggio);
  EXPECT_NE(a->messaggio->testo.find("File dati non valido"), std::string::npos) << a->messaggio->testo;
  // Nothing was loaded, so there is no file identity to remember.
  EXPECT_FALSE(a->mtime_dati);
}

// A missing data file is the normal first start and gives no message, unlike an invalid one.
TEST(AvvioApp, SenzaFileDatiCategoriePredefiniteENessunMessaggio) {
  UtenteProva u;
  test_ui::Driver d;
  auto a = d.nuova_app();
  EXPECT_TRUE(a->archivio.lavori.empty());
  EXPECT_FALSE(a->archivio.categorie.empty());
  EXPECT_FALSE(a->messaggio);
  // The interval for the file check counts from the start, so the first check is not due at once.
  EXPECT_EQ(a->ultimo_controllo_dati, d.adesso());
  EXPECT_EQ(a->posizionamento.tag, ModoPosizionamento::Nessuno);
  EXPECT_FALSE(a->selezione || a->da_eliminare || a->modulo || a->ultimo_titolo || a->posizione_menu);
  EXPECT_FALSE(a->aggiornamento_aperto);
}

// ---- Search fields ----

TEST_F(AppTest, EscSvuotaIRisultatiMaTieneIlSegnaposto) {
  // Results, marker and selection are all set beforehand, to show that Escape clears the results
  // and leaves the other two.
  app_->risultati = {{"Bellinzona", 46.19, 9.02}, {"Bellinzona, stazione", 46.195, 9.03}};
  app_->segnaposto = ricerca::RisultatoRicerca{"Lugano", 46.0, 8.95};
  app_->selezione = 2;
  driver_.tasto(ImGuiKey_Escape);
  driver_.frame();
  EXPECT_TRUE(app_->risultati.empty());
  ASSERT_TRUE(app_->segnaposto);
  EXPECT_EQ(app_->segnaposto->label, "Lugano");
  EXPECT_EQ(app_->selezione, 2u);
}

TEST_F(AppTest, NuovoQuiSulSegnapostoPrendeLaSuaEtichetta) {
  app_->segnaposto = ricerca::RisultatoRicerca{"Via Cantonale 1, Bellinzona", 46.1, 8.8};
  applica_azione(*app_, AzioneUi::nuovo_qui({46.1, 8.8}));
  ASSERT_TRUE(app_->modulo);
  EXPECT_EQ(app_->modulo->lavoro.indirizzo, "Via Cantonale 1, Bellinzona");
  // An offset of 2e-9 is already outside the tolerance, so the new form replaces the first one and
  // its address is empty, while its point keeps the exact coordinates given.
  applica_azione(*app_, AzioneUi::nuovo_qui({46.1 + 2e-9, 8.8}));
  ASSERT_TRUE(app_->modulo);
  EXPECT_EQ(app_->modulo->lavoro.indirizzo, "");
  EXPECT_EQ(app_->modulo->lavoro.lat, 46.1 + 2e-9);
}

// The test holds the sending end of the channel, so it decides in which frame the reply arrives,
// without a thread or a network.
TEST_F(AppTest, IlPrimoPassoDelFramePrendeLaRispostaDellaRicerca) {
  auto [mittente, ricevitore] = ricerca::CanaleRicerca::nuovo();
  app_->ricevitore_ricerca = std::move(ricevitore);
  // The destination decides where the reply goes; for the search row, a single result becomes the
  // marker and the map centres on it at zoom 16.
  app_->tipo_ricerca = ricerca::DestinazioneRicerca::RigaRicerca;
  driver_.frame();
  EXPECT_TRUE(app_->ricevitore_ricerca) << "no reply yet: the search stays in flight";
  ricerca::EsitoRicerca esito = std::vector<ricerca::RisultatoRicerca>{{"Locarno", 46.17, 8.8}};
  ASSERT_TRUE(mittente.invia(esito));
  driver_.frame();
  // Once the reply is taken the receiver is released, which marks the search as finished.
  EXPECT_FALSE(app_->ricevitore_ricerca);
  ASSERT_TRUE(app_->segnaposto);
  EXPECT_EQ(app_->segnaposto->label, "Locarno");
  ASSERT_TRUE(app_->memoria_mappa.centro_staccato());
  EXPECT_EQ(app_->memoria_mappa.centro_staccato()->lat, 46.17);
  EXPECT_EQ(app_->memoria_mappa.zoom(), 16.0);
}

TEST_F(AppTest, CorpoDelPannelloLateraleConIMarginiPropri) {
  // The body writes these on each frame, so after the run they hold the values of the last one.
  ImVec2 inizio, spazio;
  CorpiPannelli corpi = corpi_del_programma();
  corpi.superiore = [](Applicazione&) { ImGui::Dummy(ImVec2(0.0f, 20.0f)); };
  corpi.laterale = [&](std::vector<AzioneUi>&, Applicazione&) {
    inizio = ImGui::GetCursorScreenPos();
    spazio = ImGui::GetContentRegionAvail();
  };
  driver_.scena([&] { aggiorna_frame(*app_, corpi); });
  driver_.frames(2);
  // 30 left and right, 0 at the top (right below the top panel), 14 at the bottom.
  EXPECT_EQ(inizio.x, 1280 - 290 + 30);
  // Two margins of 30 leave 230 of the panel's 290 pixels.
  EXPECT_EQ(spazio.x, 290 - 60);
  // The start plus the available height gives the body's lower end, at 806 in a window 820 high,
  // wherever the body begins.
  EXPECT_EQ(inizio.y + spazio.y, 820 - 14);
  // The top panel is 40 pixels high here, so the body has to start right below it; an added top
  // margin would push it past 41.
  EXPECT_LE(inizio.y, 41.0f);
}
