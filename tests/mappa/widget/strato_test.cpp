#include "mappa/widget/strato.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>

#include "mappa/widget/cache_disco.h"
#include "piattaforma/file.h"
#include "supporto.h"
#include "support/file_prova.h"
#include "support/server_locale.h"

using namespace mappa_widget;
using namespace test_widget;

namespace {

struct Banco {
  ServerTile server;
  prova::CartellaProva cartella;
  Orologi orologi;
  std::shared_ptr<prova::RidisegnoProva> sveglia = std::make_shared<prova::RidisegnoProva>();
  ServiziFinti ui;

  OpzioniFetch opzioni(bool con_disco = true) {
    OpzioniFetch o;
    if (con_disco) o.cartella_cache = cartella.percorso() / "tiles";
    o.agente_utente = "VadoraLavori/1.3.2";
    orologi.applica(o);
    return o;
  }
  std::unique_ptr<StratoTile> strato(const std::string& nome = "a", int zmax = 19, bool con_disco = true) {
    return std::make_unique<StratoTile>(std::make_shared<SorgenteProva>(server.base(nome), zmax),
                                        opzioni(con_disco), piattaforma::Ridisegno(sveglia));
  }
  // Asks for the tile and waits until the layer has settled it (in memory or failed).
  bool carica(StratoTile& s, IdTile t) {
    s.richiedi(t);
    return finche(*sveglia, [&] { return !s.in_arrivo(t); }, [&] { s.ricevi(ui); });
  }
};

}  // namespace

TEST(StratoTile, ScaricaDecodificaEChiedeRidisegnoConLAgenteUtente) {
  Banco b;
  auto s = b.strato();
  const IdTile t{5, 16, 11};
  ASSERT_TRUE(b.carica(*s, t));
  ASSERT_TRUE(s->in_memoria(t));
  auto tex = s->tile(t);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->larghezza(), 256);
  EXPECT_GE(b.sveglia->richieste(), 1);
  auto r = b.server.richieste();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].percorso, "/a/5/16/11.png");
  EXPECT_EQ(r[0].intestazioni["user-agent"], "VadoraLavori/1.3.2");
  // Known tiles are not asked again.
  EXPECT_FALSE(s->richiedi(t));
}

TEST(StratoTile, TileFresaDalDiscoSenzaRete) {
  Banco b;
  const IdTile t{9, 268, 181};
  {
    auto s = b.strato();
    ASSERT_TRUE(b.carica(*s, t));
    ASSERT_TRUE(s->in_memoria(t));
  }
  ASSERT_EQ(b.server.conta("/a/"), 1);
  // A new run of the program: memory empty, disk cache still fresh for an hour.
  b.orologi.unix->fetch_add(3599);
  auto s = b.strato();
  ASSERT_TRUE(b.carica(*s, t));
  EXPECT_TRUE(s->in_memoria(t));
  EXPECT_EQ(b.server.conta("/a/"), 1);
}

TEST(StratoTile, TileScadutaMostrataSubitoERivalidataCon304) {
  Banco b;
  const IdTile t{16, 34399, 23312};
  b.server.imposta_risposta([&](const httplib::Request& q, httplib::Response& r) {
    if (q.get_header_value("If-None-Match") == "\"v1\"") {
      r.status = 304;
      r.set_header("Cache-Control", "max-age=600");
      return;
    }
    r.set_header("ETag", "\"v1\"");
    r.set_header("Last-Modified", "Wed, 21 Oct 2015 07:28:00 GMT");
    r.set_header("Cache-Control", "max-age=60");
    r.set_content(reinterpret_cast<const char*>(b.server.png().data()), b.server.png().size(), "image/png");
  });
  {
    auto s = b.strato();
    ASSERT_TRUE(b.carica(*s, t));
  }
  b.orologi.unix->fetch_add(120);  // stale now
  // The server holds the revalidation back: the cached tile must show before its answer.
  b.server.chiudi_cancello();
  auto s = b.strato();
  s->richiedi(t);
  ASSERT_TRUE(finche(*b.sveglia, [&] { return s->in_memoria(t); }, [&] { s->ricevi(b.ui); }));
  EXPECT_TRUE(s->in_arrivo(t));
  b.server.apri_cancello();
  ASSERT_TRUE(finche(*b.sveglia, [&] { return !s->in_arrivo(t); }, [&] { s->ricevi(b.ui); }));
  EXPECT_TRUE(s->in_memoria(t));
  auto r = b.server.richieste();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].intestazioni["if-none-match"], "\"v1\"");
  EXPECT_EQ(r[1].intestazioni["if-modified-since"], "Wed, 21 Oct 2015 07:28:00 GMT");
  // The 304 renewed the freshness and kept the bytes and validators.
  CacheDisco disco(b.cartella.percorso() / "tiles");
  auto v = disco.leggi(s->sorgente().indirizzo(t));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->scadenza, b.orologi.unix->load() + 600);
  EXPECT_EQ(v->etag, "\"v1\"");
  EXPECT_EQ(v->corpo, b.server.png());
}

// A 304 with a validator only: the entry is fresh again for the lifetime its stored headers
// gave, so the next start shows it from the disk without asking.
TEST(StratoTile, Un304SoloConETagRinnovaLaDurataSalvata) {
  Banco b;
  const IdTile t{16, 34399, 23313};
  b.server.imposta_risposta([&](const httplib::Request& q, httplib::Response& r) {
    if (q.get_header_value("If-None-Match") == "\"v1\"") {
      r.status = 304;
      r.set_header("ETag", "\"v1\"");
      return;
    }
    r.set_header("ETag", "\"v1\"");
    r.set_header("Cache-Control", "max-age=300");
    r.set_content(reinterpret_cast<const char*>(b.server.png().data()), b.server.png().size(), "image/png");
  });
  {
    auto s = b.strato();
    ASSERT_TRUE(b.carica(*s, t));
  }
  b.orologi.unix->fetch_add(400);  // stale now
  {
    auto s = b.strato();
    ASSERT_TRUE(b.carica(*s, t));
    EXPECT_TRUE(s->in_memoria(t));
  }
  ASSERT_EQ(b.server.conta("/a/"), 2);
  CacheDisco disco(b.cartella.percorso() / "tiles");
  const auto v = disco.leggi(SorgenteProva(b.server.base("a"), 19).indirizzo(t));
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->scadenza, b.orologi.unix->load() + 300);
  EXPECT_EQ(v->durata, 300);
  EXPECT_EQ(v->corpo, b.server.png());
  // Another start within those 300 seconds: no request.
  b.orologi.unix->fetch_add(200);
  auto s = b.strato();
  ASSERT_TRUE(b.carica(*s, t));
  EXPECT_TRUE(s->in_memoria(t));
  EXPECT_EQ(b.server.conta("/a/"), 2);
}

TEST(StratoTile, TileRovinateRestanoMancantiESiRiprovanoPiuTardi) {
  Banco b;
  const auto jpeg_rotto = [] {
    auto j = codifica_jpeg(256, 256, 10, 20, 30);
    j.resize(j.size() / 3);
    std::fill(j.begin() + 20, j.end(), 0x55);
    return j;
  }();
  b.server.imposta_risposta([&](const httplib::Request& q, httplib::Response& r) {
    if (q.path.find("/404/") != std::string::npos) {
      r.status = 404;
      r.set_content("no", "text/plain");
    } else if (q.path.find("/rotto/") != std::string::npos) {
      r.set_header("Cache-Control", "max-age=3600");
      r.set_content(reinterpret_cast<const char*>(jpeg_rotto.data()), jpeg_rotto.size(), "image/jpeg");
    } else {
      r.set_content("", "image/png");
    }
  });
  auto s404 = b.strato("404");
  auto srotto = b.strato("rotto");
  auto svuoto = b.strato("vuoto");
  const IdTile t{3, 1, 2};
  for (StratoTile* s : {s404.get(), srotto.get(), svuoto.get()}) {
    ASSERT_TRUE(b.carica(*s, t));
    EXPECT_FALSE(s->in_memoria(t));
    // Not asked again at once: a missing tile does not hammer the server every frame.
    EXPECT_FALSE(s->richiedi(t));
  }
  EXPECT_EQ(b.server.richieste().size(), 3u);
  // Nothing undecodable reaches the disk cache.
  CacheDisco disco(b.cartella.percorso() / "tiles");
  EXPECT_FALSE(disco.leggi(srotto->sorgente().indirizzo(t)).has_value());
  b.orologi.mono_s->fetch_add(31);
  EXPECT_TRUE(s404->richiedi(t));
}

TEST(StratoTile, FileDiCacheRovinatoESostituito) {
  Banco b;
  auto s = b.strato();
  const IdTile t{4, 8, 5};
  CacheDisco disco(b.cartella.percorso() / "tiles");
  const std::string url = s->sorgente().indirizzo(t);
  // A well-formed entry whose bytes are not a picture (a crash of an older writer, a bad disk).
  ASSERT_TRUE(disco.scrivi(url, VoceCache{{'g', 'a', 'r', 'b', 'a', 'g', 'e'}, "", "", b.orologi.unix->load() + 9999}));
  ASSERT_TRUE(b.carica(*s, t));
  EXPECT_TRUE(s->in_memoria(t));
  EXPECT_EQ(b.server.conta("/a/"), 1);
  auto v = disco.leggi(url);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->corpo, b.server.png());
}

TEST(StratoTile, DiscoInutilizzabileLaMappaScaricaComunque) {
  Banco b;
  prova::scrivi_file(b.cartella.percorso() / "tiles", "non una cartella");
  auto s = b.strato();
  ASSERT_TRUE(b.carica(*s, {2, 1, 1}));
  EXPECT_TRUE(s->in_memoria({2, 1, 1}));
}

TEST(StratoTile, RispostaNoStoreNonVaSulDisco) {
  Banco b;
  b.server.imposta_risposta([&](const httplib::Request&, httplib::Response& r) {
    r.set_header("Cache-Control", "no-store");
    r.set_content(reinterpret_cast<const char*>(b.server.png().data()), b.server.png().size(), "image/png");
  });
  auto s = b.strato();
  ASSERT_TRUE(b.carica(*s, {1, 0, 0}));
  EXPECT_TRUE(s->in_memoria({1, 0, 0}));
  EXPECT_FALSE(CacheDisco(b.cartella.percorso() / "tiles").leggi(s->sorgente().indirizzo({1, 0, 0})).has_value());
}

TEST(StratoTile, AlPiuSeiInVoloECodeLimitate) {
  Banco b;
  b.server.chiudi_cancello();
  auto s = b.strato("a", 19, false);
  int accolte = 0;
  for (int x = 0; x < 20; ++x) accolte += s->richiedi({10, x, 7});
  // The queue holds six; the thread may already have taken up to six of them.
  EXPECT_GE(accolte, 6);
  EXPECT_LE(accolte, 12);
  ASSERT_TRUE(finche(*b.sveglia, [&] { return b.server.in_volo() == 6; }, [&] {
    for (int x = 0; x < 20; ++x) s->richiedi({10, x, 7});
  }));
  for (int x = 0; x < 20; ++x) s->richiedi({10, x, 7});
  // Six in flight and six more waiting in the queue; nothing else gets through.
  EXPECT_EQ(s->richieste_pendenti(), 12u);
  EXPECT_FALSE(s->richiedi({10, 99, 7}));
  b.server.apri_cancello();
  ASSERT_TRUE(finche(*b.sveglia, [&] { return s->tile_in_memoria() == 20; }, [&] {
    s->ricevi(b.ui);
    for (int x = 0; x < 20; ++x) s->richiedi({10, x, 7});
  }));
  EXPECT_LE(b.server.massimo_in_volo(), 6);
  EXPECT_EQ(b.server.richieste().size(), 20u);
}

TEST(StratoTile, MemoriaDi256TileMenoUsateVia) {
  Banco b;
  auto s = b.strato("a", 19, false);
  std::vector<IdTile> tutte;
  for (int i = 0; i < 300; ++i) tutte.push_back({12, i % 20, i / 20});
  std::size_t prossima = 0;
  ASSERT_TRUE(finche(*b.sveglia, [&] { return prossima == tutte.size() && s->richieste_pendenti() == 0; }, [&] {
    s->ricevi(b.ui);
    // Keep the very first tile in use, as a tile on screen would be.
    s->tile(tutte[0]);
    while (prossima < tutte.size() && s->richiedi(tutte[prossima])) ++prossima;
  }));
  EXPECT_EQ(s->tile_in_memoria(), StratoTile::TILE_IN_MEMORIA);
  EXPECT_TRUE(s->in_memoria(tutte[0]));
  EXPECT_FALSE(s->in_memoria(tutte[1]));
  EXPECT_TRUE(s->in_memoria(tutte.back()));
  EXPECT_EQ(b.server.richieste().size(), 300u);
}

TEST(StratoTile, TlsVerificatoControCertificatoEHost) {
  prova::CartellaProva buono, altro_host;
  // The CA file in a folder with accents: on Windows its name reaches libcurl as UTF-8.
  const std::filesystem::path accenti = buono.percorso() / std::filesystem::path(u8"certificati à ł Ω");
  std::filesystem::create_directories(accenti);
  const prova::CertificatiProva per_questo = prova::genera_certificati(accenti, "IP:127.0.0.1,DNS:localhost");
  const prova::CertificatiProva per_altro = prova::genera_certificati(altro_host.percorso(), "DNS:tiles.example.test");
  ServiziFinti ui;
  auto sveglia = std::make_shared<prova::RidisegnoProva>();
  const std::vector<std::uint8_t> png = codifica_png(256, 256);
  struct Caso {
    const prova::CertificatiProva& server;
    std::optional<std::filesystem::path> ca;
    bool caricata;
  };
  const Caso casi[] = {
#ifndef _WIN32
      // Not on Windows: under Wine an unknown CA passes Schannel's check of the system
      // store, so this case would prove nothing there.
      {per_questo, std::nullopt, false},                                  // CA not trusted
#endif
      {per_questo, piattaforma::percorso_da_testo(per_questo.ca), true},  // trusted and for this host
      {per_altro, piattaforma::percorso_da_testo(per_altro.ca), false},   // trusted, wrong host
  };
  for (const Caso& c : casi) {
    std::mutex m;
    std::vector<std::string> agenti;
    prova::ServerLocale server(c.server);
    server.server().Get(R"(/.*)", [&](const httplib::Request& q, httplib::Response& r) {
      {
        std::lock_guard<std::mutex> l(m);
        agenti.push_back(q.get_header_value("User-Agent"));
      }
      r.set_content(reinterpret_cast<const char*>(png.data()), png.size(), "image/png");
    });
    server.avvia();
    OpzioniFetch o;
    o.agente_utente = "VadoraLavori/1.3.2";
    o.certificati_ca = c.ca;
    StratoTile s(std::make_shared<SorgenteProva>(server.base()), o, piattaforma::Ridisegno(sveglia));
    const IdTile t{1, 1, 0};
    ASSERT_TRUE(s.richiedi(t));
    ASSERT_TRUE(finche(*sveglia, [&] { return !s.in_arrivo(t); }, [&] { s.ricevi(ui); }));
    EXPECT_EQ(s.in_memoria(t), c.caricata);
    std::lock_guard<std::mutex> l(m);
    if (c.caricata) {
      ASSERT_EQ(agenti.size(), 1u);
      EXPECT_EQ(agenti[0], "VadoraLavori/1.3.2");
    } else {
      EXPECT_TRUE(agenti.empty());
    }
  }
}
