#include "app/pannello_mappa.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "interfaccia/versione.h"
#include "mappa/widget/mappa.h"
#include "mappa/widget/proiezione.h"
#include "mappa/widget/supporto.h"
#include "support/ui/driver.h"

using mappa_widget::a_mondo;
using mappa_widget::PuntoMondo;
using mappa_widget::Posizione;

namespace {

model::Lavoro lavoro(std::uint64_t id, std::string nome, std::uint64_t categoria, double dlon) {
  model::Lavoro l;
  l.id = id;
  l.nome = std::move(nome);
  l.categoria = categoria;
  l.lat = 46.3;
  l.lon = 8.88 + dlon;
  return l;
}

// The application in the headless driver, its tiles from a loopback server.
class PannelloMappa : public ::testing::Test {
 protected:
  void SetUp() override {
    d.server_tile = server.base("t");
    app = d.nuova_app();
    app->impostazioni_aperte = false;  // a first run opens the settings over the map
    app->archivio.categorie = {{1, "Progetto", {207, 46, 46}, ""}, {2, "Cantiere", {255, 255, 0}, "C"}};
    app->memoria_mappa.stacca({46.3, 8.88});
    app->memoria_mappa.imposta_zoom(12.0);
    d.frame();
  }
  void TearDown() override { app.reset(); }

  std::vector<std::string> etichette() const {
    std::vector<std::string> v;
    for (const auto& t : d.testi())
      if (t.dimensione == 10.5f && t.grassetto) v.push_back(t.testo);
    return v;
  }
  // The central panel, left of the side panel and below the top bar: the map fills it.
  ImRect rettangolo_centrale() const {
    ImGui::SetCurrentContext(d.contesto());
    ImGuiWindow* w = ImGui::FindWindowByName("##pannello_centrale");
    EXPECT_NE(w, nullptr);
    return w ? w->Rect() : ImRect();
  }
  PuntoMondo centro_mondo() const {
    return a_mondo(app->memoria_mappa.centro({0, 0}), app->memoria_mappa.zoom());
  }
  // Frames until the layer on screen has settled every tile of the view.
  bool carica(std::size_t strato) {
    return test_widget::finche(*sveglia, [&] { return app->strati[strato]->richieste_pendenti() == 0; },
                               [&] { d.frame(); });
  }

  prova_app::UtenteProva utente;
  test_widget::ServerTile server;
  std::shared_ptr<prova::RidisegnoProva> sveglia = std::make_shared<prova::RidisegnoProva>();
  test_ui::Driver d;
  std::unique_ptr<app::Applicazione> app;
};

}  // namespace

TEST_F(PannelloMappa, AttribuzioneDelloSfondoSulloSchermo) {
  struct Caso {
    model::Sfondo sfondo;
    const char* testo;
  };
  for (Caso c : {Caso{model::Sfondo::SwisstopoCarta, "© swisstopo"}, Caso{model::Sfondo::SwisstopoGrigia, "© swisstopo"},
                 Caso{model::Sfondo::SwisstopoFoto, "© swisstopo"},
                 Caso{model::Sfondo::OpenStreetMap, "© OpenStreetMap contributors"}}) {
    app->impostazioni.sfondo = c.sfondo;
    d.frame();
    EXPECT_TRUE(d.trova_testo(c.testo).has_value()) << static_cast<int>(c.sfondo);
  }
  // With an empty archive the map, its buttons and attribution still show.
  EXPECT_TRUE(app->archivio.lavori.empty());
  EXPECT_TRUE(etichette().empty());
}

TEST_F(PannelloMappa, SoloILavoriVisibiliHannoUnPin) {
  app->archivio.lavori = {lavoro(1, "Casa Rossi", 1, -0.01), lavoro(2, "Scuola", 2, 0.0),
                          lavoro(3, "Ponte", 1, 0.01)};
  d.frame();
  EXPECT_EQ(etichette(), (std::vector<std::string>{"Casa Rossi", "Scuola", "Ponte"}));
  app->categorie_nascoste = {2};
  d.frame();
  EXPECT_EQ(etichette(), (std::vector<std::string>{"Casa Rossi", "Ponte"}));
  app->filtro = "ponte";
  d.frame();
  EXPECT_EQ(etichette(), (std::vector<std::string>{"Ponte"}));
}

TEST_F(PannelloMappa, TrascinareSpostaLaMappa) {
  const PuntoMondo prima = centro_mondo();
  d.trascina(ImVec2(300, 400), ImVec2(420, 330), 5);
  const PuntoMondo dopo = centro_mondo();
  EXPECT_NEAR(dopo.x - prima.x, -120.0, 1e-6);
  EXPECT_NEAR(dopo.y - prima.y, 70.0, 1e-6);
  EXPECT_EQ(app->memoria_mappa.zoom(), 12.0);
  // A press that became a drag opened nothing and placed nothing.
  EXPECT_FALSE(app->modulo.has_value());
}

TEST_F(PannelloMappa, RotellaZoomaAttornoAlPuntatoreEntroZeroVentisei) {
  const ImVec2 p(200, 300);
  d.muovi_mouse(p);
  d.frame();
  const PuntoMondo c0 = centro_mondo();
  d.rotella(2.0f);
  d.frame();
  const double z = app->memoria_mappa.zoom();
  EXPECT_EQ(z, 12.0 + 2 * mappa_widget::ZOOM_PER_SCATTO);
  // The world point under the pointer stayed there: c1 = c0·f + (p − s)(f − 1), where s is
  // the centre of the map, which fills the panel left of the side panel below the top bar.
  const double f = std::exp2(z - 12.0);
  const PuntoMondo c1 = centro_mondo();
  const double sx = p.x - (c1.x - c0.x * f) / (f - 1), sy = p.y - (c1.y - c0.y * f) / (f - 1);
  const ImRect pannello = rettangolo_centrale();
  EXPECT_NEAR(sx, (pannello.Min.x + pannello.Max.x) / 2, 1.0);
  EXPECT_NEAR(sy, (pannello.Min.y + pannello.Max.y) / 2, 1.0);
  EXPECT_EQ(pannello.Max.x, 1280.0f - 290.0f);
  EXPECT_EQ(pannello.Max.y, 820.0f);

  app->memoria_mappa.imposta_zoom(25.8);
  d.rotella(10.0f);
  d.frame();
  EXPECT_EQ(app->memoria_mappa.zoom(), 26.0);
  d.rotella(-200.0f);
  d.frame();
  EXPECT_EQ(app->memoria_mappa.zoom(), 0.0);
}

TEST_F(PannelloMappa, TileDelloSfondoScelto) {
  // The requests made since `da`, by path.
  auto nuove = [&](std::size_t da) {
    std::vector<std::string> v;
    auto r = server.richieste();
    for (std::size_t k = da; k < r.size(); ++k) v.push_back(r[k].percorso);
    return v;
  };
  ASSERT_TRUE(carica(0));  // the colour map of the first frames
  std::size_t da = server.richieste().size();
  app->impostazioni.sfondo = model::Sfondo::SwisstopoGrigia;
  ASSERT_TRUE(carica(1));
  const std::string grigia = "/t/wmts/1.0.0/ch.swisstopo.pixelkarte-grau/default/current/3857/12/";
  const auto centro = mappa_widget::tile_di({46.3, 8.88}, 12);
  auto v = nuove(da);
  ASSERT_FALSE(v.empty());
  for (auto& q : v) EXPECT_TRUE(q.starts_with(grigia)) << q;
  EXPECT_NE(std::find(v.begin(), v.end(), grigia + std::to_string(centro.x) + "/" + std::to_string(centro.y) + ".jpeg"),
            v.end());
  for (auto& r : server.richieste())
    EXPECT_EQ(r.intestazioni["user-agent"], std::string("VadoraLavori/") + interfaccia::VERSIONE);

  // Above the colour map's zoom 18 only its zoom-18 tiles are asked for.
  da = server.richieste().size();
  app->impostazioni.sfondo = model::Sfondo::SwisstopoCarta;
  app->memoria_mappa.imposta_zoom(20.0);
  ASSERT_TRUE(carica(0));
  v = nuove(da);
  ASSERT_FALSE(v.empty());
  for (auto& q : v) EXPECT_TRUE(q.starts_with("/t/wmts/1.0.0/ch.swisstopo.pixelkarte-farbe/default/current/3857/18/")) << q;

  da = server.richieste().size();
  app->impostazioni.sfondo = model::Sfondo::OpenStreetMap;
  app->memoria_mappa.imposta_zoom(5.0);
  ASSERT_TRUE(carica(3));
  v = nuove(da);
  ASSERT_FALSE(v.empty());
  for (auto& q : v) EXPECT_TRUE(q.starts_with("/t/osm/5/")) << q;
}

TEST_F(PannelloMappa, CambioDiSfondoERitornoSenzaNuoviDownload) {
  app->impostazioni.sfondo = model::Sfondo::SwisstopoFoto;
  ASSERT_TRUE(carica(2));
  const std::string foto = "/t/wmts/1.0.0/ch.swisstopo.swissimage/";
  const int scaricate = server.conta(foto);
  ASSERT_GT(scaricate, 0);
  app->impostazioni.sfondo = model::Sfondo::SwisstopoCarta;
  ASSERT_TRUE(carica(0));
  EXPECT_GT(server.conta("/t/wmts/1.0.0/ch.swisstopo.pixelkarte-farbe/"), 0);
  // The layer not on screen was asked for nothing.
  EXPECT_EQ(server.conta(foto), scaricate);
  app->impostazioni.sfondo = model::Sfondo::SwisstopoFoto;
  d.frame();
  EXPECT_EQ(app->strati[2]->richieste_pendenti(), 0u);
  EXPECT_EQ(server.conta(foto), scaricate);
}

TEST_F(PannelloMappa, IlSegnapostoDellaRicercaArrivaAllOverlay) {
  app->segnaposto = ricerca::RisultatoRicerca{"Piazza Grande, Locarno", 46.3, 8.88};
  // The memory's centre lies in the middle of the map.
  d.muovi_mouse(rettangolo_centrale().GetCenter());
  d.frames(3);
  EXPECT_TRUE(d.trova_testo("Piazza Grande, Locarno").has_value()) << d.descrivi();
  app->segnaposto.reset();
  d.frames(2);
  EXPECT_FALSE(d.trova_testo("Piazza Grande, Locarno").has_value());
}
