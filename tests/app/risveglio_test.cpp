// One wake-up of the window (a worker's repaint, a click) ends with every window settled:
// no auto-fitting window, popup or tooltip is left at a provisional size, nothing that has
// arrived is left out, with no input after it.
#include "piattaforma/risveglio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <sstream>
#include <thread>

#include "support/cartella_prova.h"
#include "support/immagini_prova.h"
#include "aggiornamenti/aggiornamenti.h"
#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "app/dialoghi.h"
#include "support/server_locale.h"
#include "support/ui/driver.h"

namespace {

using S = aggiornamenti::StatoAggiornamento;
using namespace std::chrono_literals;

// The windows and the visible texts of the last frame, to the pixel.
std::string fotografia(const test_ui::Driver& d) {
  std::ostringstream o;
  for (const auto& f : d.finestre())
    o << f.nome << " " << std::lround(f.min.x) << "," << std::lround(f.min.y) << " " << std::lround(f.max.x) << ","
      << std::lround(f.max.y) << "\n";
  for (const auto& t : d.testi())
    if (t.visibile()) o << "  \"" << t.testo << "\" " << std::lround(t.pos.x) << "," << std::lround(t.pos.y) << "\n";
  return o.str();
}

// After the wake-up, more frames change nothing.
::testing::AssertionResult assestata(test_ui::Driver& d) {
  const std::string prima = fotografia(d);
  d.frames(4);
  const std::string dopo = fotografia(d);
  if (prima == dopo) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "after the wake-up:\n" << prima << "settled:\n" << dopo;
}

std::optional<test_ui::ElementoVisto> elemento(const test_ui::Driver& d, std::string_view etichetta) {
  for (const auto& e : d.elementi())
    if (e.testo() == etichetta || e.etichetta == "##" + std::string(etichetta) || e.etichetta == etichetta) return e;
  return std::nullopt;
}
// Whether the text (or the widget, where the toolkit draws the text itself) lies whole
// inside the visible part of its window.
bool intero(const test_ui::Driver& d, std::string_view testo) {
  auto t = d.trova_testo(testo);
  if (!t) {
    auto e = elemento(d, testo);
    return e && e->min.x >= e->clip_min.x && e->max.x <= e->clip_max.x && e->min.y >= e->clip_min.y &&
           e->max.y <= e->clip_max.y;
  }
  return t->pos.x >= t->clip_min.x && t->pos.x + t->dimensione_area.x <= t->clip_max.x &&
         t->pos.y >= t->clip_min.y && t->pos.y + t->dimensione_area.y <= t->clip_max.y;
}

class Risveglio : public ::testing::Test {
 protected:
  void SetUp() override {
    app = d.nuova_app();
    app->impostazioni_aperte = false;
    app->impostazioni.archivio_base = cartella.percorso().string();
    // Preview loaders run when the test says, as a worker thread that finishes then.
    app->cache_anteprime = anteprime::CacheAnteprime([this](std::function<void()> f) {
      in_attesa.push_back(std::move(f));
      return true;
    });
    app->archivio.categorie = {{1, "Progetto", {207, 46, 46}, ""}};
    app->memoria_mappa.stacca({46.3, 8.88});
    app->memoria_mappa.imposta_zoom(12.0);
    d.risveglio();
  }
  void TearDown() override { app.reset(); }

  // The loaders run (in the test's thread), then the repaint they asked for.
  int carica_e_risveglia() {
    EXPECT_FALSE(in_attesa.empty());
    while (!in_attesa.empty()) {
      auto f = std::move(in_attesa.front());
      in_attesa.pop_front();
      f();
    }
    return d.risveglio();
  }
  model::Lavoro villa() {
    cartella.scrivi("Villa/anteprima.png", fissaggi::png(fissaggi::tinta(720, 360, {1, 2, 3, 255})));
    model::Lavoro l;
    l.id = 7;
    l.numero = "12";
    l.nome = "Villa";
    l.categoria = 1;
    l.cartella = "Villa";
    l.lat = 46.3;
    l.lon = 8.88;
    return l;
  }
  ImVec2 centro_mappa() const {
    for (const auto& f : d.finestre())
      if (f.nome == "##pannello_centrale") return ImVec2((f.min.x + f.max.x) / 2, (f.min.y + f.max.y) / 2);
    ADD_FAILURE() << "no map panel";
    return {};
  }
  std::optional<test_ui::FinestraVista> finestra(std::string_view inizio) const {
    for (const auto& f : d.finestre())
      if (f.nome.rfind(inizio, 0) == 0) return f;
    return std::nullopt;
  }

  prova_app::UtenteProva utente;
  prova::CartellaProva cartella;
  test_ui::Driver d;
  std::unique_ptr<app::Applicazione> app;
  std::deque<std::function<void()>> in_attesa;
};

TEST_F(Risveglio, SenzaCambiamentiUnSoloFrame) {
  EXPECT_EQ(d.risveglio(), 1);
  d.avanza(5s);
  EXPECT_EQ(d.risveglio(), 1);
}

TEST_F(Risveglio, SuggerimentoDelPinConLAnteprimaAppenaCaricata) {
  app->archivio.lavori = {villa()};
  d.risveglio();
  const ImVec2 c = centro_mappa();
  d.muovi_mouse(ImVec2(c.x, c.y - 16));  // over the PIN's head
  d.risveglio();
  ASSERT_TRUE(finestra("##Tooltip")) << d.descrivi();
  ASSERT_TRUE(d.trova_testo("Villa", true));

  // The preview arrives; the mouse does not move.
  carica_e_risveglia();
  auto t = finestra("##Tooltip");
  ASSERT_TRUE(t);
  // The whole picture and the text lines below it, inside the tooltip.
  bool immagine = false;
  for (const auto& tr : d.triangoli()) {
    const auto* tex = d.servizi().texture_per_id(tr.texture);
    if (!tex || tex->nome.rfind("anteprima:", 0) != 0) continue;
    immagine = true;
    for (const auto& v : tr.v) {
      EXPECT_GE(v.pos.x, t->min.x);
      EXPECT_LE(v.pos.x, t->max.x);
      EXPECT_GE(v.pos.y, t->min.y);
      EXPECT_LE(v.pos.y, t->max.y);
    }
  }
  EXPECT_TRUE(immagine);
  auto suggerimento = d.trova_testo("Tasto destro", true);
  ASSERT_TRUE(suggerimento) << d.descrivi();
  EXPECT_LE(suggerimento->pos.y + suggerimento->dimensione_area.y, t->max.y);
  EXPECT_TRUE(assestata(d));
}

TEST_F(Risveglio, ModuloConLAnteprimaAppenaCaricata) {
  app->modulo = app::ModuloLavoro{villa(), std::nullopt, false};
  d.risveglio();
  carica_e_risveglia();
  EXPECT_TRUE(intero(d, "Salva")) << d.descrivi();
  EXPECT_TRUE(intero(d, "Annulla"));
  EXPECT_TRUE(assestata(d));
}

TEST_F(Risveglio, MenuDellaMappaAlPrimoClicDestro) {
  const ImVec2 c = centro_mappa();
  d.muovi_mouse(ImVec2(c.x + 100, c.y + 50));
  d.risveglio();
  d.mouse_giu(1);
  d.risveglio();
  d.mouse_su(1);
  d.risveglio();
  EXPECT_TRUE(intero(d, "Aggiungi lavoro qui")) << d.descrivi();
  EXPECT_TRUE(intero(d, "Copia coordinate"));
  EXPECT_TRUE(assestata(d));
}

TEST_F(Risveglio, FinestraDiAggiornamentoDopoUnCambioDiStato) {
  aggiornamenti::InfoRelease r;
  r.versione = "1.4.0";
  r.descrizione = "note";
  app->aggiornamento.v = S::Scaricamento{r, std::make_shared<std::atomic<std::uint64_t>>(250)};
  app->aggiornamento_aperto = true;
  d.risveglio();
  ASSERT_TRUE(d.finestra_visibile(app::ID_AGGIORNAMENTO)) << d.descrivi();
  // The install worker's message, as the frame takes it.
  app->aggiornamento.v = S::Fallito{"Aggiornamento non riuscito: il server non risponde, riprova più tardi."};
  d.risveglio();
  EXPECT_TRUE(intero(d, "OK")) << d.descrivi();
  EXPECT_TRUE(assestata(d));
}

// The place search against a service on 127.0.0.1 that answers at once.
TEST(RisveglioRicerca, RigaDeiRisultatiAllaRispostaDelServizio) {
  prova::ServerLocale srv;
  srv.server().Get("/rest/services/api/SearchServer", [&srv](const httplib::Request&, httplib::Response& r) {
    srv.attendi_cancello();
    r.set_content(R"j({"results": [{"attrs": {"label": "<b>Lugano</b> (TI)", "lat": 46.0, "lon": 8.95}},
                                    {"attrs": {"label": "Lugaggia", "lat": 46.06, "lon": 8.97}}]})j",
                  "application/json");
  });
  srv.avvia();
  prova_app::UtenteProva utente;
  test_ui::Driver d;
  auto app = d.nuova_app();
  app->impostazioni_aperte = false;
  app->parametri_ricerca.servizio = srv.base();
  for (auto& s : app->strati) s.reset();  // no map: the search worker alone asks for frames
  d.risveglio();
  auto campo = elemento(d, "ricerca");
  ASSERT_TRUE(campo) << d.descrivi();
  d.clic(campo->centro());
  d.scrivi("Lugano");
  d.risveglio();
  d.tasto(ImGuiKey_Enter);
  d.risveglio();
  d.risveglio();  // the key's release
  d.servizi().azzera_richieste_ridisegno();
  srv.apri_cancello();  // the reply comes while the window sleeps
  // The worker's repaint request, then one wake-up.
  bool arrivata = false;
  for (int i = 0; i < 30000 && !arrivata; ++i) {
    for (auto ms : d.servizi().richieste_ridisegno()) arrivata |= ms == 0ms;
    if (!arrivata) std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(arrivata);
  d.risveglio();
  EXPECT_TRUE(d.trova_testo("Risultati")) << d.descrivi();
  EXPECT_TRUE(intero(d, "Lugano (TI)"));
  EXPECT_TRUE(assestata(d));
}

}  // namespace

namespace {

// Transitions queued together reach the toolkit one per key a frame, in order.
TEST(CodaInput, UnaTransizionePerTastoAFrame) {
  struct Caso {
    const char* nome;
    std::vector<std::pair<int, bool>> tasti;     // (key, down) in arrival order
    std::vector<std::vector<int>> giu_per_frame;  // keys held after each frame
  };
  const Caso casi[] = {
      {"press and release", {{1, true}, {1, false}}, {{1}, {}}},
      {"two keys at once", {{1, true}, {2, true}}, {{1, 2}}},
      {"the order holds across keys", {{1, true}, {1, false}, {2, true}, {2, false}}, {{1}, {2}, {}}},
      {"a repeated tap", {{1, true}, {1, false}, {1, true}, {1, false}}, {{1}, {}, {1}, {}}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    ImGuiIO io;
    piattaforma::CodaInput coda;
    for (auto [k, giu] : c.tasti) coda.tasto(k, giu);
    for (const auto& atteso : c.giu_per_frame) {
      ASSERT_FALSE(coda.vuota());
      coda.applica(io);
      std::vector<int> giu;
      for (int k = 0; k < 8; ++k)
        if (io.KeysDown[k]) giu.push_back(k);
      EXPECT_EQ(giu, atteso);
    }
    EXPECT_TRUE(coda.vuota());
  }
}

TEST(CodaInput, ModificatoriEBottoniDelMouse) {
  ImGuiIO io;
  piattaforma::CodaInput coda;
  coda.modificatori.ctrl[1] = 5;
  coda.tasto(5, true);
  coda.bottone_mouse(0, true);
  coda.bottone_mouse(0, false);
  coda.applica(io);
  EXPECT_TRUE(io.KeyCtrl);
  EXPECT_TRUE(io.MouseDown[0]);
  coda.applica(io);
  EXPECT_FALSE(io.MouseDown[0]);
  EXPECT_TRUE(io.KeyCtrl);
  EXPECT_TRUE(coda.vuota());
  // The button stays as the queue left it, whatever the frame found in io.
  io.MouseDown[0] = true;
  coda.applica(io);
  EXPECT_FALSE(io.MouseDown[0]);
  coda.svuota(io);
  EXPECT_FALSE(io.KeyCtrl);
  EXPECT_FALSE(io.KeysDown[5]);
}

// Five Backspace taps that all came within one frame delete five characters, in the one
// wake-up that their events caused.
TEST_F(Risveglio, TastiPremutiERilasciatiInUnFrameArrivanoTutti) {
  piattaforma::CodaInput coda;
  d.usa_coda(&coda);
  app->impostazioni.titolo = "Studio Rossi";
  app->impostazioni_aperte = true;
  d.risveglio();
  auto campo = elemento(d, "titolo");
  ASSERT_TRUE(campo) << d.descrivi();
  d.clic(campo->centro());
  d.tasto(ImGuiKey_End);
  d.risveglio();
  d.risveglio();
  for (int i = 0; i < 5; ++i) {
    coda.tasto(ImGuiKey_Backspace, true);
    coda.tasto(ImGuiKey_Backspace, false);
  }
  EXPECT_GE(d.risveglio(), 10);
  EXPECT_TRUE(coda.vuota());
  EXPECT_EQ(app->impostazioni.titolo, "Studio ");
}

}  // namespace
