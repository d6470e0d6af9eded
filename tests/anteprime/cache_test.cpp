/*
 * Tests the preview cache from the bottom up: path keys, accepted file names, decoding from disk,
 * the worker, then the cache itself. In the cache tests a request creates a loading entry and
 * hands a loader to the launcher; the loader sends its result through a channel, and
 * ricevi_anteprime turns it into a ready or failed entry. Nothing changes state until that
 * receiving call, so the tests run the loaders and then receive. Most cases hold the loaders in a
 * queue to fix the order of events, and the last one uses real threads.
 */
#include <gtest/gtest.h>

#include <deque>

#include "support/immagini_prova.h"
#include "anteprime/anteprime.h"
#include "support/cartella_prova.h"
#include "support/collegamenti_prova.h"
#include "support/ridisegno_prova.h"
#include "support/servizi_finti.h"

using namespace anteprime;
using namespace fissaggi;
namespace fs = std::filesystem;

namespace {

const Rgba ROSSO{220, 30, 30, 255};

// Two spellings share a cache entry when their keys match. Separators of both kinds count the
// same, and repeated ones, single dots and a trailing separator vanish.
TEST(ChiavePercorso, ComponentePerComponente) {
  const std::pair<const char*, const char*> uguali[] = {
      {"C:\\Lavori\\A", "C:/Lavori/A"},     {"a//b", "a/b"},       {"a/./b", "a/b"},
      {"./a", "a"},                          {"a/b/", "a/b"},       {"\\\\srv\\share\\x", "//srv/share/x"},
      {"\\\\srv\\\\share", "\\\\srv\\share"}, {"/home/x", "\\home\\\\x\\."},
  };
  for (auto [a, b] : uguali) EXPECT_EQ(chiave_percorso(a), chiave_percorso(b)) << a << " | " << b;
  // What the key must keep apart: letter case, the root, the double leading separator of a network
  // path, and a drive with or without a root. A double dot is not resolved, so a/../b differs from
  // b.
  const std::pair<const char*, const char*> diversi[] = {
      {"C:\\Lavori", "c:\\lavori"}, {"a/b", "a/c"},  {"/a", "a"},   {"//srv/x", "/srv/x"},
      {"a/../b", "b"},              {"a b", "a/b"}, {"C:a", "C:/a"},
  };
  for (auto [a, b] : diversi) EXPECT_NE(chiave_percorso(a), chiave_percorso(b)) << a << " | " << b;
}

// The part before the last dot must be exactly "anteprima" in any letter case, and the extension
// must be an accepted one. So "anteprima.jpg.bak" fails on its extension, and "anteprima..jpg"
// fails because its stem ends in a dot.
TEST(NomeAnteprima, StemEdEstensione) {
  const std::pair<const char*, bool> casi[] = {
      {"anteprima.jpg", true},  {"Anteprima.JPG", true},       {"ANTEPRIMA.jpeg", true},
      {"anteprima.Png", true},  {"anteprima.webp", true},      {"anteprima.bmp", true},
      {"anteprima.GIF", true},  {"anteprima.tiff", false},     {"anteprima", false},
      {"anteprima.jpg.bak", false}, {"anteprima.", false},     {".anteprima", false},
      {"x-anteprima.jpg", false}, {"anteprima .jpg", false},   {"anteprima..jpg", false},
  };
  for (auto [nome, atteso] : casi) EXPECT_EQ(nome_anteprima(nome), atteso) << nome;
}

// What a loader finds and decodes for a path: a file, or a folder searched for its preview.
class Caricamento : public ::testing::Test {
 protected:
  prova::CartellaProva t;
};

TEST_F(Caricamento, CartellaConAnteprimaMaiuscola) {
  t.scrivi("lavoro/Anteprima.JPG", jpeg(tinta(100, 50, ROSSO)));
  // A square decoy: had it been picked, the result would be 360x360 and not the 360x180 that comes
  // from 100x50.
  t.scrivi("lavoro/altro.png", png(tinta(10, 10, ROSSO)));
  auto a = carica_anteprima((t / "lavoro").string());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->larghezza, 360);
  EXPECT_EQ(a->altezza, 180);
  // Samples the centre with a tolerance of 20 for each comparison, since JPEG does not keep
  // colours exactly.
  EXPECT_TRUE(vicino(pixel(*a, 180, 90), ROSSO, 20)) << testo(pixel(*a, 180, 90));
}

#ifndef _WIN32
// Folders are kept as Windows paths; here a backslash separates like a slash.
TEST_F(Caricamento, BarreRovesceComeSeparatori) {
  t.scrivi("Clienti/Rossi/anteprima.png", png(tinta(20, 20, ROSSO)));
  std::string p = (t / "Clienti/Rossi").string();
  for (char& c : p)
    if (c == '/') c = '\\';
  EXPECT_TRUE(carica_anteprima(p));
}
#endif

// The files hold valid pictures, so only their names, or being inside a sub-folder, can rule them
// out.
TEST_F(Caricamento, CartellaSenzaNomeGiustoNonDaNulla) {
  const Byte p = png(tinta(10, 10, ROSSO));
  t.scrivi("lavoro/anteprima.tiff", p);
  t.scrivi("lavoro/anteprima", p);
  t.scrivi("lavoro/anteprima.jpg.bak", p);
  t.scrivi("lavoro/anteprima.png/dentro.png", p);  // a sub-folder with the name
  t.scrivi("lavoro/foto.jpg", jpeg(tinta(10, 10, ROSSO)));
  EXPECT_FALSE(carica_anteprima((t / "lavoro").string()));
  fs::create_directories(t / "vuota");
  EXPECT_FALSE(carica_anteprima((t / "vuota").string()));
}

TEST_F(Caricamento, CollegamentoSeguito) {
  SALTA_SENZA_COLLEGAMENTI();
  t.scrivi("vera.png", png(tinta(30, 30, ROSSO)));
  fs::create_directories(t / "lavoro");
  fs::create_symlink(t / "vera.png", t / "lavoro/anteprima.png");
  fs::create_symlink(t / "manca.png", t / "lavoro/anteprima.gif");  // dangling: skipped
  auto a = carica_anteprima((t / "lavoro").string());
  ASSERT_TRUE(a);
  EXPECT_EQ(a->larghezza, 360);
}

TEST_F(Caricamento, FileQualsiasiEstensioneEGuasti) {
  // A file path is decoded whatever its name; the first bytes tell the format.
  auto a = carica_anteprima(t.scrivi("scan.dat", png(tinta(40, 20, ROSSO))));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->larghezza, 360);
  EXPECT_EQ(a->altezza, 180);

  // The header of the halved file is still that of a JPEG, but an incomplete picture must count as
  // a failure and not be shown in part.
  Byte j = jpeg(tinta(200, 200, ROSSO));
  j.resize(j.size() / 2);
  EXPECT_FALSE(carica_anteprima(t.scrivi("tronca.jpg", j)));
  EXPECT_FALSE(carica_anteprima(t.scrivi("vuota.png", {})));
  EXPECT_FALSE(carica_anteprima(t.scrivi("testo.jpg", Byte{'c', 'i', 'a', 'o'})));
  EXPECT_FALSE(carica_anteprima((t / "non-esiste.jpg").string()));
  // A parent that is a file.
  EXPECT_FALSE(carica_anteprima((t / "scan.dat/anteprima.jpg").string()));
  EXPECT_FALSE(carica_anteprima(""));
}

// The worker is called on the test's own thread, so its result is already in the channel when it
// returns. Each run sends one result and asks for one redraw. A failure is sent too, with no
// image, because otherwise the entry would stay in loading.
TEST_F(Caricamento, LavoratoreMandaUnRisultatoPoiRidisegna) {
  const std::string p = t.scrivi("a.png", png(tinta(4, 4, ROSSO)));
  auto [m, r] = CanaleAnteprime::nuovo();
  auto c = std::make_shared<prova::RidisegnoProva>();
  lavoratore_anteprime(p, m, piattaforma::Ridisegno(c));
  auto ris = r.prova_ricevi();
  ASSERT_TRUE(ris);
  EXPECT_EQ(ris->percorso, p);
  ASSERT_TRUE(ris->immagine);
  EXPECT_EQ(ris->immagine->larghezza, 360);
  // Four bytes for each pixel with no padding between rows: 360 x 360 x 4 = 518400.
  EXPECT_EQ(ris->immagine->rgba.size(), 360u * 360 * 4);
  EXPECT_FALSE(r.prova_ricevi());
  EXPECT_EQ(c->richieste(), 1);

  lavoratore_anteprime((t / "manca").string(), m, piattaforma::Ridisegno(c));
  ris = r.prova_ricevi();
  ASSERT_TRUE(ris);
  EXPECT_FALSE(ris->immagine);
  // The counter is a running total: one request from the good load and one from the failed load.
  EXPECT_EQ(c->richieste(), 2);
}

// The cache with loaders held back by the test, which runs them when it wants.
class Cache : public ::testing::Test {
 protected:
  // The queue and the flag are declared before the cache because its launcher uses them through
  // this; they are built first and destroyed last.
  std::deque<std::function<void()>> in_attesa;
  bool avvio_possibile = true;
  CacheAnteprime cache{[this](std::function<void()> f) {
    // False means that no loader could be started, which the cache must turn into a failed entry.
    if (!avvio_possibile) return false;
    in_attesa.push_back(std::move(f));
    return true;
  }};
  prova::ServiziFinti servizi;
  prova::CartellaProva t;
  piattaforma::Ridisegno ridisegno;

  void esegui_tutti() {
    while (!in_attesa.empty()) {
      auto f = std::move(in_attesa.front());
      in_attesa.pop_front();
      f();
    }
  }
};

// Follows one entry from loading to ready while it is asked for under several spellings, and
// checks that neither a second loader nor a second texture appears.
TEST_F(Cache, StessoPercorsoUnSoloLoader) {
  const std::string p = t.scrivi("lavoro/anteprima.png", png(tinta(360, 270, ROSSO)));
  const std::string cartella = (t / "lavoro").string();
  // The tooltip and the form ask for the same folder, spelled a little differently.
  EXPECT_TRUE(richiedi_anteprima(cache, cartella, ridisegno).e<StatoAnteprima::Caricamento>());
  // The added "/./" brings only a separator and a single dot, which the key drops, so this finds
  // the entry made above.
  EXPECT_TRUE(richiedi_anteprima(cache, cartella + "/./", ridisegno).e<StatoAnteprima::Caricamento>());
  EXPECT_TRUE(richiedi_anteprima(cache, cartella, ridisegno).e<StatoAnteprima::Caricamento>());
  EXPECT_EQ(in_attesa.size(), 1u);
  EXPECT_EQ(cache.size(), 1u);

  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  // Kept in a variable because s points into it and is read again further down.
  const auto stato = richiedi_anteprima(cache, cartella, ridisegno);
  const auto* s = stato.se<StatoAnteprima::Pronta>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->texture);
  // The texture is named after the first spelling asked for, not after the variants that came
  // later.
  EXPECT_EQ(s->texture->nome(), "anteprima:" + cartella);
  EXPECT_EQ(s->texture->larghezza(), 360);
  EXPECT_EQ(s->texture->altezza(), 270);
  const auto ancora = richiedi_anteprima(cache, cartella + "//", ridisegno);
  ASSERT_TRUE(ancora.e<StatoAnteprima::Pronta>());
  // Same pointer, not just an equal picture: the ready entry hands out its one shared texture.
  EXPECT_EQ(ancora.se<StatoAnteprima::Pronta>()->texture, s->texture);
  EXPECT_TRUE(in_attesa.empty());
  EXPECT_EQ(servizi.nomi_texture.size(), 1u);
}

TEST_F(Cache, FallitaNonRiprovataFinoADimenticarla) {
  const std::string p = (t / "foto.jpg").string();
  richiedi_anteprima(cache, p, ridisegno);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  // A failure is remembered. The views ask again at every frame, so without this a missing picture
  // would start a new loader each time.
  EXPECT_TRUE(richiedi_anteprima(cache, p, ridisegno).e<StatoAnteprima::Fallita>());
  EXPECT_TRUE(in_attesa.empty());
  EXPECT_TRUE(servizi.nomi_texture.empty());

  // The picture appears, but only forgetting the entry gives it another try.
  t.scrivi("foto.jpg", jpeg(tinta(20, 20, ROSSO)));
  EXPECT_TRUE(richiedi_anteprima(cache, p, ridisegno).e<StatoAnteprima::Fallita>());
  dimentica_anteprima(cache, p);
  EXPECT_EQ(cache.cerca(p), nullptr);
  EXPECT_TRUE(richiedi_anteprima(cache, p, ridisegno).e<StatoAnteprima::Caricamento>());
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  EXPECT_TRUE(richiedi_anteprima(cache, p, ridisegno).e<StatoAnteprima::Pronta>());
}

TEST_F(Cache, DimenticareLiberaLaTexture) {
  const std::string p = t.scrivi("a.png", png(tinta(8, 8, ROSSO)));
  richiedi_anteprima(cache, p, ridisegno);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  EXPECT_EQ(servizi.texture_vive().size(), 1u);
  // The same names as a relative path are another path.
  dimentica_anteprima(cache, p.substr(1));
  EXPECT_EQ(servizi.texture_vive().size(), 1u);
  dimentica_anteprima(cache, p + "/");
  EXPECT_EQ(servizi.texture_vive().size(), 0u);
  dimentica_anteprima(cache, p);  // nothing left: no harm
  EXPECT_EQ(cache.size(), 0u);
}

// Clears the cache while q is ready and p is still loading, to show that the two are treated
// differently afterwards.
TEST_F(Cache, RicaricaMentreUnLoaderLavora) {
  const std::string p = t.scrivi("a.png", png(tinta(8, 8, ROSSO)));
  const std::string q = t.scrivi("b.png", png(tinta(8, 8, ROSSO)));
  richiedi_anteprima(cache, q, ridisegno);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  richiedi_anteprima(cache, p, ridisegno);
  ASSERT_EQ(in_attesa.size(), 1u);

  cache.svuota();
  EXPECT_EQ(cache.size(), 0u);
  // The texture of q had no owner but the cache, so emptying it frees the texture at once.
  EXPECT_EQ(servizi.texture_vive().size(), 0u);

  // The loader was not stopped: its late result recreates the entry.
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  ASSERT_NE(cache.cerca(p), nullptr);
  EXPECT_TRUE(cache.cerca(p)->e<StatoAnteprima::Pronta>());
  // No loader was running for q, so nothing brings it back until it is asked for again.
  EXPECT_EQ(cache.cerca(q), nullptr);
  EXPECT_EQ(cache.size(), 1u);
}

TEST_F(Cache, RisultatoNuovoSostituisceEdLiberaIlVecchio) {
  const std::string p = t.scrivi("a.png", png(tinta(8, 8, ROSSO)));
  richiedi_anteprima(cache, p, ridisegno);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  ASSERT_TRUE(cache.cerca(p)->e<StatoAnteprima::Pronta>());
  // A second owner: the texture now outlives its entry until this pointer is reset.
  auto vecchia = cache.cerca(p)->se<StatoAnteprima::Pronta>()->texture;
  // Forgotten and asked again before the first texture went: two results in a row.
  dimentica_anteprima(cache, p);
  richiedi_anteprima(cache, p, ridisegno);
  vecchia.reset();
  // The new loader is still queued, so with the old pointer gone no texture may be left alive.
  EXPECT_EQ(servizi.texture_vive().size(), 0u);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  EXPECT_EQ(servizi.texture_vive().size(), 1u);

  // A failure arriving for a ready entry replaces it and frees its texture.
  fs::remove(p);
  dimentica_anteprima(cache, p);
  auto pronta = cache.cerca(p);
  EXPECT_EQ(pronta, nullptr);
  richiedi_anteprima(cache, p, ridisegno);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  EXPECT_TRUE(cache.cerca(p)->e<StatoAnteprima::Fallita>());
  EXPECT_EQ(servizi.texture_vive().size(), 0u);
}

TEST_F(Cache, NomeTextureConUtf8NonValido) {
#ifdef _WIN32
  GTEST_SKIP() << "file names are UTF-16 there: no invalid byte can reach a name (lone surrogates: test_piattaforma)";
#endif
  // A lone E0 byte is not valid UTF-8, yet the file must be opened with exactly these bytes.
  const std::string p = t.scrivi("citt\xE0.png", png(tinta(8, 8, ROSSO)));  // Latin-1 byte in the name
  richiedi_anteprima(cache, p, ridisegno);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  ASSERT_TRUE(cache.cerca(p)->e<StatoAnteprima::Pronta>());
  ASSERT_EQ(servizi.nomi_texture.size(), 1u);
  // Only the texture's name is repaired: the bad byte becomes U+FFFD, written EF BF BD in UTF-8.
  // The cache still finds the entry under the original bytes.
  EXPECT_EQ(servizi.nomi_texture[0], "anteprima:" + (t / "citt").string() + "\xEF\xBF\xBD.png");
}

TEST_F(Cache, SenzaThreadOSenzaTextureFallisce) {
  avvio_possibile = false;
  // The launcher refuses, so the entry fails within the request itself, without a loader or a
  // receiving call. The path is never opened.
  EXPECT_TRUE(richiedi_anteprima(cache, "/x.png", ridisegno).e<StatoAnteprima::Fallita>());
  EXPECT_TRUE(richiedi_anteprima(cache, "/x.png", ridisegno).e<StatoAnteprima::Fallita>());

  avvio_possibile = true;
  // Here the loading works and the failure comes later, when the result is received and no texture
  // can be made from it.
  servizi.rifiuta_texture = true;
  const std::string p = t.scrivi("a.png", png(tinta(8, 8, ROSSO)));
  richiedi_anteprima(cache, p, ridisegno);
  esegui_tutti();
  ricevi_anteprime(cache, servizi);
  EXPECT_TRUE(cache.cerca(p)->e<StatoAnteprima::Fallita>());
}

// With real detached threads: several loaders at once, each result taken once.
TEST(CacheThread, LoaderStaccatiConsegnanoTutti) {
  prova::CartellaProva t;
  prova::ServiziFinti servizi;
  auto campanello = std::make_shared<prova::RidisegnoProva>();
  piattaforma::Ridisegno ridisegno(campanello);
  // Built without a launcher, the cache uses its own, which runs the loaders on detached threads.
  CacheAnteprime cache;
  std::vector<std::string> percorsi;
  for (int i = 0; i < 6; ++i) percorsi.push_back(t.scrivi("f" + std::to_string(i) + ".png", png(tinta(8 + i, 8, ROSSO))));
  percorsi.push_back((t / "manca.png").string());
  for (const auto& p : percorsi) richiedi_anteprima(cache, p, ridisegno);
  // The second round finds the entries already there. If it started more loaders, the redraw count
  // at the end would be above 7.
  for (const auto& p : percorsi) richiedi_anteprima(cache, p, ridisegno);
  // Waits for one redraw request per path. The worker sends its result before asking for the
  // redraw, so after 7 requests the 7 results are in the channel and one receiving call takes
  // them.
  ASSERT_TRUE(campanello->attendi(int(percorsi.size())));
  ricevi_anteprime(cache, servizi);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(cache.cerca(percorsi[i])->e<StatoAnteprima::Pronta>()) << i;
  EXPECT_TRUE(cache.cerca(percorsi[6])->e<StatoAnteprima::Fallita>());
  // Seven loads but six textures, since the missing file yields no image to make one from.
  EXPECT_EQ(servizi.nomi_texture.size(), 6u);
  EXPECT_EQ(campanello->richieste(), int(percorsi.size()));
}

}  // namespace
