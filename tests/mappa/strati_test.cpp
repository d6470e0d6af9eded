/*
 * Checks the map's background layers, from tile addresses to real requests against a loopback
 * server. The first two tests read the layer tables and the address builder without any network.
 * The last builds the four layers with crea_strati and takes one tile through each: request, wait
 * while receiving, then find it in memory.
 */
#include "mappa/strati.h"

#include <gtest/gtest.h>

#include "interfaccia/versione.h"
#include "mappa/widget/supporto.h"

using mappa_widget::IdTile;

// The tile's three numbers end the path in their own order: {5, 16, 11} gives 5/16/11.
TEST(StratiWmts, IndirizziDelleTile) {
  struct Caso {
    std::size_t strato;
    IdTile t;
    const char* atteso;
  };
  const Caso casi[] = {
      {0, {0, 0, 0}, "https://wmts.geo.admin.ch/1.0.0/ch.swisstopo.pixelkarte-farbe/default/current/3857/0/0/0.jpeg"},
      {1, {5, 16, 11}, "https://wmts.geo.admin.ch/1.0.0/ch.swisstopo.pixelkarte-grau/default/current/3857/5/16/11.jpeg"},
      {2, {19, 274877, 184052},
       "https://wmts.geo.admin.ch/1.0.0/ch.swisstopo.swissimage/default/current/3857/19/274877/184052.jpeg"},
  };
  for (const Caso& c : casi) EXPECT_EQ(mappa::scarica_tile_wmts(mappa::STRATI_WMTS[c.strato], c.t), c.atteso);
  // Another base replaces only the host part; the layer path after it stays the same.
  EXPECT_EQ(mappa::scarica_tile_wmts(mappa::STRATI_WMTS[1], {5, 16, 11}, "http://127.0.0.1:9/"),
            "http://127.0.0.1:9/1.0.0/ch.swisstopo.pixelkarte-grau/default/current/3857/5/16/11.jpeg");
}

TEST(StratiWmts, ZoomMassimiEAttribuzioni) {
  EXPECT_EQ(mappa::STRATI_WMTS[0].zoom_massimo, 18);
  EXPECT_EQ(mappa::STRATI_WMTS[1].zoom_massimo, 18);
  EXPECT_EQ(mappa::STRATI_WMTS[2].zoom_massimo, 19);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mappa::ATTRIBUZIONI[i].testo, "© swisstopo");
    EXPECT_EQ(mappa::ATTRIBUZIONI[i].link, "https://www.swisstopo.admin.ch/");
  }
  EXPECT_EQ(mappa::ATTRIBUZIONI[3].testo, "© OpenStreetMap contributors");
  EXPECT_EQ(mappa::ATTRIBUZIONI[3].link, "https://www.openstreetmap.org/copyright");
  // The source takes its zoom limit and attribution from the table row it is built on.
  mappa::SorgenteWmts s(mappa::STRATI_WMTS[2]);
  EXPECT_EQ(s.zoom_massimo(), 19);
  EXPECT_EQ(s.attribuzione().testo, "© swisstopo");
  auto o = mappa::opzioni_tile("/tmp/x");
  // value_or turns a missing option into an empty string, so the comparison fails cleanly instead
  // of reading an empty optional.
  EXPECT_EQ(o.agente_utente.value_or(""), std::string("VadoraLavori/") + interfaccia::VERSIONE);
  EXPECT_EQ(o.download_paralleli, 6);
  EXPECT_EQ(o.cartella_cache.value_or(""), "/tmp/x");
}

TEST(StratiWmts, QuattroStratiCondividonoLaCartellaEScaricanoDalServer) {
  test_widget::ServerTile server;
  prova::CartellaProva cartella;
  auto sveglia = std::make_shared<prova::RidisegnoProva>();
  int chiamate = 0;
  auto strati = mappa::crea_strati(
      [&] {
        ++chiamate;
        return cartella.percorso() / "tiles";
      },
      piattaforma::Ridisegno(sveglia), {server.base("wmts"), server.base("osm")});
  // The folder callback runs once for each layer, and each call returns the same path.
  EXPECT_EQ(chiamate, 4);
  EXPECT_EQ(strati[0]->sorgente().zoom_massimo(), 18);
  EXPECT_EQ(strati[2]->sorgente().zoom_massimo(), 19);
  EXPECT_EQ(strati[3]->sorgente().zoom_massimo(), 19);
  test_widget::ServiziFinti ui;
  // Layers are served one at a time, so the server's request order is the layer order that r[1]
  // and r[3] rely on.
  for (auto& s : strati) {
    ASSERT_TRUE(s->richiedi({5, 16, 11}));
    // ricevi has to run between checks, as it hands finished downloads to the layer.
    ASSERT_TRUE(test_widget::finche(*sveglia, [&] { return !s->in_arrivo({5, 16, 11}); }, [&] { s->ricevi(ui); }));
    EXPECT_TRUE(s->in_memoria({5, 16, 11}));
  }
  auto r = server.richieste();
  // All four ask for the same tile with a shared folder, so four requests show that one layer's
  // cached tile does not answer for another.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].percorso, "/wmts/1.0.0/ch.swisstopo.pixelkarte-grau/default/current/3857/5/16/11.jpeg");
  EXPECT_EQ(r[3].percorso, "/osm/5/16/11.png");
  for (auto& q : r)
    EXPECT_EQ(q.intestazioni["user-agent"], std::string("VadoraLavori/") + interfaccia::VERSIONE);
}
