/*
 * Draws the side panel through the UI driver and checks what it shows and what it does when
 * clicked. A test fills the archive, runs a frame so that there are elements to find, then clicks
 * and reads the result. Hidden categories, the filter and the placement mode change directly in
 * the application, while selecting, opening a folder and asking for a deletion arrive as entries
 * in a list of actions. Nothing here carries those actions out, so they stay until a test clears
 * them. What a click changes in the application is on screen only from a later frame.
 */
#include "app/pannello_laterale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "interfaccia/stile.h"
#include "interfaccia/versione.h"
#include "model/file_dati.h"
#include "piattaforma/file.h"
#include "support/ui/driver.h"

using namespace app;
using namespace interfaccia;
using prova_app::UtenteProva;

namespace {

// Fields without a parameter, such as the folder and the position, keep the defaults of
// model::Lavoro.
model::Lavoro lavoro(std::uint64_t id, std::string numero, std::string nome, std::uint64_t categoria,
                     std::string cliente = {}) {
  model::Lavoro l;
  l.id = id;
  l.numero = std::move(numero);
  l.nome = std::move(nome);
  l.categoria = categoria;
  l.cliente = std::move(cliente);
  return l;
}

// The side panel alone in a window of its own, so that the test sees the actions it pushes.
class Pannello : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application comes before the scene, which dereferences it at each frame.
    app_ = d_.nuova_app();
    d_.scena([this] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      // The size matters to the tests: the footer is checked against the bottom edge at 800.
      ImGui::SetNextWindowSize(ImVec2(320, 800));
      ImGui::Begin("lato", nullptr, ImGuiWindowFlags_NoDecoration);
      pannello_laterale(azioni_, *app_);
      ImGui::End();
    });
  }
  void lavori(std::vector<model::Lavoro> l) {
    app_->archivio.lavori = std::move(l);
    // A new revision marks the archive as changed, so that nothing worked out for the old one is
    // taken as current.
    ++app_->revisione_archivio;
  }
  std::string dump() const { return d_.descrivi(); }

  // Members are destroyed in reverse order: the application goes before the driver that made it,
  // and the test user outlives both.
  UtenteProva utente_;
  test_ui::Driver d_;
  std::unique_ptr<Applicazione> app_;
  std::vector<AzioneUi> azioni_;
};

TEST_F(Pannello, ArchivioVuoto) {
  d_.frame();
  // A new archive already has its categories, so the legend lists them with a count of 0.
  for (const std::string& t :
       {std::string("Preventivo  ·  0"), std::string("In corso  ·  0"), std::string("Concluso  ·  0"),
        std::string("Lavori (0)"),
        std::string("Nessun lavoro. Clicca «Nuovo PIN» oppure tasto destro sulla mappa."),
        std::string("Mappa lavori Vadora · versione ") + interfaccia::VERSIONE})
    EXPECT_TRUE(d_.trova_testo(t)) << t << "\n" << dump();
}

TEST_F(Pannello, CategoriaNascostaContaAncoraNellaLegenda) {
  // One job in category 1 and two in category 2, hence the 2 beside "In corso".
  lavori({lavoro(1, "", "Casa Rossi", 1), lavoro(2, "", "Villa Rossi", 2), lavoro(3, "", "Scuola", 2)});
  d_.frame();
  ASSERT_TRUE(d_.trova_testo("Villa Rossi"));
  ASSERT_TRUE(d_.clicca("In corso  ·  2")) << dump();
  EXPECT_EQ(app_->categorie_nascoste, (std::set<std::uint64_t>{2}));
  d_.frame();
  EXPECT_FALSE(d_.trova_testo("Villa Rossi"));
  EXPECT_FALSE(d_.trova_testo("Scuola"));
  EXPECT_TRUE(d_.trova_testo("Casa Rossi"));
  // Hiding changes only the look of the entry, which loses its bold: its count stays 2 and the
  // heading still says 3.
  auto voce = d_.trova_testo("In corso  ·  2");
  ASSERT_TRUE(voce);
  EXPECT_FALSE(voce->grassetto);
  EXPECT_TRUE(d_.trova_testo("Lavori (3)"));
  // The filter does not bring a hidden job back.
  app_->filtro = "rossi";
  d_.frame();
  // "rossi" matches this job's name too, so only the hidden category can keep it out.
  EXPECT_FALSE(d_.trova_testo("Villa Rossi"));
  EXPECT_TRUE(d_.trova_testo("Casa Rossi"));
  // The second click shows the category again. The filter is still "rossi", and "Villa Rossi"
  // passes it.
  ASSERT_TRUE(d_.clicca("In corso  ·  2"));
  d_.frame();
  EXPECT_TRUE(app_->categorie_nascoste.empty());
  EXPECT_TRUE(d_.trova_testo("Villa Rossi"));
}

TEST_F(Pannello, FiltroDigitato) {
  lavori({lavoro(1, "", "Casa", 1, "studio rossi"), lavoro(2, "", "Villa", 1, "Bianchi")});
  d_.frame();
  const test_ui::ElementoVisto* campo = nullptr;
  for (const auto& e : d_.elementi())
    if (e.etichetta == "##filtro") campo = &e;
  ASSERT_TRUE(campo) << dump();
  d_.clic(campo->centro());
  // The word is only in the client "studio rossi", in lower case: the filter reads the client as
  // well as the name and ignores case.
  d_.scrivi("ROSSI");
  d_.frames(2);
  EXPECT_EQ(app_->filtro, "ROSSI");
  EXPECT_TRUE(d_.trova_testo("Casa"));
  EXPECT_FALSE(d_.trova_testo("Villa"));
}

TEST_F(Pannello, RigheAlteVentidueOTrentasei) {
  lavori({lavoro(1, "", "Senza cliente", 1), lavoro(2, "", "Con cliente", 1, "Rossi SA")});
  d_.frame();
  auto a = d_.trova_elemento("Senza cliente");
  auto b = d_.trova_elemento("Con cliente");
  ASSERT_TRUE(a && b) << dump();
  EXPECT_FLOAT_EQ(a->max.y - a->min.y, 22.0f);
  EXPECT_FLOAT_EQ(b->max.y - b->min.y, 36.0f);
  auto cliente = d_.trova_testo("Rossi SA");
  ASSERT_TRUE(cliente);
  // The client's line starts 18 pixels below the top of the row, which leaves it the other 18 of
  // the 36.
  EXPECT_FLOAT_EQ(cliente->pos.y - b->min.y, 18.0f);
  EXPECT_EQ(cliente->colore, GRIGIO);
}

TEST_F(Pannello, OrdineETitoliTagliati) {
  lavori({lavoro(1, "2", "Bagno", 1), lavoro(2, "10", "Atrio", 1),
          lavoro(3, "", "Un nome lunghissimo che non entra nella riga del pannello laterale", 1)});
  d_.frame();
  // Number and name are joined by a dash; a job without a number shows its name alone.
  auto a = d_.trova_testo("10 – Atrio");
  auto b = d_.trova_testo("2 – Bagno");
  ASSERT_TRUE(a && b) << dump();
  EXPECT_LT(a->pos.y, b->pos.y);
  auto lungo = d_.trova_testo("Un nome lunghissimo", true);
  // The row keeps the full name as its label even when the text drawn in it is cut.
  auto riga = d_.trova_elemento("Un nome lunghissimo che non entra nella riga del pannello laterale");
  ASSERT_TRUE(lungo && riga) << dump();
  EXPECT_NE(lungo->testo.find("…"), std::string::npos) << lungo->testo;
  // The two bounds hold the cut title close to the room it has: in a row 300 wide it would measure
  // more than 260 and at most 282. The lower one catches a title cut too early.
  EXPECT_LE(lungo->dimensione_area.x, riga->max.x - riga->min.x - 18.0f);
  EXPECT_GT(lungo->dimensione_area.x, riga->max.x - riga->min.x - 40.0f);
}

TEST_F(Pannello, ClicSelezionaDoppioClicApreLaCartella) {
  lavori({lavoro(5, "", "Casa", 1)});
  d_.frame();
  auto riga = d_.trova_elemento("Casa");
  ASSERT_TRUE(riga);
  d_.clic(riga->centro());
  ASSERT_EQ(azioni_.size(), 1u);
  EXPECT_EQ(azioni_[0].tipo, AzioneUi::Seleziona);
  EXPECT_EQ(azioni_[0].id, 5u);
  EXPECT_TRUE(azioni_[0].centra);

  azioni_.clear();
  // Two seconds separate this from the earlier click, which would otherwise count as the first
  // half of a double click.
  d_.avanza(std::chrono::seconds(2));
  d_.frame();
  // The position found earlier still holds, since the list has not changed.
  d_.doppio_clic(riga->centro());
  // The first click selects; the second opens the folder and selects nothing more.
  ASSERT_EQ(azioni_.size(), 2u);
  EXPECT_EQ(azioni_[0].tipo, AzioneUi::Seleziona);
  EXPECT_EQ(azioni_[1].tipo, AzioneUi::ApriCartella);
  EXPECT_EQ(azioni_[1].id, 5u);
}

TEST_F(Pannello, TastoDestroApreIlMenuDelLavoro) {
  lavori({lavoro(5, "", "Casa", 1)});
  d_.frame();
  auto riga = d_.trova_elemento("Casa");
  ASSERT_TRUE(riga);
  d_.clic_destro(riga->centro());
  // The menu needs a frame of its own before its entries can be found and clicked.
  d_.frame();
  ASSERT_TRUE(d_.clicca("Elimina…")) << dump();
  // One action in all: the right click that opened the menu did not select the job as well.
  ASSERT_EQ(azioni_.size(), 1u);
  EXPECT_EQ(azioni_[0].tipo, AzioneUi::ChiediEliminazione);
  EXPECT_EQ(azioni_[0].id, 5u);
}

TEST_F(Pannello, PulsanteDiPosizionamento) {
  // Starts from another mode, moving PIN 9, to show that the button replaces it.
  app_->posizionamento = ModoPosizionamento::sposta_pin(9);
  d_.frame();
  ASSERT_TRUE(d_.clicca("+ Nuovo PIN")) << dump();
  EXPECT_EQ(app_->posizionamento.tag, ModoPosizionamento::NuovoLavoro);
  // Only the tag changes; the id keeps its 9.
  EXPECT_EQ(app_->posizionamento.id, 9u);
  // The button takes its new label at the next frame.
  d_.frame();
  ASSERT_TRUE(d_.clicca("Annulla posizionamento")) << dump();
  EXPECT_EQ(app_->posizionamento.tag, ModoPosizionamento::Nessuno);
}

TEST_F(Pannello, RicaricaSvuotaLeAnteprimeERileggeIDati) {
  // This launcher accepts the loader and drops it, so the requested preview stays in the cache as
  // one entry and no picture is read.
  app_->cache_anteprime = anteprime::CacheAnteprime([](std::function<void()>) { return true; });
  anteprime::richiedi_anteprima(app_->cache_anteprime, "/foto/a.jpg", {});
  ASSERT_EQ(app_->cache_anteprime.size(), 1u);
  // The new job goes into a copy that is saved to disk. The application's own archive does not
  // have it until the reload.
  model::Archivio a = app_->archivio;
  a.lavori = {lavoro(1, "", "Dal file", 1)};
  ASSERT_TRUE(model::salva_archivio(piattaforma::percorso_da_testo(app_->impostazioni.file_dati), a).riuscito());
  d_.frame();
  EXPECT_FALSE(d_.trova_testo("Dal file"));
  ASSERT_TRUE(d_.clicca("⟳ Ricarica")) << dump();
  EXPECT_EQ(app_->cache_anteprime.size(), 0u);
  d_.frame();
  EXPECT_TRUE(d_.trova_testo("Dal file"));
  EXPECT_TRUE(d_.trova_testo("Lavori (1)"));
}

// Twenty categories in a short panel: the legend scrolls, the list keeps its rows and the
// footer is whole; with a few the legend is whole and does not scroll.
TEST_F(Pannello, LegendaLungaScorreIlPiedeResta) {
  std::vector<model::Lavoro> l;
  // Forty rows are more than the panel can show, so the list competes with the legend for the
  // height.
  for (std::uint64_t i = 0; i < 40; ++i) l.push_back(lavoro(i + 1, std::to_string(100 + i), "Lavoro", 1));
  lavori(std::move(l));
  d_.frame();
  const auto primo = d_.trova_testo("Preventivo  ·  40");
  ASSERT_TRUE(primo) << dump();
  EXPECT_TRUE(primo->visibile());

  auto& c = app_->archivio.categorie;
  // With three categories to begin with, i runs from 3 to 19 and adds ids 4 to 20, so "Categoria
  // 20" is the last.
  for (std::uint64_t i = c.size(); i < 20; ++i) {
    model::Categoria n;
    n.id = i + 1;
    n.nome = "Categoria " + std::to_string(i + 1);
    c.push_back(n);
  }
  ++app_->revisione_archivio;
  d_.frames(2);
  const auto piede = d_.trova_testo(std::string("Mappa lavori Vadora · versione ") + interfaccia::VERSIONE);
  ASSERT_TRUE(piede) << dump();
  EXPECT_LE(piede->pos.y + piede->dimensione_area.y, 800.0f);
  // The clip area must reach the bottom of the text too, or the footer would be in place but cut.
  EXPECT_GE(piede->clip_max.y, piede->pos.y + piede->dimensione_area.y);
  // The last category is out of sight until the legend is scrolled; the list keeps at least
  // half of the room the two share.
  const auto ultima = d_.trova_testo("Categoria 20  ·  0");
  // Both outcomes count as out of sight: the entry is not drawn at all, or it is drawn and clipped
  // away.
  EXPECT_TRUE(!ultima || !ultima->visibile()) << dump();
  const auto intestazione = d_.trova_testo("Lavori (40)");
  ASSERT_TRUE(intestazione);
  EXPECT_GT(piede->pos.y - intestazione->pos.y, 250.0f);
  // The wheel acts on what lies under the mouse. The first entry's place, found before the
  // categories were added, is still in the legend.
  d_.muovi_mouse(primo->centro());
  for (int i = 0; i < 30; ++i) {
    d_.rotella(-1.0f);
    d_.frame();
  }
  const auto scorsa = d_.trova_testo("Categoria 20  ·  0");
  ASSERT_TRUE(scorsa) << dump();
  EXPECT_TRUE(scorsa->visibile());
  // Scrolled to its end, the legend still stops above the list's heading.
  EXPECT_LE(scorsa->pos.y + scorsa->dimensione_area.y, intestazione->pos.y);
}

TEST_F(Pannello, MoltiLavoriSoloLeRigheVisibili) {
  std::vector<model::Lavoro> l;
  // Numbers run from 10000 to 14999. Every third job has no client, so rows of both heights are
  // mixed.
  for (std::uint64_t i = 0; i < 5000; ++i)
    l.push_back(lavoro(i + 1, std::to_string(10000 + i), "Lavoro", 1, i % 3 ? "Cliente" : ""));
  lavori(std::move(l));
  d_.frame();
  std::size_t righe = 0;
  for (const auto& e : d_.elementi()) righe += e.testo().rfind("1", 0) == 0 && e.testo().find("– Lavoro") != std::string::npos;
  EXPECT_GT(righe, 5u);
  // Three rows in a cycle take 22 + 36 + 36 = 94 pixels, so about 25 fit in 800. The limit of 60
  // leaves a margin and is still far below 5000.
  EXPECT_LT(righe, 60u);
  EXPECT_TRUE(d_.trova_testo("10000 – Lavoro"));
  EXPECT_FALSE(d_.trova_testo("14999 – Lavoro"));
}

}  // namespace
