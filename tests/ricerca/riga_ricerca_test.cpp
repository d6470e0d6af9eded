/*
 * Drives the whole main window through a UI driver, with the search service replaced by a local
 * server that returns one fixed hit, and checks the search row, the result panel, the marker and
 * the job form. Input arrives as mouse, key and text events or is written straight into the
 * application's state; after drawing frames, the tests read back elements, text, triangles and
 * that same state. A reply is taken in only while a frame is drawn, so a test that needs one has
 * to keep drawing until the receiver is empty. The text "lento" holds the reply until the gate
 * opens, which keeps a search in flight for as long as a test wants.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "interfaccia/stile.h"
#include "app/barra_superiore.h"
#include "ricerca/pannello_risultati.h"
#include "ricerca/riga_ricerca.h"
#include "support/server_locale.h"
#include "support/ui/driver.h"

using ricerca::DestinazioneRicerca;
using ricerca::EsitoRicerca;
using ricerca::RisultatoRicerca;

namespace {

// One hit, so a search ends in a marker and not in a list; its tags must be gone from the marker's
// label. The raw string has its own delimiter because the text holds )" after TI, which would end
// a plain one.
constexpr const char* UN_RISULTATO = R"j({"results": [{"attrs": {"label": "<b>Lugano</b> (TI)", "lat": 46.0, "lon": 8.95}}]})j";

// The whole main window against a geo-search service on 127.0.0.1 whose replies wait for
// the test's gate when the text asks for it.
class RigaDiRicerca : public ::testing::Test {
 protected:
  // The route is set before the server starts, and the server starts before its base address is
  // handed to the application. The closing frame draws the window once, so that a test can look up
  // elements at once.
  void SetUp() override {
    srv_.server().Get("/rest/services/api/SearchServer", [this](const httplib::Request& q, httplib::Response& r) {
      // Blocks the server's thread only; the test goes on drawing frames meanwhile.
      if (q.get_param_value("searchText") == "lento") srv_.attendi_cancello();
      r.set_content(UN_RISULTATO, "application/json");
    });
    srv_.avvia();
    app_ = d_.nuova_app();
    app_->impostazioni_aperte = false;
    app_->parametri_ricerca.servizio = srv_.base();
    d_.frame();
  }

  // Compares the whole label, the id after "##" included. That tells the panel's "✖##risultati"
  // from the marker's "✖", which looks the same on screen.
  std::optional<test_ui::ElementoVisto> elemento(std::string_view etichetta) const {
    for (const auto& e : d_.elementi())
      if (e.etichetta == etichetta) return e;
    return std::nullopt;
  }
  // The click gives the field the focus, without which the text would not reach it. A failed
  // ASSERT leaves only this helper: the calling test runs on with the failure recorded.
  void digita(std::string_view testo) {
    auto campo = elemento("##ricerca");
    ASSERT_TRUE(campo) << d_.descrivi();
    d_.clic(campo->centro());
    d_.scrivi(testo);
    d_.frame();
  }
  void premi(ImGuiKey k) {
    d_.tasto(k);
    d_.frames(2);
  }
  // The spinner is the only thing drawn just right of "Cerca" while no marker is set.
  bool spinner() const {
    // Looks for a triangle vertex in a strip from 1 to 60 pixels right of the button and no higher
    // or lower than the button itself. Without the button the answer is also false.
    auto cerca = d_.trova_elemento("Cerca");
    if (!cerca) return false;
    const float x0 = cerca->max.x + 1.0f, x1 = cerca->max.x + 60.0f;
    for (const auto& t : d_.triangoli())
      for (const auto& v : t.v)
        if (v.pos.x > x0 && v.pos.x < x1 && v.pos.y >= cerca->min.y && v.pos.y <= cerca->max.y) return true;
    return false;
  }
  // Frames until the search in flight has delivered (a worker on this machine: bounded).
  void attendi_esito() {
    // Drawing the frame is what empties the receiver; sleeping alone would never end the wait.
    // 6000 rounds of 2 ms give up after 12 s or a little more. The last frame draws the window
    // with the outcome in place.
    for (int i = 0; i < 6000 && app_->ricevitore_ricerca; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      d_.frame();
    }
    ASSERT_FALSE(app_->ricevitore_ricerca);
    d_.frame();
  }

  // Destruction runs in reverse order: the application goes first, then the driver that made it,
  // and last the server its searches talk to.
  prova::ServerLocale srv_;
  prova_app::UtenteProva utente_;
  test_ui::Driver d_;
  std::unique_ptr<app::Applicazione> app_;
};

TEST_F(RigaDiRicerca, CampoConSuggerimentoELarghezza) {
  auto campo = elemento("##ricerca");
  ASSERT_TRUE(campo);
  EXPECT_FLOAT_EQ(campo->max.x - campo->min.x, 360.0f);
  EXPECT_TRUE(d_.trova_elemento("Cerca"));
  // This button comes with a marker, and none is set yet.
  EXPECT_FALSE(d_.trova_elemento("+ Aggiungi lavoro qui"));
  EXPECT_FALSE(spinner());
}

TEST_F(RigaDiRicerca, InvioCercaTabEClicAltroveNo) {
  // A started search is either in flight or has already set the marker.
  auto avviata = [this] { return app_->ricevitore_ricerca.has_value() || app_->segnaposto.has_value(); };
  digita("Lugano");
  premi(ImGuiKey_Tab);
  EXPECT_FALSE(avviata());
  // Back in the field, then a click on the map: it loses the focus without a search.
  d_.clic(elemento("##ricerca")->centro());
  d_.clic(ImVec2(300, 500));
  EXPECT_FALSE(avviata());
  // Enter while the field has no focus.
  premi(ImGuiKey_Enter);
  EXPECT_FALSE(avviata());
  // Enter in the field.
  d_.clic(elemento("##ricerca")->centro());
  premi(ImGuiKey_Enter);
  ASSERT_TRUE(avviata());
  EXPECT_EQ(app_->tipo_ricerca, DestinazioneRicerca::RigaRicerca);
  attendi_esito();
  ASSERT_TRUE(app_->segnaposto);
  EXPECT_EQ(app_->segnaposto->label, "Lugano (TI)");
  // The text stays in the field.
  EXPECT_EQ(app_->testo_ricerca, "Lugano");
}

TEST_F(RigaDiRicerca, SpinnerFinoAllEsito) {
  digita("lento");
  premi(ImGuiKey_Enter);
  ASSERT_TRUE(app_->ricevitore_ricerca);
  EXPECT_TRUE(spinner()) << d_.descrivi();
  // The spinner must last while the reply is held, not just flash at the start.
  d_.frames(3);
  EXPECT_TRUE(spinner());
  // The gate has to open before the wait, or the receiver would stay full until the wait gives up.
  srv_.apri_cancello();
  attendi_esito();
  EXPECT_TRUE(app_->segnaposto);
  app_->segnaposto.reset();  // its buttons stand where the spinner stood
  d_.frame();
  EXPECT_FALSE(spinner());
}

TEST_F(RigaDiRicerca, CercaConCampoVuotoONonAvviaNulla) {
  // Blanks alone count as empty.
  for (const char* t : {"", "   "}) {
    app_->testo_ricerca = t;
    d_.frame();
    ASSERT_TRUE(d_.clicca("Cerca"));
    EXPECT_FALSE(app_->ricevitore_ricerca) << '"' << t << '"';
    EXPECT_FALSE(spinner());
  }
  // The button searches too; the spinner shows in the very frame of the start.
  app_->testo_ricerca = "lento";
  d_.frame();
  // The click is split into move, press and release with a frame after each. An ImGui button acts
  // on release, so the last frame is the one that starts the search and it must already draw the
  // spinner.
  d_.muovi_mouse(d_.trova_elemento("Cerca")->centro());
  d_.frame();
  d_.mouse_giu();
  d_.frame();
  d_.mouse_su();
  d_.frame();
  ASSERT_TRUE(app_->ricevitore_ricerca);
  EXPECT_TRUE(spinner());
  srv_.apri_cancello();
  attendi_esito();
}

TEST_F(RigaDiRicerca, LaRicercaDelModuloNonMostraSpinner) {
  // A channel made by hand: the sending half stays in scope and sends nothing, so a search counts
  // as in flight with no worker or server involved.
  auto [tx, rx] = ricerca::CanaleRicerca::nuovo();
  app_->ricevitore_ricerca = std::move(rx);
  app_->tipo_ricerca = DestinazioneRicerca::ModuloLavoro;
  d_.frame();
  EXPECT_FALSE(spinner());
  // The same receiver with another destination: the destination alone decides whether the spinner
  // shows.
  app_->tipo_ricerca = DestinazioneRicerca::RigaRicerca;
  d_.frame();
  EXPECT_TRUE(spinner());
}

TEST_F(RigaDiRicerca, LaRicercaPiuRecenteVince) {
  digita("lento");
  premi(ImGuiKey_Enter);
  ASSERT_TRUE(app_->ricevitore_ricerca);
  // A newer search of typed coordinates replaces it before its reply.
  app_->testo_ricerca = "46.5, 9.1";
  // Typed coordinates need no reply from the service, so this search can finish while the gate
  // still holds the first one.
  ASSERT_TRUE(d_.clicca("Cerca"));
  attendi_esito();
  ASSERT_TRUE(app_->segnaposto);
  EXPECT_EQ(app_->segnaposto->lat, 46.5);
  // Copied before the gate opens. The late reply would put "Lugano (TI)" at 46.0 if it were still
  // listened to, and the comparison below would show it.
  const auto marcatore = *app_->segnaposto;
  srv_.apri_cancello();
  d_.frames(3);
  EXPECT_EQ(app_->segnaposto, marcatore);
}

// The form's lookup moves the open form's PIN; without a form its hit goes nowhere.
TEST_F(RigaDiRicerca, TipoModulo) {
  const RisultatoRicerca hit{"Bellinzona", 46.19, 9.02};
  // The first pass removes its form at the end, so the second starts without one.
  for (bool con_modulo : {true, false}) {
    app_->segnaposto = RisultatoRicerca{"marcatore", 1, 2};
    app_->risultati.clear();
    // The form opens at 45.0, 8.0, away from the hit, so the move to 46.19, 9.02 can be told from
    // the starting position.
    if (con_modulo) app::nuovo_lavoro_in(*app_, 45.0, 8.0, "via Roma");
    auto [tx, rx] = ricerca::CanaleRicerca::nuovo();
    app_->ricevitore_ricerca = std::move(rx);
    app_->tipo_ricerca = DestinazioneRicerca::ModuloLavoro;
    // Sent before the frame is drawn, so a single frame is enough to take it.
    tx.invia(EsitoRicerca{std::vector<ricerca::RisultatoRicerca>{hit}});
    d_.frame();
    EXPECT_FALSE(app_->ricevitore_ricerca);
    EXPECT_EQ(app_->segnaposto->label, "marcatore");
    EXPECT_TRUE(app_->risultati.empty());
    if (con_modulo) {
      ASSERT_TRUE(app_->modulo);
      EXPECT_EQ(app_->modulo->lavoro.lat, 46.19);
      EXPECT_EQ(app_->modulo->lavoro.lon, 9.02);
      app_->modulo.reset();
    } else {
      EXPECT_FALSE(app_->modulo);
      // The unused hit is dropped silently, without a message to the user.
      EXPECT_FALSE(app_->messaggio);
    }
  }
}

// Writes hits straight into the application's list, so that the panel can be tested without a
// search.
class Risultati : public RigaDiRicerca {
 protected:
  // Hit i lies at 46.0 + i * 0.1, 8.9 + i * 0.01, so "Via 1" is at 46.1, 8.91. The old list is
  // cleared first, which lets a test call this again.
  void mostra(int n, std::string prefisso = "Via ") {
    app_->risultati.clear();
    for (int i = 0; i < n; ++i)
      app_->risultati.push_back({prefisso + std::to_string(i), 46.0 + i * 0.1, 8.9 + i * 0.01});
    d_.frames(2);  // the top panel takes its new height in the next frame
  }
};

TEST_F(Risultati, PannelloEScelta) {
  app_->segnaposto = RisultatoRicerca{"vecchio", 1, 1};
  mostra(3);
  auto titolo = d_.trova_testo("Risultati");
  ASSERT_TRUE(titolo) << d_.descrivi();
  EXPECT_EQ(titolo->dimensione, 10.5f);
  EXPECT_EQ(titolo->colore, interfaccia::GRIGIO);
  EXPECT_EQ(titolo->spaziatura, 1.2f);
  float x = titolo->pos.x;
  for (int i = 0; i < 3; ++i) {
    auto b = d_.trova_elemento("Via " + std::to_string(i));
    ASSERT_TRUE(b);
    EXPECT_GT(b->min.x, x);  // in the service's order
    x = b->min.x;
  }
  ASSERT_TRUE(elemento("\u2716##risultati")) << d_.descrivi();
  // The panel lies under the row.
  EXPECT_GT(titolo->pos.y, d_.trova_elemento("Cerca")->max.y);

  // A choice does four things at once: it replaces the old marker, detaches the map's centre and
  // puts it on the hit, sets the zoom to 16 and empties the list.
  ASSERT_TRUE(d_.clicca("Via 1"));
  ASSERT_TRUE(app_->segnaposto);
  EXPECT_EQ(app_->segnaposto->label, "Via 1");
  EXPECT_EQ(app_->segnaposto->lat, 46.1);
  ASSERT_TRUE(app_->memoria_mappa.centro_staccato());
  EXPECT_EQ(app_->memoria_mappa.centro_staccato()->lat, 46.1);
  EXPECT_EQ(app_->memoria_mappa.centro_staccato()->lon, 8.91);
  EXPECT_EQ(app_->memoria_mappa.zoom(), 16.0);
  EXPECT_TRUE(app_->risultati.empty());
  // The list is already empty, but the title leaves the screen only when a new frame is drawn.
  d_.frame();
  EXPECT_FALSE(d_.trova_testo("Risultati"));
}

TEST_F(Risultati, ChiudiLasciaIlSegnaposto) {
  app_->segnaposto = RisultatoRicerca{"vecchio", 1, 1};
  // Differs from the 16 that a choice sets, so a close that also moved the map would be noticed.
  app_->memoria_mappa.imposta_zoom(9);
  mostra(2);
  d_.clic(elemento("\u2716##risultati")->centro());
  EXPECT_TRUE(app_->risultati.empty());
  EXPECT_EQ(app_->segnaposto->label, "vecchio");
  EXPECT_EQ(app_->memoria_mappa.zoom(), 9.0);
}

TEST_F(Risultati, ScelteFuoriDallaLista) {
  mostra(2);
  app_->segnaposto.reset();
  // No choice made: the list stays open.
  app::applica_scelta_risultato(*app_, std::nullopt);
  EXPECT_EQ(app_->risultati.size(), 2u);
  // With two hits the valid indices are 0 and 1. Index 2 still closes the list but sets no marker.
  app::applica_scelta_risultato(*app_, 2);
  EXPECT_TRUE(app_->risultati.empty());
  EXPECT_FALSE(app_->segnaposto);
}

TEST_F(Risultati, EtichetteLungheVannoACapo) {
  mostra(12, "Una località dal nome piuttosto lungo numero ");
  const auto primo = d_.trova_elemento("Una località dal nome piuttosto lungo numero 0");
  const auto ultimo = d_.trova_elemento("Una località dal nome piuttosto lungo numero 11");
  ASSERT_TRUE(primo && ultimo);
  // Twelve such labels do not fit on one line, so the last button must start below the first one's
  // bottom edge.
  EXPECT_GT(ultimo->min.y, primo->max.y);
  for (const auto& e : d_.elementi()) {
    if (e.testo().rfind("Una località", 0) == 0) {
      EXPECT_LE(e.max.x, d_.dimensione().x) << e.testo();
    }
  }
  auto chiudi = elemento("\u2716##risultati");
  ASSERT_TRUE(chiudi);
  // The close button comes after the hits, on their last line or below it.
  EXPECT_GE(chiudi->min.y, ultimo->min.y);
}

TEST_F(Risultati, EtichettaConDoppioCancellettoIntera) {
  app_->risultati = {{"A##B", 1, 1}, {"A##C", 2, 2}};
  d_.frames(2);
  // ImGui hides what follows "##" in a label, so a place name that contains it needs care to be
  // shown whole. Finding it either as drawn text or in the description is enough.
  EXPECT_TRUE(d_.trova_testo("A##B") || d_.descrivi().find("A##B") != std::string::npos) << d_.descrivi();
  ASSERT_TRUE(d_.trova_elemento("A"));
}

TEST_F(Risultati, SegnapostoXEdEsc) {
  app_->segnaposto = RisultatoRicerca{"Piazza Grande", 46.17, 8.79};
  mostra(2);
  // The bare sign finds the marker's button although the panel's looks alike; the hint text
  // confirms which one it is.
  ASSERT_TRUE(d_.passa_sopra("\u2716"));
  EXPECT_TRUE(d_.trova_testo("Togli segnaposto")) << d_.descrivi();
  // Esc: the list goes, the marker stays.
  premi(ImGuiKey_Escape);
  EXPECT_TRUE(app_->risultati.empty());
  ASSERT_TRUE(app_->segnaposto);
  // The marker's "✖": the marker goes, a list stays.
  mostra(2);
  ASSERT_TRUE(d_.clicca("\u2716"));
  EXPECT_FALSE(app_->segnaposto);
  EXPECT_EQ(app_->risultati.size(), 2u);
  d_.frame();
  // The add button goes away together with the marker.
  EXPECT_FALSE(d_.trova_elemento("+ Aggiungi lavoro qui"));
}

TEST_F(Risultati, AggiungiLavoroQui) {
  app_->segnaposto = RisultatoRicerca{"Piazza Grande, Locarno", 46.17, 8.79};
  d_.frame();
  auto t = d_.trova_testo("+ Aggiungi lavoro qui");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->dimensione, 11.5f);
  EXPECT_EQ(t->colore, interfaccia::NERO);
  EXPECT_FALSE(t->grassetto);
  ASSERT_TRUE(d_.clicca("+ Aggiungi lavoro qui"));
  // The form describes a new job, with the marker's position and its whole label, comma included,
  // as the address.
  ASSERT_TRUE(app_->modulo);
  EXPECT_TRUE(app_->modulo->nuovo);
  EXPECT_EQ(app_->modulo->lavoro.lat, 46.17);
  EXPECT_EQ(app_->modulo->lavoro.lon, 8.79);
  EXPECT_EQ(app_->modulo->lavoro.indirizzo, "Piazza Grande, Locarno");
  // Opening the form does not use up the marker.
  EXPECT_TRUE(app_->segnaposto);
}

}  // namespace
