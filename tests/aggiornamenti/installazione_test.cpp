/*
 * Runs the self-install on a temporary file that stands for the running executable, and pins both
 * the error text and the files left on disk. A test adjusts release, parametri or the served
 * contents and then calls installa, which passes them to esegui_installazione. The download goes
 * to a .new file, which must have the published size, the system's signature and the right
 * checksum; then the executable is renamed to .old and .new takes its name. A failure before the
 * renames leaves the executable as it was, and a later one tries to bring the previous version
 * back. What remains after that is left to pulisci_residui_aggiornamento.
 */
#include "aggiornamenti/installazione.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "piattaforma/processi.h"
#include "support/avvio_registrato.h"
#include "support/cartella_prova.h"
#include "support/server_locale.h"

namespace ag = aggiornamenti;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using prova::leggi_tutto;
using prova::scrivi_file;

namespace {

std::string sha_di(std::string_view s) {
  ag::Sha256 h;
  h.aggiungi(s.data(), s.size());
  return ag::sha256_esadecimale(h.fine());
}

std::string maiuscole(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

TEST(Sha256, VettoriNoti) {
  // The digest of no input at all is well defined, so an empty file needs no special case.
  EXPECT_EQ(sha_di(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha_di("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // The same digest over pieces.
  ag::Sha256 h;
  // Feeds one byte at a time: the result must not depend on how a download happens to be cut into
  // blocks.
  for (char c : std::string("abc")) h.aggiungi(&c, 1);
  EXPECT_EQ(ag::sha256_esadecimale(h.fine()), sha_di("abc"));
}

TEST(HashAtteso, PrimoPezzoInMinuscolo) {
  // Only the first word counts, in lower case, so the usual "digest  file name" line works and can
  // be compared directly with sha256_esadecimale.
  EXPECT_EQ(ag::hash_atteso("ABCDEF01  vadora-lavori\r\n"), "abcdef01");
  EXPECT_EQ(ag::hash_atteso("\n\t abc"), "abc");
  // The no-break space and the em space separate words too, so the split follows Unicode white
  // space and not just ASCII.
  EXPECT_EQ(ag::hash_atteso("\u00a0x\u2003y"), "x");
  // The literal is in two pieces because a, b and c are hexadecimal digits and would otherwise be
  // read as part of the \xBF escape.
  EXPECT_EQ(ag::hash_atteso("\xEF\xBB\xBF" "abc"), "\xEF\xBB\xBF" "abc");  // a BOM is no white space
  EXPECT_FALSE(ag::hash_atteso(""));
  EXPECT_FALSE(ag::hash_atteso(" \r\n\u3000"));
}

// The suffix goes after the extension and does not replace it: "program.exe" gives
// "program.exe.new". A dot in a folder name has no effect.
TEST(ConSuffisso, AggiungeAlNomeIntero) {
  EXPECT_EQ(ag::con_suffisso("/opt/app/program.exe", ".new"), fs::path("/opt/app/program.exe.new"));
  EXPECT_EQ(ag::con_suffisso("vadora-lavori", ".old"), fs::path("vadora-lavori.old"));
  EXPECT_EQ(ag::con_suffisso("/a.b/c", ".old"), fs::path("/a.b/c.old"));
}

// Executables of this system as the install checks them.
const std::string FIRMA(ag::FIRMA_ESEGUIBILE);
// Carries a valid signature but differs from the new file, so a comparison of contents tells which
// version is in place.
const std::string VECCHIO = FIRMA + " versione 1.3.2";

// The letters change from byte to byte, so a lost or repeated block would show up. When n is
// shorter than the signature, the signature is still returned whole.
std::string nuovo_eseguibile(std::size_t n) {
  std::string s = FIRMA;
  for (std::size_t i = 0; s.size() < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// A release server with the executable and checksum assets, and a copy of the running
// executable in a temporary folder.
class BaseInstallazione : public ::testing::Test {
 protected:
  // The derived fixtures choose between http and https here, because the server needs to know when
  // it is built.
  explicit BaseInstallazione(bool tls) : srv(tls) {}
  void SetUp() override {
    nuovo = nuovo_eseguibile(300000);
    // The handler looks contents up at each request, so a test can replace or erase an entry
    // between two installs.
    contenuti["/eseguibile"] = nuovo;
    // Upper case with a file name after it, so each successful install also goes through the
    // clean-up done by hash_atteso.
    contenuti["/eseguibile.sha256"] = maiuscole(sha_di(nuovo)) + "  vadora-lavori\n";
    auto& s = srv.server();
    s.Get(R"(/.*)", [this](const httplib::Request& r, httplib::Response& res) {
      if (r.path == "/lento") {
        // Sends the signature and then holds the reply at the gate, so the client runs into its
        // deadline with a known number of bytes already on disk.
        res.set_chunked_content_provider("application/octet-stream", [this](size_t, httplib::DataSink& sink) {
          sink.write(FIRMA.data(), FIRMA.size());
          srv.attendi_cancello();
          sink.done();
          return true;
        });
        return;
      }
      if (r.path == "/verso-http") {
        // chiaro_base is filled in only by the TLS fixture; the address is read when the request
        // arrives.
        res.set_redirect(chiaro_base + "/eseguibile");
        return;
      }
      auto it = contenuti.find(r.path);
      if (it == contenuti.end()) {
        res.status = 404;
        res.set_content("<html><body>404 Not Found</body></html>", "text/html");
        return;
      }
      res.set_content(it->second, "application/octet-stream");
    });
    srv.avvia();

    eseguibile = dir / ag::NOME_ESEGUIBILE;
    scrivi_file(eseguibile, VECCHIO);
    // Without this function the install would ask for the path of the test program. It reads the
    // member at each call.
    parametri.eseguibile = [this] { return std::optional<fs::path>(eseguibile); };
    parametri.scadenza_download = 5s;

    release.versione = "1.4.0";
    release.url_eseguibile = srv.base() + "/eseguibile";
    release.url_sha256 = srv.base() + "/eseguibile.sha256";
    // The size must follow each change of the served file, or the size check would hide the
    // failure under test.
    release.dimensione = nuovo.size();
  }

  // The outcome as path or error text, for the checks below.
  struct Esito {
    std::optional<fs::path> percorso;
    std::string errore;
  };
  // Exactly one of the two results is filled: a path on success, a text on failure. The counter is
  // passed by reference and stays readable afterwards.
  Esito installa() {
    using M = ag::MessaggioAggiornamento;
    auto r = ag::esegui_installazione(release, progresso, parametri);
    if (auto* fatto = std::get_if<M::Installato>(&r)) return {fatto->percorso, ""};
    return {std::nullopt, std::get<M::InstallazioneFallita>(r).errore};
  }
  fs::path nuovo_file() const { return ag::con_suffisso(eseguibile, ".new"); }
  fs::path vecchio_file() const { return ag::con_suffisso(eseguibile, ".old"); }

  // The executable unchanged and no leftovers of the download.
  void eseguibile_intatto() {
    // Looks at the executable and at .new only; tests for which the .old file matters check it
    // themselves.
    EXPECT_EQ(leggi_tutto(eseguibile), VECCHIO);
    EXPECT_FALSE(fs::exists(nuovo_file()));
  }

  prova::CartellaProva dir;
  prova::ServerLocale srv;
  std::string chiaro_base;
  std::map<std::string, std::string> contenuti;
  std::string nuovo;
  fs::path eseguibile;
  ag::ParametriAggiornamento parametri;
  ag::InfoRelease release;
  std::atomic<std::uint64_t> progresso{0};
};

class Installazione : public BaseInstallazione {
 protected:
  Installazione() : BaseInstallazione(false) {}
};

TEST_F(Installazione, ScambioRiuscito) {
  // A file left by an earlier update must not block the first rename; it is replaced by the
  // version now being retired.
  scrivi_file(vecchio_file(), "residuo di un aggiornamento precedente");
  auto r = installa();
  ASSERT_TRUE(r.percorso) << r.errore;
  EXPECT_EQ(*r.percorso, eseguibile);
  EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
  EXPECT_EQ(leggi_tutto(vecchio_file()), VECCHIO);
  EXPECT_FALSE(fs::exists(nuovo_file()));
  EXPECT_EQ(progresso.load(), nuovo.size());
#ifndef _WIN32
  // Windows has no execute permission to give.
  EXPECT_NE(fs::status(eseguibile).permissions() & fs::perms::owner_exec, fs::perms::none);
#endif
}

TEST_F(Installazione, DimensioneSconosciutaSenzaControllo) {
  // With 0 there is no size to compare; the signature and the checksum still decide.
  release.dimensione = 0;
  auto r = installa();
  ASSERT_TRUE(r.percorso) << r.errore;
  EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
}

TEST_F(Installazione, DimensioneSconosciutaOltreIlTetto) {
  release.dimensione = 0;
  // This cap takes the place of the missing size: the file of 300000 bytes crosses 100000 and the
  // download stops.
  parametri.limite_senza_dimensione = 100000;
  auto r = installa();
  EXPECT_EQ(r.errore, "Download interrotto: il file supera 100000 byte");
  EXPECT_FALSE(r.percorso);
  eseguibile_intatto();
}

TEST_F(Installazione, PercorsoEseguibileIgnoto) {
  // With no path there is nowhere to put the .new file, so the install ends before it touches the
  // disk.
  parametri.eseguibile = [] { return std::optional<fs::path>(); };
  auto r = installa();
  EXPECT_EQ(r.errore, "Percorso dell'eseguibile non disponibile");
  eseguibile_intatto();
}

TEST_F(Installazione, RichiestaSenzaRispostaOConErrore) {
  // Three ways to get no file: a refused connection, an error status, and a server that stays
  // silent until the deadline. Only the status has a fixed text, since the other reasons come from
  // the network layer.
  release.url_eseguibile = "http://127.0.0.1:" + std::to_string(prova::porta_chiusa()) + "/x";
  auto r = installa();
  EXPECT_EQ(r.errore.rfind("Download non riuscito: ", 0), 0u) << r.errore;
  eseguibile_intatto();

  release.url_eseguibile = srv.base() + "/manca";
  r = installa();
  EXPECT_EQ(r.errore, "Download non riuscito (errore 404)");
  eseguibile_intatto();

  prova::SocketMuto muto;
  parametri.scadenza_download = 200ms;
  release.url_eseguibile = muto.base() + "/x";
  r = installa();
  EXPECT_EQ(r.errore.rfind("Download non riuscito: ", 0), 0u) << r.errore;
  eseguibile_intatto();
}

TEST_F(Installazione, FileNuovoNonCreabile) {
  // A folder under the .new name keeps the file from being created, and its content keeps it from
  // being removed as a simple leftover.
  fs::create_directories(nuovo_file() / "dentro");
  auto r = installa();
  EXPECT_EQ(r.errore.rfind("Non posso scrivere nella cartella dell'app (" +
                               piattaforma::testo_da_percorso(dir.percorso()) + "): ", 0), 0u)
      << r.errore;
  EXPECT_NE(r.errore.find("(os error "), std::string::npos) << r.errore;
  EXPECT_EQ(leggi_tutto(eseguibile), VECCHIO);
  // The folder is not the install's own, and it is still there with its content after the failure.
  EXPECT_TRUE(fs::is_directory(nuovo_file() / "dentro"));
}

TEST_F(Installazione, CorpoInterrottoLasciaIlFileParziale) {
  parametri.scadenza_download = 300ms;
  release.url_eseguibile = srv.base() + "/lento";
  auto r = installa();
  EXPECT_EQ(r.errore.rfind("Download interrotto: ", 0), 0u) << r.errore;
  // Unlike the other failed downloads, a body that breaks off leaves what has arrived; the
  // clean-up at the next start takes it away.
  EXPECT_EQ(leggi_tutto(nuovo_file()), FIRMA);
  EXPECT_EQ(progresso.load(), FIRMA.size());
  EXPECT_EQ(leggi_tutto(eseguibile), VECCHIO);
}

TEST_F(Installazione, DimensioneDiversa) {
  // One byte more than the server sends: the whole body arrives, 300000 bytes, and is still
  // refused against 300001.
  release.dimensione = nuovo.size() + 1;
  auto r = installa();
  EXPECT_EQ(r.errore, "Download incompleto (300000 di 300001 byte)");
  eseguibile_intatto();
}

TEST_F(Installazione, OltreLaDimensionePubblicataSiFerma) {
  release.dimensione = 1000;
  auto r = installa();
  EXPECT_EQ(r.errore.rfind("Download incompleto (", 0), 0u) << r.errore;
  // The first number depends on how the data was cut into blocks, so only the published size is
  // compared.
  EXPECT_NE(r.errore.find(" di 1000 byte)"), std::string::npos) << r.errore;
  // The counter never passes the published size, so a progress display based on it stays within
  // 100%.
  EXPECT_LE(progresso.load(), 1000u);
  eseguibile_intatto();
}

TEST_F(Installazione, FirmaSbagliata) {
#ifdef _WIN32
  // Split because E is a hexadecimal digit and would be taken into the \x7f escape.
  const std::string altro_sistema = std::string("\x7f" "ELF", 4);
  const char* atteso = "Il file scaricato non è un eseguibile Windows";
#else
  const std::string altro_sistema = "MZ";
  const char* atteso = "Il file scaricato non è un eseguibile Linux";
#endif
  std::string guasta = FIRMA + std::string(100, 'x');
  guasta[0] = 'x';
  // Another system's signature, one wrong first byte, a file one byte shorter than the signature,
  // and an empty file. The short ones show that the length is respected before bytes are compared.
  for (const std::string& contenuto : {altro_sistema + std::string(100, 'x'), guasta,
                                       FIRMA.substr(0, FIRMA.size() - 1), std::string()}) {
    contenuti["/eseguibile"] = contenuto;
    // Checksum and size are made to fit the bad content, so nothing but the signature can cause
    // the refusal.
    contenuti["/eseguibile.sha256"] = sha_di(contenuto);
    release.dimensione = contenuto.size();
    auto r = installa();
    EXPECT_EQ(r.errore, atteso);
    eseguibile_intatto();
  }
}

TEST_F(Installazione, Checksum) {
  // A text without any word, or one that is not UTF-8, gives "cannot read"; any other first word
  // is compared and may differ. The 404 page falls in the second group: its first word,
  // "<html><body>404", is taken as the digest and does not match.
  struct Caso {
    std::optional<std::string> testo;  // nothing: the asset answers 404 with an HTML page
    const char* errore;                // null: installed
  } casi[] = {
      {sha_di(nuovo), nullptr},
      {"\r\n  " + maiuscole(sha_di(nuovo)) + "\tvadora-lavori", nullptr},
      {"\xEF\xBB\xBF" + sha_di(nuovo), "Verifica SHA-256 fallita: il file scaricato è diverso da quello pubblicato"},
      {std::nullopt, "Verifica SHA-256 fallita: il file scaricato è diverso da quello pubblicato"},
      {std::string(64, '0'), "Verifica SHA-256 fallita: il file scaricato è diverso da quello pubblicato"},
      {"", "Impossibile leggere il file .sha256 della release"},
      {" \n ", "Impossibile leggere il file .sha256 della release"},
      {"\xff\xfe", "Impossibile leggere il file .sha256 della release"},
  };
  for (const auto& c : casi) {
    // A successful row replaces the executable and leaves a .old file, so both are reset before
    // the next one.
    scrivi_file(eseguibile, VECCHIO);
    fs::remove(vecchio_file());
    if (c.testo) {
      contenuti["/eseguibile.sha256"] = *c.testo;
    } else {
      contenuti.erase("/eseguibile.sha256");
    }
    auto r = installa();
    if (c.errore) {
      EXPECT_EQ(r.errore, c.errore) << c.testo.value_or("<404>");
      eseguibile_intatto();
      // The absence of .old shows that the checksum was judged before the first rename.
      EXPECT_FALSE(fs::exists(vecchio_file()));
    } else {
      EXPECT_TRUE(r.percorso) << r.errore;
      EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
    }
  }
}

TEST_F(Installazione, ReleaseSenzaChecksumNonSiInstalla) {
  // A release may be offered without a checksum but not installed: the missing address ends like
  // an unreadable file.
  release.url_sha256.reset();
  auto r = installa();
  EXPECT_EQ(r.errore, "Impossibile leggere il file .sha256 della release");
  eseguibile_intatto();
}

TEST_F(Installazione, PrimaRinominaFallita) {
  // A folder that cannot be removed stands where the .old file goes.
  fs::create_directories(vecchio_file() / "pieno");
  auto r = installa();
  EXPECT_EQ(r.errore.rfind("Impossibile sostituire l'eseguibile: ", 0), 0u) << r.errore;
  // When the first rename fails the download is thrown away, whereas a failure of the second keeps
  // it.
  eseguibile_intatto();
}

TEST_F(Installazione, SecondaRinominaFallitaRimetteIlVecchio) {
  const fs::path nuovo_p = nuovo_file();
  // Refuses only the move of .new into place. The renames to .old and back use the real function,
  // so the way back is really tried on disk.
  parametri.rinomina = [nuovo_p](const fs::path& da, const fs::path& a) -> piattaforma::Esito {
    if (da == nuovo_p) return piattaforma::Esito::errore("Access is denied. (os error 5)");
    return piattaforma::rinomina_sostituendo(da, a);
  };
  auto r = installa();
  EXPECT_EQ(r.errore, "Impossibile installare la nuova versione: Access is denied. (os error 5)");
  EXPECT_EQ(leggi_tutto(eseguibile), VECCHIO);
  // Its absence shows that the previous version came back by a rename and not by a copy.
  EXPECT_FALSE(fs::exists(vecchio_file()));
  EXPECT_EQ(leggi_tutto(nuovo_file()), nuovo);  // kept
}

TEST_F(Installazione, SecondaRinominaEFallitoAncheIlRitorno) {
  const fs::path nuovo_p = nuovo_file();
  const fs::path vecchio_p = vecchio_file();
  auto rinomina_rotta = [nuovo_p, vecchio_p](const fs::path& da, const fs::path& a) -> piattaforma::Esito {
    // Refuses to move both .new and .old, so the executable can be moved away but cannot be
    // renamed back.
    if (da == nuovo_p || da == vecchio_p) return piattaforma::Esito::errore("Access is denied. (os error 5)");
    return piattaforma::rinomina_sostituendo(da, a);
  };
  // The copy puts the previous version back under the executable's name.
  parametri.rinomina = rinomina_rotta;
  auto r = installa();
  EXPECT_EQ(r.errore, "Impossibile installare la nuova versione: Access is denied. (os error 5)");
  EXPECT_EQ(leggi_tutto(eseguibile), VECCHIO);
  // Still there because the previous version was copied back, which leaves the source in place.
  EXPECT_EQ(leggi_tutto(vecchio_p), VECCHIO);
  ASSERT_TRUE(fs::is_regular_file(eseguibile));

  // When even the copy fails, the message says where the previous version is.
  fs::remove(vecchio_p);
  // Clears what the first attempt left, so that the files found after the second one are its own.
  fs::remove(nuovo_p);
  parametri.copia = [](const fs::path&, const fs::path&) -> piattaforma::Esito {
    return piattaforma::Esito::errore("Disk full (os error 28)");
  };
  r = installa();
  EXPECT_EQ(r.errore, "Impossibile installare la nuova versione: Access is denied. (os error 5). "
                      "La versione precedente è in " + piattaforma::testo_da_percorso(vecchio_p));
  // The worst outcome: nothing is left under the program's name, which is why the message has to
  // give the path of the .old file.
  EXPECT_FALSE(fs::exists(eseguibile));
  EXPECT_EQ(leggi_tutto(vecchio_p), VECCHIO);
}

TEST_F(Installazione, PuliziaAllAvvio) {
  scrivi_file(vecchio_file(), "old");
  scrivi_file(nuovo_file(), "new");
  ag::pulisci_residui_aggiornamento(parametri);
  EXPECT_FALSE(fs::exists(vecchio_file()));
  EXPECT_FALSE(fs::exists(nuovo_file()));
  EXPECT_EQ(leggi_tutto(eseguibile), VECCHIO);
  ag::pulisci_residui_aggiornamento(parametri);  // nothing left: no error either

  // After a failed install the next start removes what is left.
  release.url_eseguibile = srv.base() + "/lento";
  parametri.scadenza_download = 200ms;
  // The short deadline breaks off the slow download, which leaves a partial .new file for the
  // clean-up to find.
  EXPECT_FALSE(installa().percorso);
  EXPECT_TRUE(fs::exists(nuovo_file()));
  ag::pulisci_residui_aggiornamento(parametri);
  EXPECT_FALSE(fs::exists(nuovo_file()));
}

// The running program's own file: renamed to the .old file under the running process, the
// new version at its name. The .old file goes at a later start, once the old process has
// ended; while it still runs (Windows cannot remove a running executable) the clean-up
// leaves it without an error.
TEST_F(Installazione, SulProgrammaInEsecuzione) {
  prova::copia_registra_avvio(eseguibile, true);
  // Read before the install, because afterwards these bytes are found only under the .old name.
  const std::string prima = leggi_tutto(eseguibile);
  ASSERT_TRUE(piattaforma::avvia_processo({piattaforma::testo_da_percorso(eseguibile)}).riuscito());
  // A successful start says only that a process was created; this waits for its sign of life, so
  // the swap surely meets a running program.
  ASSERT_TRUE(prova::attendi_avvio(eseguibile)) << "the program did not start";
  auto r = installa();
  ASSERT_TRUE(r.percorso) << r.errore;
  EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
  EXPECT_EQ(leggi_tutto(vecchio_file()), prima);

  ag::pulisci_residui_aggiornamento(parametri);
  EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
#ifdef _WIN32
  EXPECT_EQ(leggi_tutto(vecchio_file()), prima) << "the old process still runs from it";
#endif
  prova::lascia_andare(eseguibile);
  // A process takes a moment to end after it is let go, so the clean-up is tried again every 10
  // ms, about ten seconds at most. The loop ends as soon as the file is gone.
  for (int i = 0; i < 1000 && fs::exists(vecchio_file()); ++i) {
    std::this_thread::sleep_for(10ms);
    ag::pulisci_residui_aggiornamento(parametri);
  }
  EXPECT_FALSE(fs::exists(vecchio_file()));
  EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
}

// The new version is started by its full path, blanks and all, with no arguments.
TEST(Riavvio, NuovaVersioneSenzaArgomenti) {
  prova::CartellaProva dir;
  // Blanks, a comma and an accented letter would each show a path that is split, badly quoted or
  // converted with the wrong encoding.
  const fs::path exe =
      dir.percorso() / piattaforma::percorso_da_testo("Programmi con spazi, virgole e città") / ag::NOME_ESEGUIBILE;
  prova::copia_registra_avvio(exe);
  ASSERT_TRUE(ag::avvia_nuova_versione(exe).riuscito());
  const auto avvio = prova::attendi_avvio(exe);
  ASSERT_TRUE(avvio) << "the new version did not start";
  ASSERT_FALSE(avvio->empty());
  // The first recorded entry is the number of arguments the program received.
  EXPECT_EQ(avvio->front(), "0") << "arguments given";
#ifdef _WIN32
  // The whole command line is the quoted path.
  ASSERT_EQ(avvio->size(), 2u);
  EXPECT_EQ(avvio->back(), "riga: \"" + piattaforma::testo_da_percorso(exe) + "\"");
#else
  EXPECT_EQ(avvio->size(), 1u);
#endif
}

// An https repository: the downloads and their redirects must stay on https.
class InstallazioneTls : public BaseInstallazione {
 protected:
  InstallazioneTls() : BaseInstallazione(true) {}
  // The order counts: chiaro has to be started before its address is known, and the base class
  // then fills nuovo and the release. The handler above reads nuovo only when asked, so
  // registering it earlier does no harm.
  void SetUp() override {
    chiaro.server().Get("/eseguibile", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(nuovo, "application/octet-stream");
    });
    chiaro.avvia();
    chiaro_base = chiaro.base();
    BaseInstallazione::SetUp();
    parametri.file_ca = prova::certificati_prova().ca;
    release.solo_https = true;
  }
  prova::ServerLocale chiaro;
};

TEST_F(InstallazioneTls, SuHttpsSiInstalla) {
  auto r = installa();
  ASSERT_TRUE(r.percorso) << r.errore;
  EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
}

TEST_F(InstallazioneTls, NessunPassaggioAHttp) {
  release.url_eseguibile = srv.base() + "/verso-http";
  auto r = installa();
  EXPECT_EQ(r.errore.rfind("Download non riuscito: ", 0), 0u) << r.errore;
  eseguibile_intatto();

  // The same rule without a redirect: the http address is refused although the server there would
  // deliver the right file.
  release.url_eseguibile = chiaro_base + "/eseguibile";
  r = installa();
  EXPECT_EQ(r.errore.rfind("Download non riuscito: ", 0), 0u) << r.errore;
  eseguibile_intatto();

  // The checksum may not come over http either.
  release.url_eseguibile = srv.base() + "/eseguibile";
  chiaro.server().Get("/eseguibile.sha256", [this](const httplib::Request&, httplib::Response& res) {
    // The digest is correct, so the refusal can come only from the scheme of its address.
    res.set_content(sha_di(nuovo), "text/plain");
  });
  release.url_sha256 = chiaro_base + "/eseguibile.sha256";
  r = installa();
  EXPECT_EQ(r.errore, "Impossibile leggere il file .sha256 della release");
  eseguibile_intatto();
}

TEST_F(InstallazioneTls, RepositoryHttpSegueIRinvii) {
  // The same redirect as in the test above is followed once the release is not tied to https,
  // which shows that solo_https makes the difference.
  release.solo_https = false;
  release.url_eseguibile = srv.base() + "/verso-http";
  auto r = installa();
  ASSERT_TRUE(r.percorso) << r.errore;
  EXPECT_EQ(leggi_tutto(eseguibile), nuovo);
}

}  // namespace
