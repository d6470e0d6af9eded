// The self-update on the application state: the check at start, the poll of the frame,
// the install and the restart.
#include <gtest/gtest.h>
#include <imgui.h>

#include <chrono>
#include <thread>

#include "aggiornamenti/installazione.h"
#include "app/aggiornamento.h"
#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "support/avvio_registrato.h"
#include "support/cartella_prova.h"
#include "support/server_locale.h"
#include "support/ui/driver.h"

namespace ag = aggiornamenti;
namespace fs = std::filesystem;
using S = ag::StatoAggiornamento;
using namespace std::chrono_literals;

namespace {

// Begins with the signature the install looks for and goes on with 5000 filler bytes. The
// published size, the served body and the checksum all come from this one constant, so they cannot
// disagree.
const std::string ESEGUIBILE = std::string(ag::FIRMA_ESEGUIBILE) + std::string(5000, 'n');

std::string sha_di(std::string_view s) {
  ag::Sha256 h;
  h.aggiungi(s.data(), s.size());
  return ag::sha256_esadecimale(h.fine());
}

class AppAggiornamenti : public ::testing::Test {
 protected:
  void SetUp() override {
    // The asset links are put together when a request comes in, so srv.base() is read after
    // avvia() has run. The size must equal the length of the body served by /exe, or the install
    // would report an incomplete download.
    srv.server().Get("/api/v1/repos/vadora/vadora-lavori/releases/latest",
                     [this](const httplib::Request&, httplib::Response& res) {
                       res.set_content(R"({"tag_name": "v1.4.0", "body": "note", "assets": [
                         {"name": ")" + ag::NOME_ESEGUIBILE + R"(", "size": )" + std::to_string(ESEGUIBILE.size()) +
                                           R"(, "browser_download_url": ")" + srv.base() + R"(/exe"},
                         {"name": ")" + ag::NOME_SHA256 + R"(", "browser_download_url": ")" + srv.base() + R"(/exe.sha256"}]})",
                                       "application/json");
                     });
    srv.server().Get("/exe", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(ESEGUIBILE, "application/octet-stream");
    });
    srv.server().Get("/exe.sha256", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(sha_di(ESEGUIBILE), "text/plain");
    });
    srv.avvia();
  }

  // The settings file has to be written before this call: with controllo_all_avvio set, the check
  // has already begun when it returns.
  std::unique_ptr<app::Applicazione> costruisci(bool controllo_all_avvio) {
    ImGui::SetCurrentContext(d.contesto());
    app::ContestoApp c{d.servizi()};
    c.adesso = d.orologio();
    c.controllo_all_avvio = controllo_all_avvio;
    // The local server speaks TLS with a test certificate, which the client accepts only through
    // this CA file.
    c.parametri_aggiornamento.file_ca = prova::certificati_prova().ca;
    c.parametri_aggiornamento.versione_installata = "1.3.2";  // older than the server's release
    auto a = app::nuova_app(c);
    d.collega(*a);
    return a;
  }

  // Frames until the worker's message has been taken (the receiver is gone).
  void frame_fino_al_messaggio(app::Applicazione& a) {
    // Waits at least 1 ms a round, so it gives up after 30 seconds or more. The second look at the
    // receiver skips the sleep once the frame has taken the message. A failed ASSERT leaves only
    // this helper, so the callers check the state again.
    for (int i = 0; i < 30000 && a.ricevitore_aggiornamenti; ++i) {
      d.frame();
      if (a.ricevitore_aggiornamenti) std::this_thread::sleep_for(1ms);
    }
    ASSERT_FALSE(a.ricevitore_aggiornamenti) << "no message from the worker";
  }

  void impostazioni(const std::string& json) { prova::scrivi_file(u.file_impostazioni(), json); }

  prova_app::UtenteProva u;
  prova::ServerLocale srv{true};
  test_ui::Driver d;
};

TEST_F(AppAggiornamenti, ControlloAutomaticoAllAvvioApreIlDialogo) {
  impostazioni(R"({"repo_aggiornamenti": ")" + srv.base() + R"(/vadora/vadora-lavori"})");
  auto a = costruisci(true);
  // No frame has run yet, so even a very quick answer cannot have moved the state on.
  ASSERT_TRUE(a->aggiornamento.e<S::Controllo>());
  EXPECT_FALSE(a->aggiornamento.se<S::Controllo>()->manuale);
  frame_fino_al_messaggio(*a);
  ASSERT_TRUE(a->aggiornamento.e<S::Disponibile>());
  EXPECT_EQ(a->aggiornamento.se<S::Disponibile>()->release.versione, "1.4.0");
  EXPECT_TRUE(a->aggiornamento_aperto);
}

TEST_F(AppAggiornamenti, ControlloSpentoNelleImpostazioni) {
  // The start asks for a check and the setting forbids it: the setting wins, and no receiver is
  // created.
  impostazioni(R"({"controlla_aggiornamenti": false, "repo_aggiornamenti": ")" + srv.base() + R"(/vadora/vadora-lavori"})");
  auto a = costruisci(true);
  EXPECT_TRUE(a->aggiornamento.e<S::Nessuno>());
  EXPECT_FALSE(a->ricevitore_aggiornamenti);
}

TEST_F(AppAggiornamenti, ControlloManualeFallitoNonApre) {
  // An address without a scheme fails without a server, yet the error still arrives as a message
  // that a frame has to take.
  impostazioni(R"({"repo_aggiornamenti": "server/senza/schema"})");
  auto a = costruisci(false);
  EXPECT_TRUE(a->aggiornamento.e<S::Nessuno>());
  app::avvia_controllo_aggiornamenti(*a, true, d.servizi().ridisegno());
  frame_fino_al_messaggio(*a);
  ASSERT_TRUE(a->aggiornamento.e<S::Fallito>());
  EXPECT_EQ(a->aggiornamento.se<S::Fallito>()->testo, "URL del repository non valido");
  EXPECT_FALSE(a->aggiornamento_aperto);
}

TEST_F(AppAggiornamenti, InstallazioneERiavvio) {
  prova::CartellaProva dir;
  const fs::path exe = dir / ag::NOME_ESEGUIBILE;
  prova::scrivi_file(exe, std::string(ag::FIRMA_ESEGUIBILE) + " vecchio");
  impostazioni(R"({"repo_aggiornamenti": ")" + srv.base() + R"(/vadora/vadora-lavori"})");
  auto a = costruisci(false);
  // Points the install at the temporary file; otherwise it would work on the path of the test
  // program itself.
  a->parametri_aggiornamento.eseguibile = [exe] { return std::optional<fs::path>(exe); };
  app::avvia_controllo_aggiornamenti(*a, true, d.servizi().ridisegno());
  frame_fino_al_messaggio(*a);
  ASSERT_TRUE(a->aggiornamento.e<S::Disponibile>());

  // A copy, because starting the install replaces the Disponibile state that holds the release.
  const ag::InfoRelease release = a->aggiornamento.se<S::Disponibile>()->release;
  app::avvia_installazione(*a, release, d.servizi().ridisegno());
  ASSERT_TRUE(a->aggiornamento.e<S::Scaricamento>());
  // Shares ownership of the counter, so it can still be read below when the Scaricamento state is
  // gone.
  auto progresso = a->aggiornamento.se<S::Scaricamento>()->progresso;
  // A check is refused while the download runs.
  app::avvia_controllo_aggiornamenti(*a, true, d.servizi().ridisegno());
  EXPECT_TRUE(a->aggiornamento.e<S::Scaricamento>());
  frame_fino_al_messaggio(*a);
  ASSERT_TRUE(a->aggiornamento.e<S::Installato>());
  EXPECT_EQ(a->aggiornamento.se<S::Installato>()->percorso, exe);
  EXPECT_EQ(progresso->load(), ESEGUIBILE.size());
  EXPECT_EQ(prova::leggi_tutto(exe), ESEGUIBILE);

  // The restart: a program that cannot start leaves the window open with the failure.
  app::riavvia_applicazione(*a, dir / "manca");
  ASSERT_TRUE(a->aggiornamento.e<S::Fallito>());
  // rfind with position 0 tests for a prefix; the reason after it comes from the system and is not
  // fixed here.
  EXPECT_EQ(a->aggiornamento.se<S::Fallito>()->testo.rfind("Impossibile avviare la nuova versione: ", 0), 0u);
  EXPECT_EQ(d.servizi().chiusure, 0);
  EXPECT_TRUE(fs::exists(u.file_impostazioni()));  // the view was saved all the same

  // A real program starts, and the window is asked to close.
  const fs::path vero = dir / "vero" / ag::NOME_ESEGUIBILE;
  prova::copia_registra_avvio(vero);
  // Gives the view a position that the save of the failed restart could not contain, so finding
  // 46.5 in the file below proves that the second restart saved again.
  a->memoria_mappa.stacca({46.5, 9.1});
  app::riavvia_applicazione(*a, vero);
  // The failed attempt asked for no closing, so the count is exactly one.
  EXPECT_EQ(d.servizi().chiusure, 1);
  EXPECT_TRUE(prova::attendi_avvio(vero)) << "the new version did not start";
  EXPECT_NE(prova::leggi_tutto(u.file_impostazioni()).find("\"ultima_lat\": 46.5"), std::string::npos);
}

}  // namespace
