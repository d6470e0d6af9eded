// Loading, saving and watching the data file, with its failure messages.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "cartelle_note.h"
#include "model/file_dati.h"
#include "support/collegamenti_prova.h"
#include "support/errore_os.h"
#include "support/ora_file.h"

namespace fs = std::filesystem;
using namespace model;

namespace {

const char* kDueLavori =
    "{\"categorie\":[[1,\"A\"]],\"lavori\":[{\"id\":1,\"nome\":\"uno\"},{\"id\":2,\"nome\":\"due\"}]}";

class FileDati : public CartelleNoteProva {
 protected:
  void SetUp() override {
    CartelleNoteProva::SetUp();
    dati_ = dir_ / "lavori.json";
    s_.impostazioni.file_dati = dati_.string();
  }
  // Moves the file's time so that a change is seen whatever the clock's resolution.
  void tocca(const fs::path& p, int secondi) {
    fs::last_write_time(p, fs::last_write_time(p) + std::chrono::seconds(secondi));
  }
  std::vector<std::string> nomi() const {
    std::vector<std::string> n;
    for (const auto& l : s_.archivio.lavori) n.push_back(l.nome);
    return n;
  }
  static void aggiungi(Archivio& a, const char* nome) {
    Lavoro l;
    l.id = prossimo_id(a.lavori);
    l.nome = nome;
    a.lavori.push_back(l);
  }
  fs::path dati_;
  StatoDati s_;
};

TEST(PercorsoTemporaneo, EstensioneSostituita) {
  EXPECT_EQ(percorso_temporaneo("/d/lavori.json"), fs::path("/d/lavori.json.tmp"));
  EXPECT_EQ(percorso_temporaneo("/d/dati.dat"), fs::path("/d/dati.json.tmp"));
  EXPECT_EQ(percorso_temporaneo("/d/dati"), fs::path("/d/dati.json.tmp"));
  EXPECT_EQ(percorso_temporaneo("dati.tar.gz"), fs::path("dati.tar.json.tmp"));
  EXPECT_EQ(percorso_temporaneo("/d/.dati"), fs::path("/d/.dati.json.tmp"));
}

TEST_F(FileDati, PrimoAvvioSenzaFileEPrimoSalvataggio) {
  s_.impostazioni.file_dati = (dir_ / "nuova" / "cartella" / "lavori.json").string();
  carica_archivio(s_);
  EXPECT_EQ(s_.archivio.categorie.size(), 3u);
  EXPECT_TRUE(s_.archivio.lavori.empty());
  EXPECT_FALSE(s_.messaggio.has_value());
  EXPECT_FALSE(s_.mtime_dati.has_value());

  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "primo"); }));
  const fs::path p = s_.impostazioni.file_dati;
  EXPECT_EQ(s_.mtime_dati, identita_dati(p));
  auto r = leggi_archivio(prova::leggi_tutto(p));
  ASSERT_TRUE(json::value(r));
  ASSERT_EQ(json::value(r)->lavori.size(), 1u);
  EXPECT_EQ(json::value(r)->lavori[0].id, 1u);
  EXPECT_FALSE(fs::exists(percorso_temporaneo(p)));
}

TEST_F(FileDati, MessaggiDiCaricamento) {
  struct Caso {
    std::string contenuto;
    std::string messaggio;
  };
  const Caso casi[] = {
      {"", "File dati non valido: EOF while parsing a value at line 1 column 0"},
      {"\xEF\xBB\xBF{}", "File dati non valido: expected value at line 1 column 1"},
      {"{\"lavori\":[{\"lat\":null}]}",
       "File dati non valido: invalid type: null, expected f64 at line 1 column 22"},
      {"{\"lavori\":[{\"nome\":\"\xff\"}]}",
       "Impossibile leggere " + dati_.string() + ": stream did not contain valid UTF-8"},
  };
  for (const auto& c : casi) {
    StatoDati s;
    s.impostazioni.file_dati = dati_.string();
    prova::scrivi_file(dati_, c.contenuto);
    carica_archivio(s);
    ASSERT_TRUE(s.messaggio.has_value());
    EXPECT_EQ(s.messaggio->testo, c.messaggio);
    EXPECT_FALSE(s.messaggio->cartella_mancante.has_value());
    // The first load failed: no jobs, but the default categories.
    EXPECT_EQ(s.archivio.categorie.size(), 3u);
    EXPECT_TRUE(s.archivio.lavori.empty());
    EXPECT_FALSE(s.mtime_dati.has_value());
  }

  // A file far larger than any archive (sparse here: no disk space taken) is a read
  // error, not an attempt to hold it all in memory.
  prova::scrivi_file(dati_, "{}");
#ifdef _WIN32
  // Wine makes no sparse file of a terabyte: just over the limit.
  fs::resize_file(dati_, (std::uintmax_t{1} << 30) + 1);
#else
  fs::resize_file(dati_, std::uintmax_t{1} << 40);
#endif
  carica_archivio(s_);
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_EQ(s_.messaggio->testo.rfind("Impossibile leggere " + dati_.string() + ": ", 0), 0u);
  EXPECT_TRUE(prova::errore_os(s_.messaggio->testo,
                               "Impossibile leggere " + dati_.string() + ": File too large (os error 27)", 223));

  fs::remove(dati_);
  fs::create_directory(dati_);
  carica_archivio(s_);
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_TRUE(prova::errore_os(s_.messaggio->testo,
                               "Impossibile leggere " + dati_.string() + ": Is a directory (os error 21)", 5));
}

TEST_F(FileDati, CaricamentoFallitoLasciaLArchivio) {
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  ASSERT_EQ(nomi(), (std::vector<std::string>{"uno", "due"}));
  const auto t = s_.mtime_dati;
  prova::scrivi_file(dati_, "{");
  tocca(dati_, 5);
  ricarica_se_cambiato(s_);
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_EQ(s_.messaggio->testo, "File dati non valido: EOF while parsing an object at line 1 column 1");
  EXPECT_EQ(nomi(), (std::vector<std::string>{"uno", "due"}));
  EXPECT_EQ(s_.mtime_dati, t);
}

TEST_F(FileDati, RicaricaQuandoUnCollegaSalva) {
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  EXPECT_FALSE(file_dati_cambiato(s_));
  ricarica_se_cambiato(s_);  // nothing changed
  prova::scrivi_file(dati_, "{\"lavori\":[{\"id\":7,\"nome\":\"altro\"}]}");
  tocca(dati_, 5);
  EXPECT_TRUE(file_dati_cambiato(s_));
  ricarica_se_cambiato(s_);
  EXPECT_EQ(nomi(), (std::vector<std::string>{"altro"}));  // replaced, not merged
  EXPECT_EQ(s_.mtime_dati, identita_dati(dati_));
  EXPECT_FALSE(s_.messaggio.has_value());
}

TEST_F(FileDati, RevisioneContaOgniCaricamentoEOgniModifica) {
  // What is derived from the archive is rebuilt only when this number moves: each load,
  // whatever its outcome, and each change, written or not, must move it.
  auto mossa = [&](const std::function<void()>& f) {
    const auto prima = s_.revisione_archivio;
    f();
    return s_.revisione_archivio != prima;
  };
  EXPECT_TRUE(mossa([&] { carica_archivio(s_); }));  // no file yet
  prova::scrivi_file(dati_, kDueLavori);
  EXPECT_TRUE(mossa([&] { carica_archivio(s_); }));
  EXPECT_FALSE(mossa([&] { ricarica_se_cambiato(s_); }));  // nothing changed
  prova::scrivi_file(dati_, "{\"lavori\":[{\"id\":7,\"nome\":\"altro\"}]}");
  tocca(dati_, 5);
  EXPECT_TRUE(mossa([&] { ricarica_se_cambiato(s_); }));
  EXPECT_TRUE(mossa([&] { EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "mio"); })); }));
  prova::scrivi_file(dati_, "{");
  tocca(dati_, 10);
  EXPECT_TRUE(mossa([&] { ricarica_se_cambiato(s_); }));  // failed: defaults may come in
  // Refused to overwrite the unreadable file, but the change is in memory.
  EXPECT_TRUE(mossa([&] { EXPECT_FALSE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "tenuto"); })); }));
  EXPECT_EQ(nomi().back(), "tenuto");
  EXPECT_TRUE(mossa([&] { apri_file_dati(s_, (dir_ / "altro.json").string()); }));
}

TEST_F(FileDati, SalvataggioRicaricaPrimaDiApplicare) {
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  prova::scrivi_file(dati_, "{\"categorie\":[[1,\"A\"]],\"lavori\":[{\"id\":5,\"nome\":\"collega\"}]}");
  tocca(dati_, 5);
  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "mio"); }));
  EXPECT_EQ(nomi(), (std::vector<std::string>{"collega", "mio"}));
  EXPECT_EQ(s_.archivio.lavori[1].id, 6u);
  auto r = leggi_archivio(prova::leggi_tutto(dati_));
  ASSERT_TRUE(json::value(r));
  EXPECT_EQ(json::value(r)->lavori.size(), 2u);
}

TEST_F(FileDati, FileSparitoVieneRicreatoDaTuttoLArchivio) {
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  fs::remove(dati_);
  ricarica_se_cambiato(s_);  // the watch keeps the jobs shown
  EXPECT_EQ(nomi(), (std::vector<std::string>{"uno", "due"}));
  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "tre"); }));
  auto r = leggi_archivio(prova::leggi_tutto(dati_));
  ASSERT_TRUE(json::value(r));
  EXPECT_EQ(json::value(r)->lavori.size(), 3u);
}

TEST_F(FileDati, FileIllegibileNonVieneMaiSovrascritto) {
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  prova::scrivi_file(dati_, "{\"lavori\": [ rotto");
  tocca(dati_, 5);
  EXPECT_FALSE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "tre"); }));
  EXPECT_EQ(prova::leggi_tutto(dati_), "{\"lavori\": [ rotto");
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_EQ(s_.messaggio->testo,
            std::string("File dati non valido: expected value at line 1 column 14\n") +
                TESTO_MODIFICA_NON_SALVATA);
  // The change stays in memory.
  EXPECT_EQ(nomi(), (std::vector<std::string>{"uno", "due", "tre"}));
  // Even with the stored time matching the broken file, the next save checks again.
  s_.mtime_dati = identita_dati(dati_);
  EXPECT_FALSE(salva_con_ricarica(s_, [](Archivio&) {}));
  EXPECT_EQ(prova::leggi_tutto(dati_), "{\"lavori\": [ rotto");
  // Once the file is readable again, saving works.
  prova::scrivi_file(dati_, kDueLavori);
  tocca(dati_, 10);
  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "quattro"); }));
  EXPECT_EQ(nomi(), (std::vector<std::string>{"uno", "due", "quattro"}));
}

TEST_F(FileDati, ApriFileIllegibilePoiSalva) {
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  const fs::path altro = prova::scrivi_file(dir_ / "altro.json", "non json");
  prova::imposta_ora(altro, s_.mtime_dati->ora);  // same time as the old file
  apri_file_dati(s_, altro.string());
  EXPECT_EQ(s_.impostazioni.file_dati, altro.string());
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_FALSE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "x"); }));
  EXPECT_EQ(prova::leggi_tutto(altro), "non json");
  // Moving the data onto that same file would overwrite it as well.
  sposta_file_dati(s_, altro.string());
  EXPECT_EQ(prova::leggi_tutto(altro), "non json");
}

TEST_F(FileDati, SpostaIDati) {
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  const std::string vecchio = prova::leggi_tutto(dati_);
  const fs::path nuovo = dir_ / "nuova" / "dati";
  sposta_file_dati(s_, nuovo.string());
  EXPECT_EQ(s_.impostazioni.file_dati, nuovo.string());
  EXPECT_EQ(s_.mtime_dati, identita_dati(nuovo));
  EXPECT_EQ(prova::leggi_tutto(dati_), vecchio);
  auto r = leggi_archivio(prova::leggi_tutto(nuovo));
  ASSERT_TRUE(json::value(r));
  EXPECT_EQ(json::value(r)->lavori.size(), 2u);

  // A failed move: message, and the time of what is there (none).
  prova::scrivi_file(dir_ / "file", "");
  sposta_file_dati(s_, (dir_ / "file" / "dati.json").string());
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_FALSE(s_.mtime_dati.has_value());
}

TEST_F(FileDati, FallimentiDelSalvataggio) {
  carica_archivio(s_);
  prova::scrivi_file(dir_ / "file", "");
  // Parent folder that cannot be created: its error alone.
  auto e = salva_archivio(dir_ / "file" / "sotto" / "lavori.json", s_.archivio);
  ASSERT_TRUE(e.fallito());
  EXPECT_EQ(e.messaggio().rfind("Salvataggio fallito", 0), std::string::npos) << e;
  EXPECT_NE(e.messaggio().find("(os error "), std::string::npos);

  // The target is a folder.
  fs::create_directories(dir_ / "cartella.json" / "x");
  e = salva_archivio(dir_ / "cartella.json", s_.archivio);
  ASSERT_TRUE(e.fallito());
  EXPECT_EQ(e.messaggio().rfind("Salvataggio fallito: ", 0), 0u) << e;
  EXPECT_TRUE(prova::errore_os(e, "Salvataggio fallito: Is a directory (os error 21)", 5));

  // Another writer's temporary file, under the shared name of older versions, neither
  // blocks the save nor is taken away from it while it may still be written.
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  prova::scrivi_file(percorso_temporaneo(dati_), "{\"meta");
  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "x"); }));
  EXPECT_FALSE(s_.messaggio.has_value());
  EXPECT_EQ(json::value(leggi_archivio(prova::leggi_tutto(dati_)))->lavori.size(), 3u);
  EXPECT_EQ(prova::leggi_tutto(percorso_temporaneo(dati_)), "{\"meta");

  // A leftover from a crash long ago is cleared away by the next save.
  fs::last_write_time(percorso_temporaneo(dati_),
                      fs::file_time_type::clock::now() - std::chrono::minutes(11));
  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio&) {}));
  EXPECT_FALSE(fs::exists(percorso_temporaneo(dati_)));
}

TEST_F(FileDati, VersioneDiUnCollegaConLaStessaOra) {
  // A colleague publishes within the same tick of the file server's clock: same time,
  // same size, another file. It is still their version, reloaded before our save.
  const std::string mio = "{\"categorie\":[[1,\"A\"]],\"lavori\":[{\"id\":1,\"nome\":\"mio\"}]}";
  const std::string suo = "{\"categorie\":[[1,\"A\"]],\"lavori\":[{\"id\":1,\"nome\":\"suo\"}]}";
  prova::scrivi_file(dati_, mio);
  carica_archivio(s_);
  const auto ora = s_.mtime_dati->ora;
  const fs::path collega = prova::scrivi_file(dir_ / "collega.json", suo);
  fs::rename(collega, dati_);
  prova::imposta_ora(dati_, ora);
  EXPECT_TRUE(file_dati_cambiato(s_));
  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "nuovo"); }));
  EXPECT_EQ(nomi(), (std::vector<std::string>{"suo", "nuovo"}));

  // After our save the version kept is the one we wrote.
  EXPECT_EQ(s_.mtime_dati, identita_dati(dati_));
  EXPECT_FALSE(ricarica_se_cambiato(s_));
}

TEST_F(FileDati, FileDatiCollegamentoRestaCollegamento) {
  SALTA_SENZA_COLLEGAMENTI();
  const fs::path vero = prova::scrivi_file(dir_ / "condivisa" / "lavori.json", kDueLavori);
  const fs::path link = dir_ / "link.json";
  fs::create_symlink(vero, link);
  s_.impostazioni.file_dati = link.string();
  carica_archivio(s_);
  EXPECT_TRUE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "tre"); }));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(json::value(leggi_archivio(prova::leggi_tutto(vero)))->lavori.size(), 3u);
  EXPECT_FALSE(file_dati_cambiato(s_));
}

TEST_F(FileDati, FileDatiCheNonSiPuoSondareNonVieneMaiSovrascritto) {
  SALTA_SENZA_COLLEGAMENTI();
  prova::scrivi_file(dati_, kDueLavori);
  carica_archivio(s_);
  // The data file becomes a link loop (a share remapped badly).
  fs::remove(dati_);
  fs::create_symlink(dati_.filename(), dati_);
  EXPECT_FALSE(ricarica_se_cambiato(s_));  // the jobs stay shown
  EXPECT_EQ(nomi(), (std::vector<std::string>{"uno", "due"}));
  EXPECT_FALSE(salva_con_ricarica(s_, [](Archivio& a) { aggiungi(a, "tre"); }));
  EXPECT_TRUE(fs::is_symlink(dati_));
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_EQ(s_.messaggio->testo, "Impossibile leggere " + dati_.string() +
                                     ": Too many levels of symbolic links (os error 40)\n" +
                                     TESTO_MODIFICA_NON_SALVATA);
  EXPECT_EQ(nomi(), (std::vector<std::string>{"uno", "due", "tre"}));  // kept in memory

  // The start with such a file says so and writes nothing either.
  StatoDati s;
  s.impostazioni.file_dati = dati_.string();
  carica_archivio(s);
  ASSERT_TRUE(s.messaggio.has_value());
  EXPECT_EQ(s.messaggio->testo, "Impossibile leggere " + dati_.string() +
                                    ": Too many levels of symbolic links (os error 40)");
  EXPECT_FALSE(salva_con_ricarica(s, [](Archivio& a) { aggiungi(a, "x"); }));
  EXPECT_TRUE(fs::is_symlink(dati_));
}

TEST_F(FileDati, FileDatiSpecialeNonBlocca) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev: Linux only";
#else
  ASSERT_EQ(::mkfifo(dati_.c_str(), 0600), 0);
  carica_archivio(s_);
  ASSERT_TRUE(s_.messaggio.has_value());
  EXPECT_EQ(s_.messaggio->testo, "Impossibile leggere " + dati_.string() + ": not a regular file");
  s_.impostazioni.file_dati = "/dev/zero";
  carica_archivio(s_);
  EXPECT_EQ(s_.messaggio->testo, "Impossibile leggere /dev/zero: not a regular file");
#endif
}

TEST_F(FileDati, RinominaSuFileEsistente) {
  const fs::path p = dir_ / "dati.dat";
  prova::scrivi_file(p, "vecchio");
  Archivio a;
  ASSERT_EQ(salva_archivio(p, a), piattaforma::Esito{});
  EXPECT_EQ(prova::leggi_tutto(p), "{\n  \"categorie\": [],\n  \"lavori\": []\n}");
  EXPECT_FALSE(fs::exists(dir_ / "dati.json.tmp"));
}

}  // namespace
