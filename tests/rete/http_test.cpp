/*
 * Runs the HTTP client against local servers, a mute socket and a closed port, and checks what it
 * reports as status, body and kind of error. The fixtures register their routes and then start the
 * servers; a test makes its requests through either the whole-body call or the streaming call with
 * callbacks. The TLS part uses certificates made for the tests, passed in as a CA file. At the
 * end, the percent-encoding of query components is checked without any server.
 */
#include "rete/http.h"

#include <curl/curl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "support/cartella_prova.h"
#include "support/server_locale.h"

using namespace std::chrono_literals;
using prova::ServerLocale;

namespace {

rete::Opzioni con_scadenza(std::chrono::milliseconds ms) {
  rete::Opzioni o;
  o.scadenza = ms;
  return o;
}

// One plain server with a route for each behaviour under test. The handler of /testo writes
// agente, so a test reads it only after its request has come back.
class Http : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = srv.server();
    s.Get("/testo", [this](const httplib::Request& r, httplib::Response& res) {
      agente = r.has_header("User-Agent") ? r.get_header_value("User-Agent") : "<nessuno>";
      res.set_content("ciao", "text/plain");
    });
    s.Get("/manca", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("<html>non trovato</html>", "text/html");
    });
    s.Get("/vuoto", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // The query parameter n sets the length of the body, so a test can land exactly on a limit or
    // one byte past it.
    s.Get("/lungo", [](const httplib::Request& r, httplib::Response& res) {
      res.set_content(std::string(std::stoul(r.get_param_value("n")), 'x'), "text/plain");
    });
    s.Get("/rinvio", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/lungo?n=200000");
    });
    // Sends six bytes and then blocks on the gate, so the client has the head and part of the body
    // when its deadline passes.
    s.Get("/lento", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
        sink.write("inizio", 6);
        srv.attendi_cancello();
        sink.done();
        return true;
      });
    });
    srv.avvia();
  }
  ServerLocale srv;
  std::string agente;
};

TEST_F(Http, CorpoStatoEAgenteUtente) {
  auto e = rete::leggi(srv.base() + "/testo", {});
  ASSERT_TRUE(e.ok()) << e.errore->testo;
  EXPECT_EQ(e.stato, 200);
  EXPECT_EQ(e.corpo, "ciao");
  EXPECT_EQ(agente, "<nessuno>");  // no user agent unless asked for

  rete::Opzioni o;
  o.agente_utente = "VadoraLavori/1.3.2";
  e = rete::leggi(srv.base() + "/testo", o);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(agente, "VadoraLavori/1.3.2");
}

TEST_F(Http, StatiDiErroreSonoRisposteOrdinarie) {
  auto e = rete::leggi(srv.base() + "/manca", {});
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e.stato, 404);
  EXPECT_EQ(e.corpo, "<html>non trovato</html>");
  e = rete::leggi(srv.base() + "/vuoto", {});
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e.stato, 204);
  EXPECT_EQ(e.corpo, "");
}

// The limit is inclusive: 100000 bytes pass with a limit of 100000, and 100001 fail. The failure
// still carries the status, as the head had already arrived.
TEST_F(Http, LimiteDelCorpo) {
  rete::Opzioni o;
  o.limite_corpo = 100000;
  auto e = rete::leggi(srv.base() + "/lungo?n=100000", o);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e.corpo.size(), 100000u);

  e = rete::leggi(srv.base() + "/lungo?n=100001", o);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::CorpoTroppoGrande);
  EXPECT_EQ(e.stato, 200);
  EXPECT_EQ(e.corpo.size(), 100000u);  // what fits is kept
}

// The same deadline gives two kinds of error. With no head received the status stays 0 and the
// kind is NessunaRisposta; once the head is in, the kind is CorpoInterrotto, and the status and
// the bytes read so far are kept.
TEST_F(Http, ScadenzaPrimaDellaTestaEDuranteIlCorpo) {
  prova::SocketMuto muto;
  auto e = rete::leggi(muto.base() + "/x", con_scadenza(200ms));
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::NessunaRisposta);
  EXPECT_EQ(e.stato, 0);
  EXPECT_FALSE(e.errore->testo.empty());
  // The error text must stay on a single line.
  EXPECT_EQ(e.errore->testo.find('\n'), std::string::npos);

  e = rete::leggi(srv.base() + "/lento", con_scadenza(300ms));
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::CorpoInterrotto);
  EXPECT_EQ(e.stato, 200);
  EXPECT_EQ(e.corpo, "inizio");
}

TEST(HttpSenzaServer, ConnessioneRifiutata) {
  auto e = rete::leggi("http://127.0.0.1:" + std::to_string(prova::porta_chiusa()) + "/", {});
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::NessunaRisposta);
  EXPECT_FALSE(e.errore->testo.empty());
}

TEST_F(Http, FlussoAPezziDopoUnRinvio) {
  std::vector<long> teste;
  std::string ricevuto;
  std::size_t pezzo_max = 0;
  rete::Flusso f;
  f.testa = [&](long s) {
    teste.push_back(s);
    return true;
  };
  f.pezzo = [&](const char* p, std::size_t n) {
    ricevuto.append(p, n);
    pezzo_max = std::max(pezzo_max, n);
    return true;
  };
  // Caps the size of a piece, so the 200000 bytes need at least four calls: three full pieces
  // carry only 196608.
  f.dimensione_pezzo = 65536;
  auto e = rete::scarica(srv.base() + "/rinvio", {}, f);
  ASSERT_TRUE(e.ok()) << e.errore->testo;
  EXPECT_EQ(e.stato, 200);
  ASSERT_EQ(teste, std::vector<long>{200});  // the redirect's head is not handed over
  EXPECT_EQ(ricevuto, std::string(200000, 'x'));
  EXPECT_LE(pezzo_max, 65536u);
  // In streaming mode the bytes go to pezzo alone, and the result's own body stays empty.
  EXPECT_TRUE(e.corpo.empty());
}

// A false from testa ends the transfer as FermatoDalChiamante. This must hold for a 204 too, where
// no body follows that could trigger the call, and for a 404 whose body must then never reach
// pezzo.
TEST_F(Http, FlussoTestaDiUnCorpoVuotoEArrestoDalChiamante) {
  std::vector<long> teste;
  int pezzi = 0;
  rete::Flusso f;
  f.testa = [&](long s) {
    teste.push_back(s);
    return s == 200;
  };
  f.pezzo = [&](const char*, std::size_t) {
    ++pezzi;
    return true;
  };
  auto e = rete::scarica(srv.base() + "/vuoto", {}, f);
  EXPECT_EQ(teste, std::vector<long>{204});
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::FermatoDalChiamante);

  // The callbacks hold teste by reference, so it is emptied before the same f is used again. The
  // count in pezzi runs over both requests.
  teste.clear();
  e = rete::scarica(srv.base() + "/manca", {}, f);
  EXPECT_EQ(teste, std::vector<long>{404});
  EXPECT_EQ(pezzi, 0);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::FermatoDalChiamante);
  EXPECT_EQ(e.stato, 404);
}

// No testa is set here, so that callback is optional. The piece that brings the total to 50000 or
// more returns false, and a total below 300000 shows that the rest was not delivered.
TEST_F(Http, FlussoInterrottoDalPezzo) {
  rete::Flusso f;
  std::uint64_t tot = 0;
  f.pezzo = [&](const char*, std::size_t n) {
    tot += n;
    return tot < 50000;
  };
  auto e = rete::scarica(srv.base() + "/lungo?n=300000", {}, f);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::FermatoDalChiamante);
  EXPECT_LT(tot, 300000u);
}

// Two servers, one with TLS and one without, so that a redirect can lead from https to http. The
// options in fidata add only the test CA; the other settings keep their defaults.
class HttpTls : public ::testing::Test {
 protected:
  void SetUp() override {
    tls.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("sicuro", "text/plain");
    });
    chiaro.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("in chiaro", "text/plain");
    });
    chiaro.avvia();
    // The target is built when the request comes in, from the address of the plain server, which
    // is already running by then.
    tls.server().Get("/verso-http", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(chiaro.base() + "/ok");
    });
    tls.avvia();
    fidata.file_ca = prova::certificati_prova().ca;
  }
  ServerLocale tls{true};
  ServerLocale chiaro;
  rete::Opzioni fidata;
};

// The same address is read with and without the test CA, so the CA file alone decides between
// success and refusal.
TEST_F(HttpTls, CertificatoVerificato) {
  auto e = rete::leggi(tls.base() + "/ok", fidata);
  ASSERT_TRUE(e.ok()) << e.errore->testo;
  EXPECT_EQ(e.corpo, "sicuro");
#ifndef _WIN32
  // The system's certificates do not know the test CA. (Not on Windows: under Wine an
  // unknown CA passes Schannel's check of the system store, so it would prove nothing.)
  e = rete::leggi(tls.base() + "/ok", {});
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::NessunaRisposta);
#endif
}

TEST(HttpTlsNome, CertificatoPerUnAltroNome) {
  // Signed by a trusted CA, but for another host.
  prova::CartellaProva cartella;
  const prova::CertificatiProva altro = prova::genera_certificati(cartella.percorso(), "DNS:altro.example.test");
  ServerLocale tls(altro);
  tls.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("sicuro", "text/plain");
  });
  tls.avvia();
  rete::Opzioni o;
  // With the issuing CA supplied, the chain itself is accepted, which leaves the host name as the
  // reason for the refusal.
  o.file_ca = altro.ca;
  auto e = rete::leggi(tls.base() + "/ok", o);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::NessunaRisposta);
  EXPECT_TRUE(e.corpo.empty());
}

TEST_F(HttpTls, SoloHttpsAncheNeiRinvii) {
  // A copy, because the last request below needs fidata without the https rule.
  auto o = fidata;
  o.solo_https = true;
  EXPECT_TRUE(rete::leggi(tls.base() + "/ok", o).ok());
  auto e = rete::leggi(chiaro.base() + "/ok", o);
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.errore->tipo, rete::TipoErrore::NessunaRisposta);
  // The first hop is https and allowed; the rule has to apply again to the redirect's target.
  e = rete::leggi(tls.base() + "/verso-http", o);
  ASSERT_FALSE(e.ok());
  EXPECT_TRUE(e.corpo.empty());
  // Without the rule the redirect is followed.
  e = rete::leggi(tls.base() + "/verso-http", fidata);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(e.corpo, "in chiaro");
}

#ifdef _WIN32
TEST(HttpWindows, TlsConSchannel) {
  // Schannel, so that the system's certificate store decides what is trusted, for tiles,
  // search and update alike (all of them go through this libcurl).
  const curl_version_info_data* v = curl_version_info(CURLVERSION_NOW);
  // The pointer is null when libcurl is built without TLS, and the string below cannot be made
  // from null.
  ASSERT_NE(v->ssl_version, nullptr);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // ignores whatever follows the name.
  EXPECT_EQ(std::string(v->ssl_version).rfind("Schannel", 0), 0u) << v->ssl_version;
}
#endif

// Letters, digits and -._~ pass unchanged; other characters are encoded byte by byte from their
// UTF-8 form, so ü becomes %C3%BC. A space turns into %20 and not +, while a literal + becomes
// %2B.
TEST(Codifica, ComponentiDiUnaQuery) {
  struct Caso {
    const char* in;
    const char* out;
  } casi[] = {
      {"Via Roma 1", "Via%20Roma%201"},
      {"Lugano, Piazza Riforma", "Lugano%2C%20Piazza%20Riforma"},
      {"Zürich", "Z%C3%BCrich"},
      {"a&b=c+d/e?f#g%", "a%26b%3Dc%2Bd%2Fe%3Ff%23g%25"},
      {"-._~AZaz09", "-._~AZaz09"},
      {"", ""},
  };
  for (const auto& c : casi) EXPECT_EQ(rete::codifica_componente(c.in), c.out) << c.in;
}

}  // namespace
