/*
 * Runs searches against a local server, a closed port and a socket that stays silent, and checks
 * the request sent, the reading of the reply and the error texts. An outcome is a variant holding
 * either hits or an error, which the small helpers unpack. The fixture's handler records what it
 * receives and answers with the status and body the test has set before. The last tests start
 * searches in the background: a redraw request tells that a worker has delivered, and only then is
 * the outcome taken from the receiver.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "ricerca/ricerca.h"
#include "ricerca/risposta.h"
#include "support/ridisegno_prova.h"
#include "support/server_locale.h"

using namespace std::chrono_literals;
using ricerca::DestinazioneRicerca;
using ricerca::EsitoRicerca;
using ricerca::RisultatoRicerca;

namespace {

bool fallita(const EsitoRicerca& e) { return std::holds_alternative<ricerca::ErroreRicerca>(e); }
// Gives a readable placeholder for a successful search, where std::get would throw; a check on the
// error text then fails with a clear message.
std::string errore(const EsitoRicerca& e) {
  return fallita(e) ? std::get<ricerca::ErroreRicerca>(e).testo : "<nessun errore>";
}
// The hits; none for a failed search.
std::vector<RisultatoRicerca> voci(const EsitoRicerca& e) {
  return fallita(e) ? std::vector<RisultatoRicerca>{} : std::get<std::vector<RisultatoRicerca>>(e);
}

// A geo-search service on 127.0.0.1 whose reply the test sets.
class Servizio : public ::testing::Test {
 protected:
  void SetUp() override {
    srv.server().Get("/rest/services/api/SearchServer", [this](const httplib::Request& r, httplib::Response& res) {
      // The server may run handlers on several threads, so the recorded fields are written under
      // the lock.
      std::lock_guard<std::mutex> l(m);
      ++richieste;
      target = r.target;
      testo_ricevuto = r.get_param_value("searchText");
      agente = r.has_header("User-Agent") ? r.get_header_value("User-Agent") : "<nessuno>";
      if (testo_ricevuto == "lento") {
        // The wait sits in the content provider, which runs after the handler has returned and
        // released the mutex. Waiting in the handler itself would keep the lock and block a second
        // search until the gate opens.
        res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
          srv.attendi_cancello();
          // 15 is the length in bytes of this empty reply.
          sink.write("{\"results\": []}", 15);
          sink.done();
          return true;
        });
        return;
      }
      res.status = stato;
      res.set_content(corpo, stato == 200 ? "application/json" : "text/html");
    });
    // The base address is read only after the start, once the server is listening.
    srv.avvia();
    parametri.servizio = srv.base();
    parametri.scadenza = 5s;
  }
  // Runs the search on the test's own thread. When it returns with a reply, the handler is done
  // with the recorded fields, so the tests read them without the lock.
  EsitoRicerca cerca(const std::string& t) { return ricerca::esegui_ricerca(t, parametri); }

  prova::ServerLocale srv;
  ricerca::ParametriRicerca parametri;
  std::mutex m;
  int richieste = 0;
  int stato = 200;
  std::string corpo = R"({"results": []})";
  std::string target, testo_ricevuto, agente;
};

TEST_F(Servizio, RichiestaConLeCinqueCoppieInOrdine) {
  cerca(" Via Roma 1, Zürich ");
  // Blanks become %20 and not "+", commas become %2C, and "ü" is escaped as its two UTF-8 bytes,
  // %C3%BC. The whole target is compared, so the order of the parameters counts too.
  EXPECT_EQ(target,
            "/rest/services/api/SearchServer?searchText=%20Via%20Roma%201%2C%20Z%C3%BCrich%20&type=locations"
            "&origins=address%2Cgg25%2Czipcode%2Cgazetteer&limit=10&sr=4326");
  EXPECT_EQ(testo_ricevuto, " Via Roma 1, Zürich ");  // not trimmed
  EXPECT_EQ(agente, "<nessuno>");
  // Left unescaped, each of these signs would split, cut or change the parameter; the server must
  // get the text back unchanged.
  cerca("a&b=c+d#e");
  EXPECT_EQ(testo_ricevuto, "a&b=c+d#e");
}

TEST_F(Servizio, PiuRisultatiConChiaviIgnoteEdEtichetteHtml) {
  // Unknown keys are skipped at each level, whatever their value. Coordinates may be integers or
  // have an exponent: -1.5E+1 is read as -15. The delimiter J is needed because the BOX value ends
  // in )".
  corpo = R"J({"results": [
    {"id": 1, "weight": 7, "attrs": {"origin": "address", "label": "<b>Via Roma 1</b> 6900 Lugano", "lat": 46.0037,
      "lon": 8.9511, "geom_st_box2d": "BOX(1 2,3 4)", "detail": {"x": [1, 2]}, "zoomlevel": 10}},
    {"attrs": {"label": "Lugano > Centro", "lat": 46, "lon": 9e0}, "extra": null},
    {"attrs": {"label": "<i></i>", "lat": -1.5E+1, "lon": 0}}
  ], "fuzzy": "false"})J";
  auto e = cerca("Lugano");
  ASSERT_FALSE(fallita(e)) << errore(e);
  ASSERT_EQ(voci(e).size(), 3u);
  EXPECT_EQ(voci(e)[0], (RisultatoRicerca{"Via Roma 1 6900 Lugano", 46.0037, 8.9511}));
  EXPECT_EQ(voci(e)[1], (RisultatoRicerca{"Lugano Centro", 46, 9}));
  EXPECT_EQ(voci(e)[2], (RisultatoRicerca{"", -15, 0}));  // an empty label stays
}

TEST_F(Servizio, UnoONessunoEPiuDelLimite) {
  corpo = R"({"results": [{"attrs": {"label": "Bellinzona", "lat": 46.19, "lon": 9.02}}]})";
  auto e = cerca("Bellinzona");
  ASSERT_EQ(voci(e).size(), 1u);
  EXPECT_FALSE(fallita(e));

  corpo = R"({"results": []})";
  e = cerca("nessun posto");
  // Finding nothing is a success with an empty list, not an error.
  EXPECT_FALSE(fallita(e));
  EXPECT_TRUE(voci(e).empty());

  corpo = R"({"results": [)";
  for (int i = 0; i < 15; ++i) corpo += std::string(i ? "," : "") + R"({"attrs": {"label": "x", "lat": 1, "lon": 2}})";
  corpo += "]}";
  // The request asks for 10, but a longer reply is kept whole: the client does not cut the list.
  EXPECT_EQ(voci(cerca("x")).size(), 15u);
}

TEST_F(Servizio, FormeArray) {
  // Each object may also come as an array of its fields in order. From the outside in, the
  // brackets are the reply, its list of results, a hit, and that hit's label, latitude and
  // longitude; the second hit mixes both forms.
  corpo = R"([[[["Locarno", 46.17, 8.79]], {"attrs": ["Ascona", 46.15, 8.77]}]])";
  auto e = cerca("lago");
  ASSERT_FALSE(fallita(e)) << errore(e);
  ASSERT_EQ(voci(e).size(), 2u);
  EXPECT_EQ(voci(e)[1].label, "Ascona");
  // Two values where three are needed: the array form allows no missing field.
  corpo = R"({"results": [{"attrs": ["Locarno", 46.17]}]})";
  // rfind with position 0 looks only at the start of the text, so this is a "starts with" check.
  EXPECT_EQ(errore(cerca("lago")).rfind("Risposta non valida: json: invalid length 2, expected struct Attrs with 3 elements", 0), 0u)
      << errore(cerca("lago"));
}

TEST_F(Servizio, RisposteIlleggibili) {
  // One bad hit spoils the whole reply: in the first case "a" is complete, yet no hit comes back
  // because "b" lacks its latitude. Null does not stand in for a missing value, and a repeated key
  // is an error even when both values agree.
  struct Caso {
    std::string corpo;
    const char* inizio;
  } casi[] = {
      {R"({"results": [{"attrs": {"label": "a", "lat": 1, "lon": 2}}, {"attrs": {"label": "b", "lon": 2}}]})",
       "Risposta non valida: json: missing field `lat`"},
      {R"({"results": [{"attrs": {}}]})", "Risposta non valida: json: missing field `label`"},
      {R"({"results": [{"attrs": {"label": null, "lat": 1, "lon": 2}}]})", "Risposta non valida: json: invalid type: null"},
      {R"({"results": [{"attrs": {"label": "a", "lat": null, "lon": 2}}]})", "Risposta non valida: json: invalid type: null"},
      {R"({"results": null})", "Risposta non valida: json: invalid type: null"},
      {R"({"results": [], "results": []})", "Risposta non valida: json: duplicate field `results`"},
      {R"({"results": [{"attrs": {"label": "a", "lat": 1, "lat": 1, "lon": 2}}]})",
       "Risposta non valida: json: duplicate field `lat`"},
      {R"({})", "Risposta non valida: json: missing field `results`"},
      {R"({"results": [{"attrs": {"label": "a", "lat": "46", "lon": 2}}]})", "Risposta non valida: json: invalid type: string"},
      {R"({"results": []} [])", "Risposta non valida: json: trailing characters"},
      {"<html><body><h1>502 Bad Gateway</h1></body></html>", "Risposta non valida: json: expected value"},
      {"", "Risposta non valida: json: EOF while parsing a value"},
  };
  for (const auto& c : casi) {
    corpo = c.corpo;
    const auto e = cerca("x");
    EXPECT_TRUE(voci(e).empty());
    EXPECT_EQ(errore(e).rfind(c.inizio, 0), 0u) << c.corpo << "\n -> " << errore(e);
    // The message also gives the position in the body, even for an empty one.
    EXPECT_NE(errore(e).find(" at line "), std::string::npos) << errore(e);
  }
  // An HTML error page with an error status is read like any other body.
  stato = 500;
  corpo = "<html>Internal Server Error</html>";
  EXPECT_EQ(errore(cerca("x")).rfind("Risposta non valida: json: ", 0), 0u);
}

TEST_F(Servizio, CorpoOltreDieciMiB) {
  // The label alone is 10 MiB, so the body exceeds the limit. That appears as a JSON error with a
  // position, not as an error of its own kind.
  corpo = R"({"results": [{"attrs": {"label": ")" + std::string(10 * 1024 * 1024, 'x') + R"(", "lat": 1, "lon": 2}}]})";
  auto e = cerca("x");
  EXPECT_TRUE(voci(e).empty());
  EXPECT_EQ(errore(e).rfind("Risposta non valida: json: ", 0), 0u) << errore(e).substr(0, 200);
  EXPECT_NE(errore(e).find(" at line 1 column "), std::string::npos);
  // Exactly at the limit it is still read.
  const std::string testa = R"({"results": [{"attrs": {"label": ")", coda = R"(", "lat": 1, "lon": 2}}]})";
  // The filler is the limit minus the text before and after it, so the body's length equals the
  // limit to the byte.
  corpo = testa + std::string(ricerca::LIMITE_RISPOSTA - testa.size() - coda.size(), 'y') + coda;
  e = cerca("x");
  ASSERT_FALSE(fallita(e)) << errore(e).substr(0, 200);
  EXPECT_EQ(voci(e).size(), 1u);
}

TEST_F(Servizio, CoordinateSenzaRichiesta) {
  auto e = cerca("46.01, 8.95");
  ASSERT_EQ(voci(e).size(), 1u);
  EXPECT_EQ(voci(e)[0], (RisultatoRicerca{"46.01000, 8.95000", 46.01, 8.95}));
  // The pair is answered without asking the service.
  EXPECT_EQ(richieste, 0);
  // With decimal commas the text is no pair of coordinates, so it goes to the service exactly as
  // typed.
  cerca("46,01 8,95");
  EXPECT_EQ(richieste, 1);
  EXPECT_EQ(testo_ricevuto, "46,01 8,95");
}

TEST(ServizioAssente, RifiutoEScadenza) {
  ricerca::ParametriRicerca p;
  // Nothing listens on this port, so the connection fails at once and the deadline plays no part.
  p.servizio = "http://127.0.0.1:" + std::to_string(prova::porta_chiusa());
  auto e = ricerca::esegui_ricerca("Lugano", p);
  ASSERT_TRUE(fallita(e));
  EXPECT_EQ(errore(e).rfind("Ricerca non riuscita: ", 0), 0u) << errore(e);
  // Some cause must follow the fixed opening words.
  EXPECT_GT(errore(e).size(), std::string("Ricerca non riuscita: ").size());

  prova::SocketMuto muto;
  p.servizio = muto.base();
  // Here only the deadline ends the wait; with the default of 30 s the test would take that long.
  p.scadenza = 200ms;
  e = ricerca::esegui_ricerca("Lugano", p);
  ASSERT_TRUE(fallita(e));
  EXPECT_EQ(errore(e).rfind("Ricerca non riuscita: ", 0), 0u) << errore(e);
}

TEST(ServizioAssente, ProduzioneSuHttps) {
  // Looks at the defaults only and sends no request.
  EXPECT_EQ(std::string(ricerca::SERVIZIO_RICERCA).rfind("https://", 0), 0u);
  EXPECT_EQ(ricerca::ParametriRicerca{}.scadenza, 30s);
}

TEST_F(Servizio, TlsVerificato) {
  // A second server, with TLS, beside the fixture's plain one. The search accepts its certificate
  // because file_ca names the test authority.
  prova::ServerLocale tls(true);
  tls.server().Get("/rest/services/api/SearchServer", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"results": [{"attrs": {"label": "Sicuro", "lat": 1, "lon": 2}}]})", "application/json");
  });
  tls.avvia();
  parametri.servizio = tls.base();
  parametri.file_ca = prova::certificati_prova().ca;
  auto e = cerca("x");
  ASSERT_EQ(voci(e).size(), 1u) << errore(e);
#ifndef _WIN32
  // Without the test CA the certificate is not trusted. (Not on Windows: under Wine an
  // unknown CA passes Schannel's check of the system store, so it would prove nothing.)
  parametri.file_ca.reset();
  EXPECT_EQ(errore(cerca("x")).rfind("Ricerca non riuscita: ", 0), 0u);
#endif
}

// ---- starting searches and taking their results ----

TEST_F(Servizio, TestoVuotoNonAvviaNulla) {
  ricerca::RicevitoreRicerca rx;
  // Starts with a destination other than the one passed below, so a blank text that still changed
  // it would be noticed.
  auto tipo = DestinazioneRicerca::ModuloLavoro;
  for (const char* t : {"", "   ", "\t\n\u00a0\u3000"}) {
    ricerca::avvia_ricerca(rx, tipo, t, DestinazioneRicerca::RigaRicerca, {}, parametri);
    EXPECT_FALSE(rx.has_value());
    EXPECT_EQ(tipo, DestinazioneRicerca::ModuloLavoro);
  }
  // A search in flight stays untouched.
  auto [tx, r] = ricerca::CanaleRicerca::nuovo();
  rx = std::move(r);
  ricerca::avvia_ricerca(rx, tipo, " ", DestinazioneRicerca::RigaRicerca, {}, parametri);
  // Sent through the old channel: if the blank search had replaced the receiver, nothing would
  // arrive here.
  tx.invia(EsitoRicerca{});
  ASSERT_TRUE(rx.has_value());
  EXPECT_TRUE(rx->prova_ricevi().has_value());
  EXPECT_EQ(richieste, 0);
}

TEST_F(Servizio, LaRicercaPiuRecenteVince) {
  corpo = R"({"results": [{"attrs": {"label": "Secondo", "lat": 1, "lon": 2}}]})";
  // One redraw target for each worker, so the test can tell which of the two has finished.
  prova::Ridisegni primo, secondo;
  ricerca::RicevitoreRicerca rx;
  auto tipo = DestinazioneRicerca::RigaRicerca;
  ricerca::avvia_ricerca(rx, tipo, "lento", DestinazioneRicerca::RigaRicerca, primo.handle(), parametri);
  ricerca::avvia_ricerca(rx, tipo, "Secondo", DestinazioneRicerca::ModuloLavoro, secondo.handle(), parametri);
  EXPECT_EQ(tipo, DestinazioneRicerca::ModuloLavoro);
  // The second search finishes first, because the gate still holds the reply to "lento".
  ASSERT_TRUE(secondo.bersaglio->attendi(1));
  std::optional<EsitoRicerca> e;
  // Taking the outcome this way leaves the receiver in place, so it can be asked again at the end.
  e = rx->prova_ricevi();
  ASSERT_TRUE(e);
  ASSERT_EQ(voci(*e).size(), 1u);
  EXPECT_EQ(voci(*e)[0].label, "Secondo");
  // The older worker ends later; its send goes nowhere.
  srv.apri_cancello();
  // Even a replaced worker asks for a redraw when it ends. Waiting for that matters: an earlier
  // check would find nothing simply because the worker was still busy.
  ASSERT_TRUE(primo.bersaglio->attendi(1));
  EXPECT_FALSE(rx->prova_ricevi());
}

TEST_F(Servizio, CoordinateArrivanoComunqueDalWorker) {
  prova::Ridisegni r;
  ricerca::RicevitoreRicerca rx;
  auto tipo = DestinazioneRicerca::RigaRicerca;
  ricerca::avvia_ricerca(rx, tipo, "46.01, 8.95", DestinazioneRicerca::RigaRicerca, r.handle(), parametri);
  ASSERT_TRUE(rx.has_value());
  // The outcome is there once the redraw has been asked for; taking it earlier could find the
  // receiver still waiting.
  ASSERT_TRUE(r.bersaglio->attendi(1));
  // One hit: it becomes the marker (and the map centres on it).
  const auto azione = ricerca::prendi_esito_ricerca(rx, tipo);
  EXPECT_FALSE(rx.has_value());
  ASSERT_TRUE(azione);
  // std::get_if gives null for any other kind of action, so the assertion below also checks the
  // kind.
  const auto* segnaposto = std::get_if<ricerca::PosaSegnaposto>(&*azione);
  ASSERT_TRUE(segnaposto);
  EXPECT_EQ(segnaposto->luogo.label, "46.01000, 8.95000");
  EXPECT_EQ(segnaposto->luogo.lat, 46.01);
  EXPECT_EQ(segnaposto->luogo.lon, 8.95);
  // Coordinates take the same path through worker and receiver as other searches, but no request
  // is sent.
  EXPECT_EQ(richieste, 0);
}

}  // namespace
