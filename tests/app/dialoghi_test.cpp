/*
 * Runs the application without a real window and checks its confirmation and message dialogs,
 * along with the opening of folders they lead to. A test puts a dialog on screen by setting the
 * application's state, draws frames, then clicks a button by its visible text. The outcome is read
 * from that state and from the data file on disk. Process starts go through a replaceable global
 * hook, which the tests fill with a recorder, a stub or the platform's own start, and which must
 * be put back afterwards.
 */
#include "app/dialoghi.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "model/file_dati.h"
#include "model/impostazioni.h"
#include "piattaforma/file.h"
#include "piattaforma/processi.h"
#include "support/avvio_registrato.h"
#include "support/ui/driver.h"

using namespace app;
using namespace interfaccia;
using prova_app::UtenteProva;
namespace fs = std::filesystem;

namespace {

// The id is what selezione and da_eliminare refer to; the number may be padded or empty, as the
// title tests need.
model::Lavoro lavoro(std::uint64_t id, std::string numero, std::string nome) {
  model::Lavoro l;
  l.id = id;
  l.numero = std::move(numero);
  l.nome = std::move(nome);
  l.categoria = 1;
  return l;
}

// Records process starts in place of carrying them out. The hook holds a pointer to this object,
// so the object must stay where it was built for as long as the hook is installed.
struct Avvii {
  std::vector<std::vector<std::string>> chiamate;
  // Empty means each start succeeds; a text makes it fail with that text as the reason.
  std::optional<std::string> esito;
  Avvii() {
    imposta_avvio_processo([this](const std::vector<std::string>& a) {
      chiamate.push_back(a);
      return esito ? piattaforma::Esito::errore(*esito) : piattaforma::Esito{};
    });
  }
  // Replaces the hook with a stub that captures nothing, since the recorder's pointer is about to
  // dangle. The stub starts nothing either, so later tests do not launch programs by accident.
  ~Avvii() {
    imposta_avvio_processo([](const std::vector<std::string>&) { return piattaforma::Esito{}; });
  }
};

#ifndef _WIN32
// PATH set to one folder for the life of the object.
class PercorsoProgrammi {
 public:
  explicit PercorsoProgrammi(const fs::path& cartella) {
    // Copied into a string before PATH is changed, as the pointer from getenv may not survive
    // setenv.
    if (const char* p = std::getenv("PATH")) prima_ = p;
    ::setenv("PATH", cartella.c_str(), 1);
  }
  ~PercorsoProgrammi() {
    // A PATH that was not set at all is removed again, not left as an empty one.
    if (prima_) ::setenv("PATH", prima_->c_str(), 1);
    else ::unsetenv("PATH");
  }

 private:
  std::optional<std::string> prima_;
};
#endif

class Dialoghi : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = d_.nuova_app();
    // A first run opens the settings window; these tests look at the main window.
    app_->impostazioni_aperte = false;
    app_->archivio.lavori = {lavoro(1, " 24 ", "Casa Rossi"), lavoro(2, "", "Scuola")};
    // The change is empty: the call is there to write the two jobs to the data file, which the
    // tests then compare with memory.
    ASSERT_TRUE(model::salva_con_ricarica(*app_, [](model::Archivio&) {}));
    // The top panel takes its height from its content of the first frame.
    d_.frames(2);
  }
  fs::path file() const { return piattaforma::percorso_da_testo(app_->impostazioni.file_dati); }
  std::string dump() const { return d_.descrivi(); }

  // The order of these members matters: the test user's folders exist before the driver and the
  // application, and outlive them. The recorder, though last, is installed before SetUp creates
  // the application.
  UtenteProva utente_;
  test_ui::Driver d_;
  std::unique_ptr<Applicazione> app_;
  Avvii avvii_;
};

// Both dialogs are open at once, the message on top. Escape and clicks in two opposite corners
// must leave both as they are.
TEST_F(Dialoghi, EscEClicSulloSfondoNonChiudonoNulla) {
  app_->da_eliminare = 1;
  app_->messaggio = DialogoMessaggio{"Qualcosa non va", std::nullopt};
  d_.frames(2);
  ASSERT_TRUE(d_.trova_testo("Eliminare il PIN?")) << dump();
  ASSERT_TRUE(d_.trova_testo("Qualcosa non va"));
  d_.tasto(ImGuiKey_Escape);
  d_.frames(2);
  d_.clic(ImVec2(10, 10));
  d_.clic(ImVec2(1270, 810));
  d_.frame();
  EXPECT_EQ(app_->da_eliminare, 1u);
  EXPECT_TRUE(app_->messaggio);
  EXPECT_TRUE(d_.trova_testo("Eliminare il PIN?"));
  // The message lies above the confirmation; Enter closes it in the frame of the press.
  d_.tasto(ImGuiKey_Enter);
  d_.frame();
  EXPECT_FALSE(app_->messaggio);
  // One Enter answers only the upper dialog; the deletion is still waiting for its own answer.
  EXPECT_EQ(app_->da_eliminare, 1u);
}

// A long job name wraps at the width of a message's text: the dialog does not widen with it.
TEST_F(Dialoghi, NomeLungoVaACapoNellaConferma) {
  app_->archivio.lavori[0].nome =
      "Ristrutturazione e ampliamento della scuola elementare comunale con palestra e mensa";
  app_->da_eliminare = 1;
  d_.frames(3);
  auto t = d_.trova_testo("verrà tolto dalla mappa", true);
  ASSERT_TRUE(t) << dump();
  EXPECT_LE(t->dimensione_area.x, LARGHEZZA_MESSAGGIO);
  // The text's own newline makes two lines, so a height of three font sizes proves that the name
  // wrapped.
  EXPECT_GE(t->dimensione_area.y, 3.0f * t->dimensione);
  ImGuiWindow* w = ImGui::FindWindowByName(ID_CONFERMA_ELIMINAZIONE);
  ASSERT_NE(w, nullptr);
  // Text width plus the padding on both sides, with one pixel of slack for rounding.
  EXPECT_LE(w->Size.x, LARGHEZZA_MESSAGGIO + 2.0f * w->WindowPadding.x + 1.0f);
}

TEST_F(Dialoghi, IlMessaggioSopraLaConfermaSiChiudeConOK) {
  app_->da_eliminare = 1;
  app_->messaggio = DialogoMessaggio{"Qualcosa non va", std::nullopt};
  d_.frames(2);
  ASSERT_TRUE(d_.clicca("OK")) << dump();
  EXPECT_FALSE(app_->messaggio);
  d_.frame();
  ASSERT_TRUE(d_.clicca("Annulla")) << dump();
  EXPECT_FALSE(app_->da_eliminare);
}

// The filter has the keyboard focus when the message opens. The dialog must take it away, or the
// filter would end as "abcd".
TEST_F(Dialoghi, IlCampoFiltroSottoNonRiceveTesto) {
  const test_ui::ElementoVisto* campo = nullptr;
  for (const auto& e : d_.elementi())
    if (e.etichetta == "##filtro") campo = &e;
  ASSERT_TRUE(campo) << dump();
  d_.clic(campo->centro());
  d_.scrivi("ab");
  d_.frame();
  ASSERT_EQ(app_->filtro, "ab");
  app_->messaggio = DialogoMessaggio{"Avviso", std::nullopt};
  d_.frames(2);
  d_.scrivi("cd");
  d_.frames(2);
  EXPECT_EQ(app_->filtro, "ab");
  EXPECT_TRUE(app_->messaggio);
}

// The title joins the trimmed number and the name, so " 24 " shows as «24 – Casa Rossi».
TEST_F(Dialoghi, AnnullaNonToccaNulla) {
  app_->selezione = 1;
  app_->da_eliminare = 1;
  d_.frames(2);
  EXPECT_TRUE(d_.trova_testo("«24 – Casa Rossi» verrà tolto dalla mappa.\nLa cartella in archivio NON viene toccata."))
      << dump();
  const auto prima = prova::leggi_tutto(file());
  // The modification time is compared as well as the contents: rewriting the same text would leave
  // the contents equal.
  const auto ora = model::data_modifica(file());
  ASSERT_TRUE(d_.clicca("Annulla")) << dump();
  EXPECT_FALSE(app_->da_eliminare);
  EXPECT_EQ(app_->selezione, 1u);
  EXPECT_EQ(app_->archivio.lavori.size(), 2u);
  EXPECT_EQ(prova::leggi_tutto(file()), prima);
  EXPECT_EQ(model::data_modifica(file()), ora);
}

// Deleting another job keeps the selection, while deleting the selected one clears it, so the
// selection never names a job that is gone.
TEST_F(Dialoghi, EliminaIlSelezionatoOUnAltro) {
  app_->selezione = 1;
  app_->da_eliminare = 2;
  d_.frames(2);
  ASSERT_TRUE(d_.clicca("Elimina")) << dump();
  EXPECT_FALSE(app_->da_eliminare);
  EXPECT_EQ(app_->selezione, 1u);
  ASSERT_EQ(app_->archivio.lavori.size(), 1u);
  EXPECT_EQ(prova::leggi_tutto(file()).find("Scuola"), std::string::npos);
  EXPECT_NE(prova::leggi_tutto(file()).find("Casa Rossi"), std::string::npos);

  app_->da_eliminare = 1;
  d_.frames(2);
  ASSERT_TRUE(d_.clicca("Elimina"));
  EXPECT_FALSE(app_->selezione);
  EXPECT_TRUE(app_->archivio.lavori.empty());
  EXPECT_EQ(prova::leggi_tutto(file()).find("Casa Rossi"), std::string::npos);
}

TEST_F(Dialoghi, LavoroSparitoMostraTitoloVuotoEScriveComunque) {
  app_->da_eliminare = 99;
  // With the file out of the way, its return after the click proves that a save took place, even
  // though id 99 matches no job and the list stays at two.
  fs::remove(file());
  d_.frames(2);
  EXPECT_TRUE(d_.trova_testo("«» verrà tolto dalla mappa.\nLa cartella in archivio NON viene toccata.")) << dump();
  ASSERT_TRUE(d_.clicca("Elimina"));
  EXPECT_TRUE(fs::exists(file()));  // written all the same
  EXPECT_NE(prova::leggi_tutto(file()).find("Scuola"), std::string::npos);
  EXPECT_EQ(app_->archivio.lavori.size(), 2u);
  EXPECT_FALSE(app_->da_eliminare);
}

// The deletion must apply to the file as it is now, not to the list in memory. After the reload
// the jobs are 2 and 3, and removing job 1 finds nothing, so two remain. Writing the old list
// would have lost "Ponte".
TEST_F(Dialoghi, EliminaRicaricaPrimaUnFileCambiato) {
  app_->da_eliminare = 1;
  d_.frames(2);
  ASSERT_TRUE(d_.trova_testo("«24 – Casa Rossi» verrà tolto dalla mappa.\nLa cartella in archivio NON viene toccata."));
  // A colleague saves meanwhile: job 1 is gone, job 3 is new.
  model::Archivio altro = app_->archivio;
  altro.lavori = {lavoro(2, "", "Scuola"), lavoro(3, "", "Ponte")};
  // Saved directly, without going through the application, so what it remembers about the file is
  // now out of date.
  ASSERT_TRUE(model::salva_archivio(file(), altro).riuscito());
  // Moved two seconds ahead so that the change shows even where file times are coarse.
  fs::last_write_time(file(), fs::last_write_time(file()) + std::chrono::seconds(2));
  ASSERT_TRUE(d_.clicca("Elimina"));
  ASSERT_EQ(app_->archivio.lavori.size(), 2u);
  EXPECT_EQ(app_->archivio.lavori[1].nome, "Ponte");
  EXPECT_NE(prova::leggi_tutto(file()).find("Ponte"), std::string::npos);
  // The remembered identity must be that of the file just written, or the application's own save
  // would look like someone else's.
  EXPECT_EQ(app_->mtime_dati, model::identita_dati(file()));
}

TEST(AvvioConImpostazioniRotte, DettoUnaVoltaNelMessaggio) {
  UtenteProva u;
  // Written before the application is created, because the settings are read at that point. The
  // closing brace after the comma is the 29th character, which gives the column in the expected
  // text.
  prova::scrivi_file(u.file_impostazioni(), "{\"archivio_base\": \"/studio\",}");
  test_ui::Driver d;
  auto a = d.nuova_app();
  a->impostazioni_aperte = false;
  const std::string atteso = model::testo_impostazioni_perse(
      "trailing comma at line 1 column 29", u.cartella_impostazioni() / "impostazioni.json.bak");
  ASSERT_TRUE(a->messaggio.has_value());
  EXPECT_EQ(a->messaggio->testo, atteso);
  EXPECT_FALSE(a->messaggio->cartella_mancante.has_value());
  d.frames(2);
  ASSERT_TRUE(d.clicca("OK")) << d.descrivi();
  EXPECT_FALSE(a->messaggio);
  d.frames(3);
  EXPECT_FALSE(a->messaggio);  // once
  // The value stood before the syntax error, yet it is not taken over: a broken file is dropped as
  // a whole.
  EXPECT_EQ(a->impostazioni.archivio_base, "");  // the defaults are in use
}

TEST(AvvioConImpostazioniRotte, ConIlFileDatiIllegibileDettiEntrambi) {
  // The data file cannot be read either: both are said, the settings first.
  UtenteProva u2;
  prova::scrivi_file(u2.file_impostazioni(), "{");
  // With the settings unreadable, the data file is the default one, lavori.json in the settings
  // folder.
  prova::scrivi_file(u2.cartella_impostazioni() / "lavori.json", "[");
  test_ui::Driver d2;
  auto b = d2.nuova_app();
  ASSERT_TRUE(b->messaggio.has_value());
  EXPECT_EQ(b->messaggio->testo,
            model::testo_impostazioni_perse("EOF while parsing an object at line 1 column 1",
                                            u2.cartella_impostazioni() / "impostazioni.json.bak") +
                "\n\nFile dati non valido: EOF while parsing a list at line 1 column 1");
}

// Whether the message carries a missing folder decides if the second button appears, and the
// message can be swapped while the dialog is open.
TEST_F(Dialoghi, PulsantiDelMessaggio) {
  app_->messaggio = DialogoMessaggio{"Solo testo", std::nullopt};
  d_.frames(2);
  EXPECT_TRUE(d_.trova_elemento("OK"));
  EXPECT_FALSE(d_.trova_elemento("Crea cartella e apri"));
  app_->messaggio = DialogoMessaggio{"Manca", "/tmp/x"};
  d_.frames(2);
  auto crea = d_.trova_elemento("Crea cartella e apri");
  auto ok = d_.trova_elemento("OK");
  ASSERT_TRUE(crea && ok) << dump();
  EXPECT_LT(crea->min.x, ok->min.x);
  ASSERT_TRUE(d_.clicca("OK"));
  EXPECT_FALSE(app_->messaggio);
}

// Two parent levels are missing as well. Once they are created, the folder is opened with one
// start made of two parts, the program and the path.
TEST_F(Dialoghi, CreaCartellaConTuttiIGenitori) {
  const fs::path p = utente_.radice() / "archivio" / "2024" / "Casa Rossi";
  app_->messaggio = DialogoMessaggio{"Cartella non trovata", piattaforma::testo_da_percorso(p)};
  d_.frames(2);
  ASSERT_TRUE(d_.clicca("Crea cartella e apri")) << dump();
  EXPECT_TRUE(fs::is_directory(p));
  EXPECT_FALSE(app_->messaggio);
  ASSERT_EQ(avvii_.chiamate.size(), 1u);
  EXPECT_EQ(avvii_.chiamate[0].size(), 2u);
  EXPECT_EQ(avvii_.chiamate[0].back(), piattaforma::testo_da_percorso(p));
}

TEST_F(Dialoghi, CreaCartellaCheNonSiPuoCreare) {
  const fs::path file_genitore = utente_.radice() / "un file";
  // A regular file in the parent's place makes the creation fail whatever rights the user running
  // the tests has.
  prova::scrivi_file(file_genitore, "x");
  app_->messaggio = DialogoMessaggio{"Cartella non trovata", piattaforma::testo_da_percorso(file_genitore / "sotto")};
  d_.frames(2);
  ASSERT_TRUE(d_.clicca("Crea cartella e apri"));
  ASSERT_TRUE(app_->messaggio);
  // rfind from position 0 that returns 0 means "starts with". The reason after the prefix differs
  // between systems, so only its form is checked.
  EXPECT_EQ(app_->messaggio->testo.rfind("Impossibile creare la cartella: ", 0), 0u) << app_->messaggio->testo;
  EXPECT_NE(app_->messaggio->testo.find("(os error "), std::string::npos);
  // The error takes the place of the old message and carries no folder, so the same creation is
  // not offered again.
  EXPECT_FALSE(app_->messaggio->cartella_mancante);
  EXPECT_TRUE(avvii_.chiamate.empty());
  d_.frame();
  EXPECT_FALSE(d_.trova_elemento("Crea cartella e apri"));
}

TEST(ApriCartella, UnFileNonEUnaCartella) {
  UtenteProva u;
  const fs::path f = u.radice() / "nota.txt";
  prova::scrivi_file(f, "x");
  Avvii avvii;
  const std::string testo = piattaforma::testo_da_percorso(f);
  EXPECT_EQ(apri_cartella(testo), piattaforma::Esito::errore("Cartella non trovata:\n" + testo));
  // A path that does not exist gets the same answer as one that is not a folder, and neither
  // reaches the process start.
  EXPECT_EQ(apri_cartella(testo + "/manca"), piattaforma::Esito::errore("Cartella non trovata:\n" + testo + "/manca"));
  EXPECT_TRUE(avvii.chiamate.empty());
  // The file manager is there but does not start: the system's reason.
#ifndef _WIN32
  const fs::path programmi = u.radice() / "bin";
  fs::create_directories(programmi);
  // xdg-open is looked up in PATH before the start, so one must be present to get as far as the
  // hook. The script itself never runs, because the recorder answers with the error set below.
  prova::scrivi_file(programmi / "xdg-open", "#!/bin/sh\n");
  fs::permissions(programmi / "xdg-open", fs::perms::owner_all);
  const PercorsoProgrammi path(programmi);
#endif
  avvii.esito = "No such file or directory (os error 2)";
  EXPECT_EQ(apri_cartella(piattaforma::testo_da_percorso(u.radice())),
            piattaforma::Esito::errore("Impossibile aprire la cartella: No such file or directory (os error 2)"));
}

TEST(ApriCartella, SenzaXdgOpenLoNomina) {
#ifdef _WIN32
  GTEST_SKIP() << "xdg-open looked up in PATH: Windows starts explorer.exe by its full path";
#else
  UtenteProva u;
  fs::create_directories(u.radice() / "vuota");
  // PATH holds just an empty folder, so the lookup fails whether or not the machine has xdg-open.
  const PercorsoProgrammi path(u.radice() / "vuota");
  // The platform's own process start, not a recorder.
  imposta_avvio_processo([](const std::vector<std::string>& a) { return piattaforma::avvia_processo(a); });
  EXPECT_EQ(apri_cartella(piattaforma::testo_da_percorso(u.radice())),
            piattaforma::Esito::errore("Impossibile aprire la cartella: xdg-open non trovato"));
  // The hook belongs to the whole process: left in place, the real start would serve the tests
  // that follow.
  imposta_avvio_processo([](const std::vector<std::string>&) { return piattaforma::Esito{}; });
#endif
}

// The file manager gets the folder as its one argument, blanks, commas and all (explorer
// reads an unquoted comma as the end of a switch): the platform's real process start, with
// a program that records what it got in place of the file manager.
TEST(ApriCartella, LaCartellaEIlSoloArgomento) {
  UtenteProva u;
  const fs::path cartella = u.radice() / piattaforma::percorso_da_testo("Lavori, 2024; via Roma = 3, città");
  fs::create_directories(cartella);
  const fs::path registra = u.radice() / "bin" / ("gestore" + std::string(piattaforma::ESTENSIONE_ESEGUIBILE));
  prova::copia_registra_avvio(registra);
  std::vector<std::string> chiesto;
  imposta_avvio_processo([&](const std::vector<std::string>& a) {
    chiesto = a;
    std::vector<std::string> b = a;
    // Only the program is swapped. The arguments stay as apri_cartella built them, and the request
    // as it was made is kept in chiesto.
    b.at(0) = piattaforma::testo_da_percorso(registra);
    return piattaforma::avvia_processo(b);
  });
  const std::string testo = piattaforma::testo_da_percorso(cartella);
  EXPECT_EQ(apri_cartella(testo), piattaforma::Esito{});
  // Put back before the ASSERT lines, which may leave the test early: the hook refers to local
  // variables and must not outlive them.
  imposta_avvio_processo([](const std::vector<std::string>&) { return piattaforma::Esito{}; });
  EXPECT_EQ(chiesto, (std::vector<std::string>{piattaforma::gestore_file(), testo}));
  const auto avvio = prova::attendi_avvio(registra);
  ASSERT_TRUE(avvio) << "not started";
  ASSERT_GE(avvio->size(), 2u);
  // The record starts with the number of arguments, then the arguments themselves. A path split at
  // a blank or a comma would give more than 1.
  EXPECT_EQ((*avvio)[0], "1");
  EXPECT_EQ((*avvio)[1], testo);
#ifdef _WIN32
  // The folder in quotes at the end of the command line.
  ASSERT_EQ(avvio->size(), 3u);
  const std::string coda = " \"" + testo + "\"";
  const std::string& riga = (*avvio)[2];
  // The length is compared first, because the subtraction is unsigned and would wrap on a line
  // shorter than the expected ending.
  EXPECT_TRUE(riga.size() > coda.size() && riga.compare(riga.size() - coda.size(), coda.size(), coda) == 0) << riga;
#endif
}

}  // namespace
