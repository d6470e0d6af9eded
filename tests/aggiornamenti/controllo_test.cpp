/*
 * Runs the release check against local servers and pins the message, the error text and the
 * requests that each answer leads to. controlla_release is called directly and returns its
 * message, while avvia_controllo_aggiornamenti leaves the check to a worker whose message waits in
 * a channel until ricevi_esito_aggiornamento takes it and changes the state and the dialog flag.
 * ServerRelease answers from plain fields, so a test sets them before it starts a check and reads
 * the recorded requests after the check has ended. The Poll tests need no server: they feed
 * messages straight into the state.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "aggiornamenti/aggiornamenti.h"
#include "aggiornamenti/release_json.h"
#include "interfaccia/versione.h"
#include "support/ridisegno_prova.h"
#include "support/server_locale.h"

namespace ag = aggiornamenti;
using M = ag::MessaggioAggiornamento;
using S = ag::StatoAggiornamento;
using namespace std::chrono_literals;

namespace {

// Changes only the bytes a to z, whatever the locale, so UTF-8 text passes unharmed: ".exe"
// becomes ".EXE".
std::string in_maiuscole(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The asset of the other system's program, which is never this one's.
#ifdef _WIN32
const std::string ALTRO_SISTEMA = "vadora-lavori";
#else
// One system's name is the beginning of the other's, so a lookup by prefix would take the wrong
// program; the names have to match in full.
const std::string ALTRO_SISTEMA = "vadora-lavori.exe";
#endif

// This system's asset names as a server may list them, in another ASCII case.
const std::string ESEGUIBILE_MISTO = "Vadora-Lavori" + in_maiuscole(std::string(piattaforma::ESTENSIONE_ESEGUIBILE));

// The order of the assets matters: the other system's program comes first, then this system's name
// in mixed case with 300000 bytes, then the exact name with 1 byte. Taking the first match that
// ignores case gives 300000; preferring the exact spelling would give 1. The many extra fields,
// some nested, have to be skipped by the reader.
std::string release_realistica(const std::string& tag, const std::string& asset_base) {
  return R"({
  "id": 42, "tag_name": ")" + tag + R"(", "target_commitish": "main", "name": "Mappa lavori )" + tag + R"(",
  "body": "## Novità\n- ricerca più veloce\n", "url": "https://git.example/api/v1/repos/vadora/vadora-lavori/releases/42",
  "html_url": "https://git.example/vadora/vadora-lavori/releases/tag/)" + tag + R"(",
  "tarball_url": "https://git.example/vadora/vadora-lavori/archive/)" + tag + R"(.tar.gz",
  "draft": false, "prerelease": false, "created_at": "2026-12-01T10:00:00Z", "published_at": "2026-12-01T10:00:00Z",
  "author": {"id": 1, "login": "vadora", "full_name": "", "email": "v@example.org", "avatar_url": "x", "is_admin": false,
             "created": "2020-01-01T00:00:00Z", "followers_count": 0, "extra": {"deep": [1, {"a": null}]}},
  "assets": [
    {"id": 7, "name": "LEGGIMI.txt", "size": 12, "download_count": 3, "created_at": "2026-12-01T10:00:00Z",
     "uuid": "0b1c", "browser_download_url": ")" + asset_base + R"(/leggimi"},
    {"id": 6, "name": ")" + ALTRO_SISTEMA + R"(", "size": 5, "download_count": 3, "created_at": "2026-12-01T10:00:00Z",
     "uuid": "0b1b", "browser_download_url": ")" + asset_base + R"(/altro"},
    {"id": 8, "name": ")" + ESEGUIBILE_MISTO + R"(", "size": 300000, "download_count": 17, "created_at": "2026-12-01T10:00:00Z",
     "uuid": "1c2d", "browser_download_url": ")" + asset_base + R"(/eseguibile"},
    {"id": 9, "name": ")" + ag::NOME_ESEGUIBILE + R"(", "size": 1, "download_count": 0, "created_at": "2026-12-01T10:00:00Z",
     "uuid": "2d3e", "browser_download_url": ")" + asset_base + R"(/secondo"},
    {"id": 10, "name": ")" + in_maiuscole(ag::NOME_SHA256) + R"(", "size": 81, "download_count": 17, "created_at": "2026-12-01T10:00:00Z",
     "uuid": "3e4f", "browser_download_url": ")" + asset_base + R"(/eseguibile.sha256"}
  ]
})";
}

// A release server speaking the Gitea releases API for one repository.
class ServerRelease {
 public:
  // The pattern catches each GET, so a request to an unexpected path is recorded too and then gets
  // a 404. The handler runs on a server thread and holds the mutex while it writes the two lists.
  explicit ServerRelease(bool tls = false) : srv(tls) {
    srv.server().Get(R"(/.*)", [this](const httplib::Request& r, httplib::Response& res) {
      std::lock_guard<std::mutex> l(m);
      percorsi.push_back(r.path);
      agenti.push_back(r.get_header_value("User-Agent"));
      if (r.path == prefisso + "/api/v1/repos/vadora/vadora-lavori/releases/latest") {
        res.status = stato_release;
        if (!rinvio.empty()) {
          res.set_redirect(rinvio);
          return;
        }
        // An error status comes with an HTML type, as a web server's error page would.
        res.set_content(corpo_release, stato_release == 200 ? "application/json" : "text/html");
      } else if (r.path == prefisso + "/api/v1/repos/vadora/vadora-lavori") {
        res.status = stato_repository;
        // A thousand blanks are no JSON document, yet a 200 here still counts as a repository that
        // exists: the check goes by the status and not by the body.
        res.set_content(std::string(1000, ' '), "application/json");
      } else {
        res.status = 404;
      }
    });
    srv.avvia();
  }
  // Holds the port of the running server and the current prefix, so a test that uses a prefix sets
  // it before asking for the address.
  std::string repo() const { return srv.base() + prefisso + "/vadora/vadora-lavori"; }

  prova::ServerLocale srv;
  std::mutex m;
  // Path under which the whole API is served, such as "/git"; empty when the server sits at the
  // root.
  std::string prefisso;
  int stato_release = 200;
  int stato_repository = 200;
  std::string corpo_release;
  // While this is empty the release request gets corpo_release; otherwise it is redirected here.
  std::string rinvio;
  std::vector<std::string> percorsi, agenti;
};

class Controllo : public ::testing::Test {
 protected:
  // Blocks until the outcome is known, so the lists of the server can be read as soon as it
  // returns.
  M controlla() { return ag::controlla_release(srv.repo(), parametri); }
  std::string errore_di(const M& m) {
    auto* e = std::get_if<M::Errore>(&m.v);
    // The placeholder makes a comparison fail with readable text when the message is of another
    // kind, where following a null pointer would end the whole test program.
    return e ? e->testo : "<nessun errore>";
  }
  // Static because it initialises the member parametri, before the fixture is complete.
  static ag::ParametriAggiornamento con_ca() {
    ag::ParametriAggiornamento p;
    p.file_ca = prova::certificati_prova().ca;
    p.versione_installata = "1.3.2";  // the releases below are older or newer than this
    return p;
  }
  ServerRelease srv{true};
  ag::ParametriAggiornamento parametri = con_ca();
};

TEST_F(Controllo, ReleaseNuova) {
  srv.corpo_release = release_realistica("v1.4.0", "https://dl.example");
  auto m = controlla();
  auto* d = std::get_if<M::Disponibile>(&m.v);
  ASSERT_TRUE(d) << errore_di(m);
  EXPECT_EQ(d->release.versione, "1.4.0");
  EXPECT_EQ(d->release.descrizione, "## Novità\n- ricerca più veloce\n");
  // Taken from html_url, the page for people; the record also has a "url" field that leads to the
  // API.
  EXPECT_EQ(d->release.pagina, "https://git.example/vadora/vadora-lavori/releases/tag/v1.4.0");
  // The first asset whose name matches ignoring ASCII case.
  EXPECT_EQ(d->release.url_eseguibile, "https://dl.example/eseguibile");
  EXPECT_EQ(d->release.url_sha256, "https://dl.example/eseguibile.sha256");
  EXPECT_EQ(d->release.dimensione, 300000u);
  EXPECT_TRUE(d->release.solo_https);  // reached over https: the downloads stay on it
  // One request is enough when a release is found; the repository itself is not asked for.
  ASSERT_EQ(srv.percorsi.size(), 1u);
  EXPECT_EQ(srv.agenti[0], std::string("VadoraLavori/") + interfaccia::VERSIONE);
}

TEST_F(Controllo, ReleaseNonPiuNuova) {
  // Three ways of not being newer than 1.3.2: the same version, a shorter one that counts as
  // older, and the same one with build data, which has no weight in the comparison.
  for (const char* tag : {"v1.3.2", "1.3", "V1.3.2+build7"}) {
    srv.corpo_release = release_realistica(tag, "https://dl.example");
    auto m = controlla();
    auto* a = std::get_if<M::Aggiornato>(&m.v);
    ASSERT_TRUE(a) << tag << ": " << errore_di(m);
    // Only the leading letter is dropped and the rest is kept as published: "V1.3.2+build7" is
    // reported as "1.3.2+build7".
    EXPECT_EQ(a->versione, std::string(tag).substr(tag[0] == 'v' || tag[0] == 'V' ? 1 : 0));
  }
}

TEST_F(Controllo, SenzaEseguibileEUnErroreAncheSeVecchia) {
#ifdef _WIN32
  const std::string manca = "«vadora-lavori.exe»";
#else
  const std::string manca = "«vadora-lavori»";
#endif
  // Version 0.1 is older than the installed 1.3.2, but the answer is an error and not "up to
  // date", so the asset is looked for before the versions are compared. The .zip asset starts with
  // the right name and still does not match.
  srv.corpo_release = R"({"tag_name": "v0.1", "assets": [{"name": ")" + ag::NOME_ESEGUIBILE +
                      R"(.zip", "browser_download_url": "x"}, {"name": ")" + ALTRO_SISTEMA +
                      R"(", "browser_download_url": "y"}]})";
  EXPECT_EQ(errore_di(controlla()), "La release v0.1 non contiene " + manca);
  // A record with no assets field at all is valid and is treated like an empty list.
  srv.corpo_release = R"({"tag_name": "v9"})";
  EXPECT_EQ(errore_di(controlla()), "La release v9 non contiene " + manca);
  // Without a checksum asset the release is still offered.
  srv.corpo_release = R"({"tag_name": "v9", "assets": [{"name": ")" + ag::NOME_ESEGUIBILE +
                      R"(", "browser_download_url": "u"}]})";
  auto m = controlla();
  auto* d = std::get_if<M::Disponibile>(&m.v);
  ASSERT_TRUE(d) << errore_di(m);
  // The missing checksum shows up only as an empty optional here; it is the install that refuses
  // such a release.
  EXPECT_FALSE(d->release.url_sha256);
  // A size that is not published becomes 0, which the install reads as unknown.
  EXPECT_EQ(d->release.dimensione, 0u);
  EXPECT_EQ(d->release.descrizione, "");
}

TEST_F(Controllo, TabellaDegliStati) {
  srv.corpo_release = "<html>errore</html>";
  // The second status matters only in the rows with a 404, where it separates a repository without
  // releases from one that cannot be seen. The 204 row shows that a success status other than 200
  // is an error as well.
  struct Caso {
    int release, repository;
    const char* errore;  // null: NessunaRelease
  } casi[] = {
      {404, 200, nullptr},
      {404, 404, "Repository non trovato o privato. Rendilo pubblico su Gitea (Impostazioni → togli «Rendi privato») e controlla l'indirizzo."},
      {404, 500, "Repository non trovato o privato. Rendilo pubblico su Gitea (Impostazioni → togli «Rendi privato») e controlla l'indirizzo."},
      {401, 200, "Il repository non è pubblico: l'app non può leggere le release."},
      {403, 200, "Il repository non è pubblico: l'app non può leggere le release."},
      {500, 200, "Il server ha risposto con errore 500"},
      {204, 200, "Il server ha risposto con errore 204"},
  };
  for (const auto& c : casi) {
    srv.stato_release = c.release;
    srv.stato_repository = c.repository;
    // The list is emptied for each row, so the counts below belong to one check.
    srv.percorsi.clear();
    auto m = controlla();
    if (c.errore) {
      EXPECT_EQ(errore_di(m), c.errore) << c.release << "/" << c.repository;
    } else {
      EXPECT_TRUE(std::holds_alternative<M::NessunaRelease>(m.v)) << errore_di(m);
    }
    // The repository itself is asked for only after a 404.
    EXPECT_EQ(srv.percorsi.size(), c.release == 404 ? 2u : 1u);
    if (c.release == 404) {
      // The follow-up request goes to the same API path without "/releases/latest".
      EXPECT_EQ(srv.percorsi[1], "/api/v1/repos/vadora/vadora-lavori");
    }
  }
}

TEST_F(Controllo, ServerSottoUnPercorso) {
  srv.prefisso = "/git";
  srv.corpo_release = release_realistica("v2.0", "https://dl.example");
  // Blanks, the final slash and the ".git" ending are all taken off. The last two parts name owner
  // and repository, and what stands before them stays in front of the API path, so
  // "/git/vadora/vadora-lavori.git/" leads to "/git/api/v1/repos/vadora/vadora-lavori".
  auto m = ag::controlla_release("  " + srv.repo() + ".git/ ", parametri);
  EXPECT_TRUE(std::holds_alternative<M::Disponibile>(m.v)) << errore_di(m);
  EXPECT_EQ(srv.percorsi.at(0), "/git/api/v1/repos/vadora/vadora-lavori/releases/latest");
}

TEST_F(Controllo, RecordIlleggibili) {
  // Each body breaks one rule of the reader: a required field is missing, a field is null where
  // text is expected, a key comes twice, a size is negative, or text follows the document. A body
  // that is left out is fine, but an explicit null is not.
  struct Caso {
    std::string corpo;
    std::string inizio;  // the error text starts so, then " at line "
  } casi[] = {
      {R"({"name": "x", "assets": []})", "Risposta non valida: missing field `tag_name`"},
      {R"({"tag_name": "v2", "body": null})", "Risposta non valida: invalid type: null"},
      {R"({"tag_name": "v2", "tag_name": "v3"})", "Risposta non valida: duplicate field `tag_name`"},
      {R"({"tag_name": "v2", "assets": [{"name": "vadora-lavori"}]})",
       "Risposta non valida: missing field `browser_download_url`"},
      {R"({"tag_name": "v2", "assets": [{"name": "a", "browser_download_url": "u", "size": -1}]})",
       "Risposta non valida: invalid value: integer `-1`"},
      {R"([])", "Risposta non valida: invalid length 0, expected struct ApiRelease with 4 elements"},
      {R"({"tag_name": "v2"} x)", "Risposta non valida: trailing characters"},
      {"<html><body>Bad gateway</body></html>", "Risposta non valida: expected value"},
  };
  for (const auto& c : casi) {
    srv.corpo_release = c.corpo;
    const std::string e = errore_di(controlla());
    EXPECT_EQ(e.rfind(c.inizio, 0), 0u) << c.corpo << "\n -> " << e;
    // The error also gives the position in the document, whose numbers are not fixed here.
    EXPECT_NE(e.find(" at line "), std::string::npos) << e;
  }
}

TEST_F(Controllo, FormaArray) {
  // A record may also come as an array, read by position: tag, body, page and assets, and for each
  // asset name, address and size. So 99 is the size.
  srv.corpo_release = R"(["v1.5", "note", "https://p", [[")" + ag::NOME_ESEGUIBILE + R"(", "https://dl/x", 99]]])";
  auto m = controlla();
  auto* d = std::get_if<M::Disponibile>(&m.v);
  ASSERT_TRUE(d) << errore_di(m);
  EXPECT_EQ(d->release.pagina, "https://p");
  EXPECT_EQ(d->release.dimensione, 99u);
  // Fields missing at the end of the array take their defaults, which leaves a release without
  // assets. The empty array in the test above fails because the tag itself is missing.
  srv.corpo_release = R"(["v1.5"])";
  EXPECT_EQ(errore_di(controlla()), "La release v1.5 non contiene «" + ag::NOME_ESEGUIBILE + "»");
}

TEST_F(Controllo, CorpoTroppoLungoONonUtf8) {
  // The filler alone is 5 * 1024 * 1024 = 5242880 bytes, exactly the limit, and the JSON around it
  // takes the body past it.
  srv.corpo_release = R"({"tag_name": "v2", "body": ")" + std::string(5 * 1024 * 1024, 'x') + R"("})";
  EXPECT_EQ(errore_di(controlla()), "risposta oltre il limite di 5242880 byte");
  // The byte 0xFF never occurs in UTF-8. The error speaks of the encoding and not of JSON,
  // although the record is otherwise well formed.
  srv.corpo_release = "{\"tag_name\": \"v2\xff\"}";
  EXPECT_EQ(errore_di(controlla()), "la risposta non è testo UTF-8 valido");
}

TEST(ControlloSenzaServer, NonRaggiungibileEIndirizziNonValidi) {
  ag::ParametriAggiornamento p;
  // std::get throws when the message is not an error, which the framework reports as a failure of
  // the test.
  auto errore_di = [](const M& m) { return std::get<M::Errore>(m.v).testo; };
  const std::string rifiutato =
      errore_di(ag::controlla_release("https://127.0.0.1:" + std::to_string(prova::porta_chiusa()) + "/a/b", p));
  EXPECT_EQ(rifiutato.rfind("Server aggiornamenti non raggiungibile: ", 0), 0u) << rifiutato;
  // The text must go on after the fixed part, so the cause of the failure is not lost.
  EXPECT_GT(rifiutato.size(), std::string("Server aggiornamenti non raggiungibile: ").size());

  prova::SocketMuto muto;
  // Bounds the wait on a server that accepts no conversation; with a longer deadline the test
  // would take just as long.
  p.scadenza_controllo = 200ms;
  const std::string scaduto =
      errore_di(ag::controlla_release("https" + muto.base().substr(4) + "/a/b", p));
  EXPECT_EQ(scaduto.rfind("Server aggiornamenti non raggiungibile: ", 0), 0u) << scaduto;

  // Two different texts: without a scheme the address cannot be read at all, while an address with
  // too few parts also gets the expected form.
  EXPECT_EQ(errore_di(ag::controlla_release("server/owner/repo", p)), "URL del repository non valido");
  EXPECT_EQ(errore_di(ag::controlla_release("https://server/repo", p)),
            "URL del repository non valido (atteso https://server/utente/repo)");
}

TEST(ControlloHttps, RepositoryHttpRifiutatoPrimaDiOgniRichiesta) {
  ServerRelease chiaro;
  chiaro.corpo_release = release_realistica("v2.0", "http://dl.example");
  ag::ParametriAggiornamento p;
  // Schemes are compared without regard to case, so "HTTP" must not slip past a comparison with
  // "http".
  for (const char* schema : {"http", "HTTP", "Http"}) {
    const auto m =
        ag::controlla_release(std::string(schema) + chiaro.srv.base().substr(4) + "/vadora/vadora-lavori", p);
    const auto* e = std::get_if<M::Errore>(&m.v);
    ASSERT_TRUE(e) << schema;
    EXPECT_EQ(e->testo, "URL del repository non valido (atteso https://server/utente/repo)");
  }
  // The server would have answered with a newer release, so the empty list proves that the refusal
  // came before any connection.
  EXPECT_TRUE(chiaro.percorsi.empty());
}

TEST(ControlloHttps, RepositoryHttpsNonScendeAHttp) {
  ServerRelease tls(true);
  ServerRelease chiaro;
  chiaro.corpo_release = release_realistica("v2.0", "https://dl.example");
  tls.corpo_release = release_realistica("v2.0", "https://dl.example");
  ag::ParametriAggiornamento p;
  p.file_ca = prova::certificati_prova().ca;
  // First a check without the redirect, to show that the certificate and the record are good; the
  // failure below can then come only from the change of scheme.
  auto m = ag::controlla_release(tls.repo(), p);
  auto* d = std::get_if<M::Disponibile>(&m.v);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->release.solo_https);  // the downloads must stay on https

  // The target is a working http server with a valid release, so following the redirect would
  // succeed and the test would notice.
  tls.rinvio = chiaro.srv.base() + "/api/v1/repos/vadora/vadora-lavori/releases/latest";
  tls.stato_release = 302;
  m = ag::controlla_release(tls.repo(), p);
  ASSERT_TRUE(std::holds_alternative<M::Errore>(m.v));
  EXPECT_EQ(std::get<M::Errore>(m.v).testo.rfind("Server aggiornamenti non raggiungibile: ", 0), 0u);
  EXPECT_TRUE(chiaro.percorsi.empty());
}

// ---- the poll and the start of a check ----

M disponibile() { return M{M::Disponibile{ag::InfoRelease{"2.0", "", "", "u", std::nullopt, 0, false}}}; }

TEST(Poll, TabellaDeiMessaggi) {
  // Three starting points: a check asked for by the user, one begun by the program, and a state in
  // which no check is running.
  const S controllo_manuale{S::Controllo{true}};
  const S controllo_auto{S::Controllo{false}};
  const S altro{S::Installato{"/x"}};
  struct Caso {
    const char* nome;
    M messaggio;
    // The numbers follow the order of the alternatives in S: 0 Nessuno, 2 Aggiornato, 3
    // NessunaRelease, 4 Disponibile, 6 Installato, 7 Fallito. Reordering them breaks this table.
    // Results without a new release are kept only after a manual check and otherwise fall back to
    // 0, while a new release and the end of an install count from each starting state.
    std::size_t atteso_manuale, atteso_auto, atteso_altro;  // variant indices of S
    bool apre;
  } casi[] = {
      {"Disponibile", disponibile(), 4, 4, 4, true},
      {"Aggiornato", M{M::Aggiornato{"1.3.2"}}, 2, 0, 0, false},
      {"NessunaRelease", M{M::NessunaRelease{}}, 3, 0, 0, false},
      {"Errore", M{M::Errore{"x"}}, 7, 0, 0, false},
      {"Installazione ok", M{M::Installazione{M::Installato{"/bin/p"}}}, 6, 6, 6, false},
      {"Installazione ko", M{M::Installazione{M::InstallazioneFallita{"rotto"}}}, 7, 7, 7, true},
  };
  for (const auto& c : casi) {
    const S* iniziali[] = {&controllo_manuale, &controllo_auto, &altro};
    const std::size_t attesi[] = {c.atteso_manuale, c.atteso_auto, c.atteso_altro};
    for (int k = 0; k < 3; ++k) {
      // A fresh state for each round, because applying a message overwrites it and the starting
      // states are used again in the next row.
      S s;
      s.v = iniziali[k]->v;
      bool aperto = false;
      ag::applica_messaggio(s, aperto, c.messaggio);
      EXPECT_EQ(s.v.index(), attesi[k]) << c.nome << " / " << k;
      EXPECT_EQ(aperto, c.apre) << c.nome << " / " << k;
      bool gia_aperto = true;  // never closed here
      S s2;
      s2.v = iniziali[k]->v;
      ag::applica_messaggio(s2, gia_aperto, c.messaggio);
      EXPECT_TRUE(gia_aperto);
    }
  }
  // The table compares only the kind of state; here the version and the error text are followed
  // into it as well.
  S s{S::Controllo{true}};
  bool aperto = false;
  ag::applica_messaggio(s, aperto, M{M::Aggiornato{"1.3.2"}});
  EXPECT_EQ(s.se<S::Aggiornato>()->versione, "1.3.2");
  ag::applica_messaggio(s, aperto, M{M::Installazione{M::InstallazioneFallita{"rotto"}}});
  EXPECT_EQ(s.se<S::Fallito>()->testo, "rotto");
}

TEST(Poll, SenzaMessaggioNienteCambia) {
  S s{S::Controllo{true}};
  ag::RicevitoreAggiornamenti rx;
  bool aperto = false;
  // An empty receiver is a normal case, since the poll also runs when no check was started.
  ag::ricevi_esito_aggiornamento(s, rx, aperto);  // no receiver
  EXPECT_TRUE(s.e<S::Controllo>());
  auto [tx, r] = ag::CanaleAggiornamenti::nuovo();
  rx = std::move(r);
  // A channel with nothing in it keeps the receiver, so a later poll can still find the message.
  ag::ricevi_esito_aggiornamento(s, rx, aperto);
  EXPECT_TRUE(rx.has_value());
  tx.invia(M{M::NessunaRelease{}});
  ag::ricevi_esito_aggiornamento(s, rx, aperto);
  // Taking the message also gives up the receiver; waiting loops can use that as the sign that the
  // outcome has been applied.
  EXPECT_FALSE(rx.has_value());
  EXPECT_TRUE(s.e<S::NessunaRelease>());
}

TEST_F(Controllo, AvvioManualeFinoAlPoll) {
  srv.corpo_release = release_realistica("v1.4.0", "https://dl.example");
  prova::Ridisegni r;
  S s;
  ag::RicevitoreAggiornamenti rx;
  bool aperto = false;
  ag::avvia_controllo_aggiornamenti(s, rx, srv.repo(), true, r.handle(), parametri);
  ASSERT_TRUE(s.e<S::Controllo>());
  EXPECT_TRUE(s.se<S::Controllo>()->manuale);
  ASSERT_TRUE(rx.has_value());
  // Refused while the check runs: nothing changes, no second request.
  ag::avvia_controllo_aggiornamenti(s, rx, srv.repo(), false, r.handle(), parametri);
  // The refused call asked for an automatic check, so a flag that is still true shows the running
  // one was left alone.
  EXPECT_TRUE(s.se<S::Controllo>()->manuale);
  // The worker asks for a redraw only after its message is in the channel, so a single poll after
  // this wait is sure to find it. The other order could leave a frame with nothing to take.
  ASSERT_TRUE(r.bersaglio->attendi(1));
  ag::ricevi_esito_aggiornamento(s, rx, aperto);
  ASSERT_TRUE(s.e<S::Disponibile>());
  EXPECT_TRUE(aperto);
  EXPECT_FALSE(rx.has_value());
  EXPECT_EQ(srv.percorsi.size(), 1u);
  // One message, one redraw: the refused call adds none.
  EXPECT_EQ(r.bersaglio->richieste(), 1);
}

TEST_F(Controllo, AutomaticoCheFallisceNonLasciaTraccia) {
  srv.stato_release = 500;
  prova::Ridisegni r;
  S s;
  ag::RicevitoreAggiornamenti rx;
  bool aperto = false;
  ag::avvia_controllo_aggiornamenti(s, rx, srv.repo(), false, r.handle(), parametri);
  // A silent failure still sends its message and asks for a redraw, otherwise the state would stay
  // at Controllo.
  ASSERT_TRUE(r.bersaglio->attendi(1));
  ag::ricevi_esito_aggiornamento(s, rx, aperto);
  EXPECT_TRUE(s.e<S::Nessuno>());
  EXPECT_FALSE(aperto);
}

TEST(Avvio, RifiutatoDuranteLoScaricamento) {
  // The receiver below is empty, so only the Scaricamento state can be what stops the check.
  S s{S::Scaricamento{ag::InfoRelease{}, std::make_shared<std::atomic<std::uint64_t>>(0)}};
  ag::RicevitoreAggiornamenti rx;
  ag::avvia_controllo_aggiornamenti(s, rx, "http://127.0.0.1:1/a/b", true, {}, {});
  EXPECT_TRUE(s.e<S::Scaricamento>());
  EXPECT_FALSE(rx.has_value());
}

}  // namespace
