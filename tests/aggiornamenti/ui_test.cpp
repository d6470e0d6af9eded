/*
 * Draws the update dialog and the settings section on their own, without the application or a
 * worker, and checks texts, colours, sizes and clicks for the update states. Both fixtures
 * register a scene that the driver redraws on each frame from stato_. The widgets do not act on
 * the state themselves: they report requests, which the fixtures collect for the tests to read.
 * Two plain tests cover the progress figures and the top bar's button, which are computed without
 * drawing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include <imgui_internal.h>

#include "aggiornamenti/ui_aggiornamenti.h"
#include "app/dialoghi.h"
#include "interfaccia/stile.h"
#include "interfaccia/versione.h"
#include "support/ui/driver.h"

using aggiornamenti::InfoRelease;
using aggiornamenti::RichiesteAggiornamento;
using aggiornamenti::StatoAggiornamento;
using S = aggiornamenti::StatoAggiornamento;

namespace {

// The defaults describe a complete release. Passing a blank description or sha = false removes one
// part, to test what the dialog does without it.
InfoRelease release(std::string descrizione = "Novità:\n- ricerca più veloce", bool sha = true) {
  InfoRelease r;
  r.versione = "1.4.0";
  r.descrizione = std::move(descrizione);
  r.pagina = "https://git.example.org/studio/lavori/releases/tag/v1.4.0";
  r.url_eseguibile = "https://git.example.org/a/vadora-lavori";
  if (sha) r.url_sha256 = "https://git.example.org/a/vadora-lavori.sha256";
  r.dimensione = 10'000'000;
  return r;
}

// The dialog in its modal host, as the frame shows it; the requests of the last frame kept.
class Dialogo : public ::testing::Test {
 protected:
  void SetUp() override {
    // Requests start empty on each frame, so a click shows up in r_ for one frame only. Install
    // and restart requests are copied out to outlive it, and closing requests are counted, which
    // also reveals one sent twice.
    d_.scena([this] {
      r_ = {};
      app::finestra_modale(app::ID_AGGIORNAMENTO,
                           [this] { aggiornamenti::finestra_aggiornamento(stato_, r_, &d_.servizi()); });
      if (r_.richiesta_installazione) installazione_ = r_.richiesta_installazione;
      if (r_.richiesta_riavvio) riavvio_ = r_.richiesta_riavvio;
      chiusure_ += r_.chiudi_aggiornamento;
    });
  }
  // The notes' scroll area, a child of the dialog: its height, or nothing.
  std::optional<float> note() const {
    // ImGui keeps windows in this list after they stop being drawn, so the Active test is what
    // excludes an old notes area. The name is searched, not compared, because a child window's
    // full name also contains its parent's name and an id.
    for (ImGuiWindow* w : d_.contesto()->Windows)
      if (w->Active && std::string_view(w->Name).find("##note") != std::string_view::npos) return w->Size.y;
    return std::nullopt;
  }
  bool ha_note() const { return note().has_value(); }

  test_ui::Driver d_;
  StatoAggiornamento stato_;
  RichiesteAggiornamento r_;
  std::optional<InfoRelease> installazione_;
  std::optional<std::filesystem::path> riavvio_;
  int chiusure_ = 0;
};

TEST_F(Dialogo, Disponibile) {
  // Nothing in this fixture changes stato_ after a request, so the dialog stays on the offer and
  // several buttons can be clicked in turn.
  stato_.v = S::Disponibile{release()};
  d_.frames(3);  // the dialog takes its size over the first frames
  auto titolo = d_.trova_testo("\U0001F195 Versione 1.4.0 disponibile");
  ASSERT_TRUE(titolo) << d_.descrivi();
  EXPECT_EQ(titolo->dimensione, 14.0f);
  EXPECT_TRUE(titolo->grassetto);
  EXPECT_EQ(titolo->colore, interfaccia::NERO);
  EXPECT_EQ(titolo->spaziatura, 1.0f);
  auto installata = d_.trova_testo(std::string("Versione installata: ") + interfaccia::VERSIONE);
  ASSERT_TRUE(installata);
  EXPECT_EQ(installata->colore, interfaccia::GRIGIO);
  EXPECT_TRUE(d_.trova_testo("ricerca più veloce", true));
  EXPECT_TRUE(ha_note());
  EXPECT_FALSE(d_.trova_testo("Release senza file .sha256", true));
  // The dialog's content is 440 points wide.
  for (const auto& f : d_.finestre()) {
    if (f.nome == app::ID_AGGIORNAMENTO) {
      // The window is wider than its content by the padding on both sides; one point of tolerance
      // absorbs rounding.
      EXPECT_NEAR(f.max.x - f.min.x, 440.0f + 2 * ImGui::GetStyle().WindowPadding.x, 1.0f);
    }
  }
  EXPECT_EQ(chiusure_, 0);

  ASSERT_TRUE(d_.clicca("Apri la pagina della release"));
  // The link goes through the services object passed to the dialog, which records the address
  // here. The size is asserted first because the next line reads element 0.
  ASSERT_EQ(d_.servizi().url_aperti.size(), 1u) << d_.descrivi();
  EXPECT_EQ(d_.servizi().url_aperti[0], release().pagina);

  ASSERT_TRUE(d_.clicca("Aggiorna ora"));
  ASSERT_TRUE(installazione_);
  EXPECT_EQ(installazione_->versione, "1.4.0");
  EXPECT_EQ(installazione_->url_sha256, release().url_sha256);
  // Asking for the install does not also ask to close: the same dialog goes on to show the
  // download.
  EXPECT_EQ(chiusure_, 0);
  ASSERT_TRUE(d_.clicca("Più tardi"));
  EXPECT_EQ(chiusure_, 1);
}

TEST_F(Dialogo, NoteVuoteSenzaPaginaSenzaSha) {
  // The description holds only spaces, tabs and line breaks. It must count as empty, or the dialog
  // would show a blank scroll area.
  InfoRelease r = release(" \n\t\r\n ", false);
  r.pagina.clear();
  stato_.v = S::Disponibile{r};
  d_.frames(3);  // the dialog takes its size over the first frames
  EXPECT_FALSE(ha_note());
  // Without a page address there is nothing to open, so the link is left out.
  EXPECT_FALSE(d_.trova_testo("Apri la pagina della release"));
  auto avviso = d_.trova_testo("\u26A0 Release senza file .sha256: il download non potrà essere verificato.", true);
  ASSERT_TRUE(avviso) << d_.descrivi();
  EXPECT_EQ(avviso->colore, interfaccia::ARANCIO_AVVISO);
}

TEST_F(Dialogo, NoteLungheScorrono) {
  std::string lunghe;
  // Sixty short lines need far more height than the area may take, so its limit is what gets
  // measured.
  for (int i = 0; i < 60; ++i) lunghe += "riga " + std::to_string(i) + "\n";
  stato_.v = S::Disponibile{release(lunghe)};
  d_.frames(3);  // the dialog takes its size over the first frames
  ASSERT_TRUE(ha_note());
  EXPECT_LE(*note(), 220.0f);
  // The lower bound makes sure the area really grew to about its limit; the upper one alone would
  // also pass for a collapsed area.
  EXPECT_GE(*note(), 200.0f);
  // The buttons stay in view under the scroll area.
  EXPECT_TRUE(d_.trova_elemento("Aggiorna ora"));
}

TEST_F(Dialogo, ScaricamentoSenzaBottoniERidisegno) {
  auto progresso = std::make_shared<std::atomic<std::uint64_t>>(2'500'000);
  stato_.v = S::Scaricamento{release(), progresso};
  // Clears requests recorded earlier, so those read below come from the frames that draw the
  // download.
  d_.servizi().azzera_richieste_ridisegno();
  d_.frames(3);  // the dialog takes its size over the first frames
  EXPECT_TRUE(d_.trova_testo("Scarico la versione 1.4.0…"));
  EXPECT_FALSE(d_.trova_elemento("Più tardi"));
  EXPECT_FALSE(d_.trova_elemento("OK"));
  EXPECT_EQ(chiusure_, 0);
  bool cento = false;
  // Progress moves without any user input, so the dialog itself must ask to be redrawn, here after
  // 100 ms. Other requests may be recorded too, hence the search for one match.
  for (auto ms : d_.servizi().richieste_ridisegno()) cento |= ms == std::chrono::milliseconds(100);
  EXPECT_TRUE(cento);
}

// Megabytes are 1,000,000 bytes: 2,500,000 of 10,000,000 gives "2.5 / 10.0 MB" and 0.25. An
// unknown size of 0 must give fraction 0 instead of a division by zero, and 12 of 10 MB is held at
// 1 while the text still shows 12.0. The 150,000 case prints 0.1 because 0.15 as a double lies
// just below 0.15.
TEST(Progresso, TestoEFrazione) {
  struct Caso {
    std::uint64_t ricevuti, dimensione;
    const char* testo;
    float frazione;
  };
  for (const Caso& c : {Caso{2'500'000, 10'000'000, "2.5 / 10.0 MB", 0.25f}, Caso{0, 10'000'000, "0.0 / 10.0 MB", 0.0f},
                        Caso{5'000'000, 0, "5.0 / 0.0 MB", 0.0f}, Caso{12'000'000, 10'000'000, "12.0 / 10.0 MB", 1.0f},
                        Caso{10'000'000, 10'000'000, "10.0 / 10.0 MB", 1.0f}, Caso{49'999, 1'000'000, "0.0 / 1.0 MB", 0.049999f},
                        Caso{150'000, 1'000'000, "0.1 / 1.0 MB", 0.15f}}) {
    EXPECT_EQ(aggiornamenti::testo_progresso(c.ricevuti, c.dimensione), c.testo);
    EXPECT_FLOAT_EQ(aggiornamenti::frazione_progresso(c.ricevuti, c.dimensione), c.frazione);
  }
}

TEST_F(Dialogo, InstallatoEFallito) {
  stato_.v = S::Installato{"/opt/vadora/vadora-lavori"};
  d_.frames(3);  // the dialog takes its size over the first frames
  EXPECT_TRUE(d_.trova_testo("\u2714 Aggiornamento installato"));
  EXPECT_TRUE(d_.trova_testo("Riavvia l'app per usare la nuova versione."));
  ASSERT_TRUE(d_.clicca("Riavvia ora"));
  ASSERT_TRUE(riavvio_);
  EXPECT_EQ(*riavvio_, "/opt/vadora/vadora-lavori");
  // Asking for the restart does not close the dialog, so a failed start can still be reported in
  // it.
  EXPECT_EQ(chiusure_, 0);
  ASSERT_TRUE(d_.clicca("Più tardi"));
  EXPECT_EQ(chiusure_, 1);

  // The state changes under a dialog that is already open. The closing count is not reset either,
  // which is why "OK" brings it to 2.
  stato_.v = S::Fallito{"Verifica SHA-256 fallita"};
  d_.frames(3);  // the dialog takes its size over the first frames
  EXPECT_TRUE(d_.trova_testo("Aggiornamento non riuscito"));
  auto t = d_.trova_testo("Verifica SHA-256 fallita");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->dimensione, interfaccia::TESTO_CORPO);
  // A failure can only be acknowledged, not postponed.
  EXPECT_FALSE(d_.trova_elemento("Più tardi"));
  ASSERT_TRUE(d_.clicca("OK"));
  EXPECT_EQ(chiusure_, 2);
}

TEST_F(Dialogo, StatiSenzaDialogoLoChiudono) {
  // These four states have nothing to show. When the dialog is drawn with one of them it must ask
  // to close within a single frame, and without flashing any button.
  for (auto v : {S::Variante{S::Nessuno{}}, S::Variante{S::Controllo{true}}, S::Variante{S::Aggiornato{"1.3.2"}},
                 S::Variante{S::NessunaRelease{}}}) {
    stato_.v = v;
    // Reset per state, so that each one has to produce its own request.
    chiusure_ = 0;
    d_.frame();
    EXPECT_EQ(chiusure_, 1);
    EXPECT_FALSE(d_.trova_elemento("OK"));
    EXPECT_FALSE(d_.trova_elemento("Più tardi"));
  }
}

// The settings window's update section in a window of its own.
class Sezione : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window has a fixed place and size, so the layout does not depend on content. The request
    // flag is new on each frame and only counted, so one click on "Controlla ora" must add exactly
    // 1.
    d_.scena([this] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(600, 400));
      ImGui::Begin("impostazioni", nullptr, ImGuiWindowFlags_NoDecoration);
      bool richiesta = false;
      aggiornamenti::sezione_aggiornamenti(stato_, aperto_, controlla_, repo_, richiesta, {});
      controlli_ += richiesta;
      ImGui::End();
    });
  }
  test_ui::Driver d_;
  StatoAggiornamento stato_;
  // Tells the section whether the dialog is open; a failure already shown there is not repeated in
  // the section.
  bool aperto_ = false;
  bool controlla_ = true;
  std::string repo_ = "https://git.example.org/studio/lavori";
  int controlli_ = 0;
};

TEST_F(Sezione, RigheFisse) {
  d_.frame();
  auto h = d_.trova_testo(std::string("Aggiornamenti · versione installata ") + interfaccia::VERSIONE);
  ASSERT_TRUE(h) << d_.descrivi();
  EXPECT_EQ(h->dimensione, 12.0f);
  EXPECT_EQ(h->colore, interfaccia::ROSSO_ACCENTO);
  EXPECT_FALSE(h->grassetto);
  auto rep = d_.trova_testo("Repository");
  ASSERT_TRUE(rep);
  EXPECT_EQ(rep->dimensione, 10.5f);
  EXPECT_EQ(rep->colore, interfaccia::GRIGIO);
  ASSERT_TRUE(d_.clicca("Controlla le nuove versioni all'avvio"));
  // The checkbox writes straight into the caller's variable, which starts as true.
  EXPECT_FALSE(controlla_);
  ASSERT_TRUE(d_.clicca("Controlla ora"));
  EXPECT_EQ(controlli_, 1);
  bool campo = false;
  for (const auto& e : d_.elementi()) {
    // A label starting with "##" is an ImGui id with no visible text, so the field is found by its
    // id, and its caption is the separate text "Repository".
    if (e.etichetta == "##repo_aggiornamenti") {
      campo = true;
      EXPECT_FLOAT_EQ(e.max.x - e.min.x, 330.0f);
      // The caption stands level with the field, on its middle.
      EXPECT_NEAR(rep->centro().y, e.centro().y, 1.0f);
    }
  }
  // Without this flag a missing field would skip the checks inside the loop and the test would
  // still pass.
  EXPECT_TRUE(campo);
}

// Each state gives at most one line under the fixed rows. The failure appears twice in the table:
// with the dialog closed its text is shown, with the dialog open it is not.
TEST_F(Sezione, UnaRigaPerStato) {
  struct Caso {
    S::Variante v;
    bool aperto;
    const char* riga;  // nullptr: none
    ImU32 colore;
  };
  const char* avviso = "Nessuna release pubblicata sul repository: pubblicane una con pubblica-release.ps1.";
  const Caso casi[] = {
      {S::Aggiornato{"1.3.2"}, false, "\u2714 Hai già l'ultima versione (pubblicata: 1.3.2)",
       interfaccia::VERDE_CONFERMA},
      {S::NessunaRelease{}, false, avviso, interfaccia::ARANCIO_AVVISO},
      {S::Disponibile{release()}, false, "\U0001F195 Disponibile la versione 1.4.0", interfaccia::NERO},
      {S::Fallito{"Errore HTTP 500"}, false, "Errore HTTP 500", interfaccia::ROSSO_ACCENTO},
      {S::Fallito{"Errore HTTP 500"}, true, nullptr, 0},
      {S::Nessuno{}, false, nullptr, 0},
      {S::Controllo{true}, false, nullptr, 0},
      {S::Scaricamento{release(), std::make_shared<std::atomic<std::uint64_t>>(0)}, false, nullptr, 0},
      {S::Installato{"/x"}, false, nullptr, 0},
  };
  // One fragment for each possible line. States that show none are checked against all of them, so
  // a line left over from the previous case is caught too.
  const std::vector<std::string> tutte = {"Hai già", "Nessuna release", "Disponibile la versione", "Errore HTTP"};
  for (const Caso& c : casi) {
    stato_.v = c.v;
    aperto_ = c.aperto;
    d_.frame();
    if (c.riga) {
      auto t = d_.trova_testo(c.riga);
      ASSERT_TRUE(t) << c.riga << "\n" << d_.descrivi();
      EXPECT_EQ(t->colore, c.colore) << c.riga;
      EXPECT_EQ(t->dimensione, interfaccia::TESTO_CORPO);
    } else {
      // The message gives the variant's index, since a state without a line has no text to
      // identify it by.
      for (const auto& p : tutte) EXPECT_FALSE(d_.trova_testo(p, true)) << p << " in state " << c.v.index();
    }
  }
}

// The button's look is computed from the state alone, so no driver or frame is needed. An
// available release gets the filled red button, a download or a finished install a plain one, and
// the remaining states none.
TEST(BottoneAggiornamento, TestiEColoriPerStato) {
  StatoAggiornamento s;
  s.v = S::Disponibile{release()};
  auto b = aggiornamenti::bottone_aggiornamento(s);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->testo.testo, "Aggiorna a 1.4.0");
  EXPECT_EQ(b->testo.colore, interfaccia::BIANCO);
  EXPECT_TRUE(b->testo.grassetto);
  EXPECT_EQ(b->testo.dimensione, 11.5f);
  EXPECT_TRUE(b->ha_riempimento);
  EXPECT_EQ(b->riempimento, interfaccia::ROSSO_ACCENTO);
  EXPECT_TRUE(b->ha_bordo);
  EXPECT_EQ(b->bordo, interfaccia::ROSSO_ACCENTO);
  // The download carries an empty progress pointer: the button must not read the counter, since
  // its label shows no figures.
  for (auto v : {S::Variante{S::Scaricamento{release(), {}}}, S::Variante{S::Installato{"/x"}}}) {
    s.v = v;
    b = aggiornamenti::bottone_aggiornamento(s);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->testo.testo, "Aggiornamento…");
    EXPECT_EQ(b->testo.colore, interfaccia::NERO);
    EXPECT_FALSE(b->testo.grassetto);
    EXPECT_FALSE(b->ha_riempimento);
  }
  // A failure is among the states without a button; the dialog or the settings section reports it
  // instead.
  for (auto v : {S::Variante{S::Nessuno{}}, S::Variante{S::Controllo{}}, S::Variante{S::Aggiornato{"1"}},
                 S::Variante{S::NessunaRelease{}}, S::Variante{S::Fallito{"x"}}}) {
    s.v = v;
    EXPECT_FALSE(aggiornamenti::bottone_aggiornamento(s));
  }
}

}  // namespace
