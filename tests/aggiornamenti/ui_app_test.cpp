// The update widgets inside the main window: the dialog's requests applied by the frame,
// the top bar's button, the settings window's section and "Controlla ora".
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "aggiornamenti/installazione.h"
#include "aggiornamenti/ui_aggiornamenti.h"
#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "app/dialoghi.h"
#include "interfaccia/stile.h"
#include "interfaccia/versione.h"
#include "support/cartella_prova.h"
#include "support/server_locale.h"
#include "support/ui/driver.h"

namespace fs = std::filesystem;
using S = aggiornamenti::StatoAggiornamento;

namespace {

// Both addresses point at a local port that refuses connections, so an install started from this
// release fails quickly and without outside network access.
aggiornamenti::InfoRelease release() {
  aggiornamenti::InfoRelease r;
  r.versione = "1.4.0";
  r.descrizione = "note";
  r.url_eseguibile = "http://127.0.0.1:" + std::to_string(prova::porta_chiusa()) + "/exe";
  r.url_sha256 = r.url_eseguibile + ".sha256";
  r.dimensione = 1000;
  return r;
}

// The executable the tests' installs would replace.
std::string vecchio() { return std::string(aggiornamenti::FIRMA_ESEGUIBILE) + " vecchio"; }

// Runs the real application frame by frame against a temporary directory. Tests plant a state in
// app_->aggiornamento, draw some frames, click by label and then read back the state and the flag
// that keeps the dialog open.
class FinestraAggiornamenti : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = d_.nuova_app();
    app_->impostazioni_aperte = false;
    const fs::path exe = dir_.percorso() / aggiornamenti::NOME_ESEGUIBILE;
    prova::scrivi_file(exe, vecchio());
    // The install target is redirected to the scratch file, so the running test binary is never
    // the one replaced. The path is captured by value because exe is local to SetUp.
    app_->parametri_aggiornamento.eseguibile = [exe] { return std::optional<fs::path>(exe); };
    d_.frame();
  }
  bool dialogo() const { return d_.finestra_visibile(app::ID_AGGIORNAMENTO); }
  // Frames until the worker's message has moved the state off `S`.
  template <typename T>
  void attendi_fuori_da() {
    // Frames have to keep running while waiting, since the worker's result is taken up during a
    // frame. The limit is 5000 rounds of 2 ms, at least 10 seconds, so a stuck worker fails the
    // test instead of hanging it.
    for (int i = 0; i < 5000 && app_->aggiornamento.e<T>(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      d_.frame();
    }
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
    // assert the state they expect right afterwards.
    ASSERT_FALSE(app_->aggiornamento.e<T>());
  }

  // Members are destroyed in reverse order: the application goes first, while the driver, the
  // directory and the test user still exist. Keep app_ last.
  prova_app::UtenteProva utente_;
  prova::CartellaProva dir_;
  test_ui::Driver d_;
  std::unique_ptr<app::Applicazione> app_;
};

TEST_F(FinestraAggiornamenti, PiuTardiEBottoneDellaBarra) {
  app_->aggiornamento.v = S::Disponibile{release()};
  app_->aggiornamento_aperto = true;
  // The dialog needs a few frames to settle its size before its buttons can be clicked reliably.
  d_.frames(3);
  ASSERT_TRUE(dialogo());
  // Modal: Escape and a click beside it leave it open.
  d_.tasto(ImGuiKey_Escape);
  d_.frames(2);
  d_.clic(ImVec2(20, 700));
  EXPECT_TRUE(app_->aggiornamento_aperto);
  ASSERT_TRUE(d_.clicca("Più tardi"));
  EXPECT_FALSE(app_->aggiornamento_aperto);
  // Postponing hides the dialog but keeps the offer, which is what lets the top bar show its
  // button below.
  EXPECT_TRUE(app_->aggiornamento.e<S::Disponibile>());
  d_.frame();
  EXPECT_FALSE(dialogo());
  // The top bar's red button reopens it.
  auto t = d_.trova_testo("Aggiorna a 1.4.0");
  ASSERT_TRUE(t) << d_.descrivi();
  EXPECT_EQ(t->colore, interfaccia::BIANCO);
  bool rosso = false;
  // The button has no handle of its own here, so its fill is recognised as an accent-red rectangle
  // that covers the centre of the label.
  for (const auto& r : d_.rettangoli())
    rosso |= r.colore == interfaccia::ROSSO_ACCENTO && r.contiene(t->centro());
  EXPECT_TRUE(rosso);
  // Left of the settings button, on the same row as the search field.
  auto imp = d_.trova_elemento("Impostazioni");
  ASSERT_TRUE(imp);
  EXPECT_LT(t->pos.x, imp->min.x);
  EXPECT_GT(t->pos.x, d_.trova_elemento("Cerca")->max.x);
  ASSERT_TRUE(d_.clicca("Aggiorna a 1.4.0"));
  EXPECT_TRUE(app_->aggiornamento_aperto);
}

TEST_F(FinestraAggiornamenti, AggiornaOraFinisceInFallitoEOkLoChiude) {
  app_->aggiornamento.v = S::Disponibile{release()};
  app_->aggiornamento_aperto = true;
  d_.frames(3);
  ASSERT_TRUE(d_.clicca("Aggiorna ora"));
  // The install runs (or has already ended against the refused port).
  EXPECT_FALSE(app_->aggiornamento.e<S::Disponibile>());
  // The refused connection may be reported at once or some frames later; both orders end in the
  // same state.
  attendi_fuori_da<S::Scaricamento>();
  ASSERT_TRUE(app_->aggiornamento.e<S::Fallito>());
  EXPECT_TRUE(app_->aggiornamento_aperto);
  d_.frames(3);
  EXPECT_TRUE(d_.trova_testo("Aggiornamento non riuscito"));
  EXPECT_FALSE(d_.trova_testo("Aggiornamento…"));  // no top-bar button for a failure
  ASSERT_TRUE(d_.clicca("OK"));
  // Confirming a failure clears the state as well as the flag, unlike "Più tardi", which keeps the
  // offer.
  EXPECT_TRUE(app_->aggiornamento.e<S::Nessuno>());
  EXPECT_FALSE(app_->aggiornamento_aperto);
  // The executable is untouched.
  EXPECT_EQ(prova::leggi_tutto(dir_.percorso() / aggiornamenti::NOME_ESEGUIBILE), vecchio());
}

TEST_F(FinestraAggiornamenti, ScaricamentoBottoneGrigio) {
  // The state is planted without starting a worker, so it stays in download for the whole test, at
  // 250 of 1000 bytes.
  app_->aggiornamento.v = S::Scaricamento{release(), std::make_shared<std::atomic<std::uint64_t>>(250)};
  d_.frames(2);
  auto t = d_.trova_testo("Aggiornamento…");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->colore, interfaccia::NERO);
  EXPECT_FALSE(t->grassetto);
  ASSERT_TRUE(d_.clicca("Aggiornamento…"));
  EXPECT_TRUE(app_->aggiornamento_aperto);
  d_.frames(3);
  EXPECT_TRUE(d_.trova_testo("Scarico la versione 1.4.0…"));
  // A running download offers no way to postpone it.
  EXPECT_FALSE(d_.trova_elemento("Più tardi"));
}

// The open flag can be set while the state has nothing to show in the dialog. One frame must clear
// the flag and leave the state alone.
TEST_F(FinestraAggiornamenti, StatoSenzaDialogoSiChiudeSubito) {
  app_->aggiornamento.v = S::Aggiornato{"1.3.2"};
  app_->aggiornamento_aperto = true;
  d_.frame();
  EXPECT_FALSE(app_->aggiornamento_aperto);
  EXPECT_TRUE(app_->aggiornamento.e<S::Aggiornato>());
}

TEST_F(FinestraAggiornamenti, RiavvioNonRiuscitoLasciaLaFinestraAperta) {
  // The "manca" directory is never created, so starting the program at this path has to fail.
  app_->aggiornamento.v = S::Installato{dir_.percorso() / "manca" / aggiornamenti::NOME_ESEGUIBILE};
  app_->aggiornamento_aperto = true;
  d_.frames(3);
  ASSERT_TRUE(d_.clicca("Riavvia ora"));
  ASSERT_TRUE(app_->aggiornamento.e<S::Fallito>());
  // rfind with position 0 tests only the start of the text, because the reason appended after the
  // colon depends on the system.
  EXPECT_EQ(app_->aggiornamento.se<S::Fallito>()->testo.rfind("Impossibile avviare la nuova versione: ", 0), 0u);
  // The running application must not close when the new one could not start, or the user would be
  // left with neither.
  EXPECT_EQ(d_.servizi().chiusure, 0);
  EXPECT_TRUE(app_->aggiornamento_aperto);
}

TEST_F(FinestraAggiornamenti, SezioneNelleImpostazioniEControllaOra) {
  // The scheme has to be https here: an http address is refused by the repository rules before any
  // connection, and the check would not reach the port.
  app_->impostazioni.repo_aggiornamenti = "https://127.0.0.1:" + std::to_string(prova::porta_chiusa()) + "/o/r";
  app_->aggiornamento.v = S::Aggiornato{"1.3.2"};
  app_->impostazioni_aperte = true;
  d_.frames(3);
  ASSERT_TRUE(d_.trova_testo(std::string("Aggiornamenti · versione installata ") + interfaccia::VERSIONE))
      << d_.descrivi();
  ASSERT_TRUE(d_.trova_testo("\u2714 Hai già l'ultima versione (pubblicata: 1.3.2)"));
  ASSERT_TRUE(d_.clicca("Controlla ora"));
  // A manual check: it runs, and its failure stays in the section without the dialog.
  EXPECT_FALSE(app_->aggiornamento.e<S::Aggiornato>());
  attendi_fuori_da<S::Controllo>();
  ASSERT_TRUE(app_->aggiornamento.e<S::Fallito>());
  EXPECT_FALSE(app_->aggiornamento_aperto);
  d_.frames(2);
  // The section must show the same text that the state carries, whatever the network error says.
  auto riga = d_.trova_testo(app_->aggiornamento.se<S::Fallito>()->testo);
  ASSERT_TRUE(riga) << d_.descrivi();
  EXPECT_EQ(riga->colore, interfaccia::ROSSO_ACCENTO);
}

}  // namespace
