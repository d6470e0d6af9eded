// Files, folders and processes of the platform layer, on real temporary folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <variant>
#include <vector>

#include "piattaforma/cartelle.h"
#include "piattaforma/file.h"
#include "piattaforma/processi.h"
#include "support/cartella_prova.h"
#include "support/collegamenti_prova.h"
#include "support/errore_os.h"
#include "support/ora_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;
using namespace piattaforma;

namespace {

// Gives each test a temporary folder of its own, so a test can compare the complete list of names
// and notice any file that an operation left behind.
class Cartella : public ::testing::Test {
 protected:
  // The name may contain a subfolder, as in "condivisa/lavori.json"; the tests create that folder
  // first. The returned path can go straight into the call under test.
  fs::path scrivi(const std::string& nome, const std::string& testo) {
    return prova::scrivi_file(dir_ / nome, testo);
  }
  // The names in the folder, sorted.
  std::vector<std::string> nomi() const {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir_)) n.push_back(e.path().filename().string());
    // The order of directory_iterator is unspecified, so without sorting the comparisons with
    // fixed lists could fail at random. Subfolders count as one name and are not entered.
    std::sort(n.begin(), n.end());
    return n;
  }
  // Must stay declared before dir_, which is initialized from it; members are built in the order
  // of their declaration.
  prova::CartellaProva cartella_;
  const fs::path dir_ = cartella_.percorso();
};

// What a read gave, for the checks: the content, or the error text (empty for the other
// outcomes).
std::string contenuto_di(const Lettura& l) {
  // An empty file also gives an empty string here, so tests that must tell it from a failed read
  // check the held alternative as well.
  const auto* f = std::get_if<FileLetto>(&l);
  return f ? f->contenuto : std::string();
}
std::string errore_di(const Lettura& l) {
  const auto* e = std::get_if<ErroreFile>(&l);
  return e ? e->testo : std::string();
}

// Error texts end in " (os error N)", whether they come from a bare system number or from a
// std::error_code. Other tests in this file compare against that form.
TEST(TestoErrore, MessaggioDelSistemaConNumero) {
#ifdef _WIN32
  // FormatMessageW's text, without its line break.
  const std::string t = testo_errore_os(ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(prova::errore_os(t, "", 2));
  // Longer than the suffix alone, which shows that the system's own words are there too.
  EXPECT_GT(t.size(), std::string(" (os error 2)").size());
  EXPECT_EQ(t.find('\n'), std::string::npos);
  // The skip returns from the test, so on Windows the Linux texts below are not checked.
  GTEST_SKIP() << "error_code texts of the C runtime: Linux only";
#endif
  EXPECT_EQ(testo_errore_os(2), "No such file or directory (os error 2)");
  EXPECT_EQ(testo_errore(std::error_code(21, std::generic_category())),
            "Is a directory (os error 21)");
}

// A missing file and a missing parent folder both count as absent. Every other obstacle has to be
// reported as an error, so that a caller does not take an unreadable file for one that does not
// exist.
TEST_F(Cartella, LetturaDistingueIlFileMancante) {
  EXPECT_TRUE(std::holds_alternative<FileAssente>(leggi_file(dir_ / "manca.json")));
  EXPECT_TRUE(std::holds_alternative<FileAssente>(leggi_file(dir_ / "manca" / "x.json")));

  // The explicit length of 4 keeps the zero byte; built from the literal alone, the string would
  // end after "ab". The read must not stop there either.
  const auto l = leggi_file(scrivi("a.json", std::string("ab\0c", 4)));
  EXPECT_TRUE(std::holds_alternative<FileLetto>(l));
  EXPECT_EQ(contenuto_di(l), std::string("ab\0c", 4));
  // Sizes around the buffer's large-page boundaries read back whole.
  for (const std::size_t n : {std::size_t{4} << 20, (std::size_t{4} << 20) - 1, (std::size_t{9} << 20) + 7}) {
    std::string grande(n, '\0');
    // The k / 4096 term shifts the letters from one 4096-byte block to the next: byte 0 is 'a',
    // byte 4096 is 'v' (28673 % 26 = 21). A block read twice or put in the wrong place therefore
    // shows, unless it moved by a multiple of 26 blocks.
    for (std::size_t k = 0; k < n; ++k) grande[k] = static_cast<char>('a' + (k * 7 + k / 4096) % 26);
    const auto g = leggi_file(scrivi("grande.json", grande));
    EXPECT_TRUE(std::holds_alternative<FileLetto>(g)) << n;
    // Compared inside EXPECT_TRUE so that a failure prints only the size and not megabytes of
    // text.
    EXPECT_TRUE(contenuto_di(g) == grande) << n;
  }

  // A folder where a file is expected, a file where a folder is expected: other errors.
  fs::create_directory(dir_ / "cartella");
  auto d = leggi_file(dir_ / "cartella");
  EXPECT_TRUE(std::holds_alternative<ErroreFile>(d));
  EXPECT_TRUE(prova::errore_os(errore_di(d), "Is a directory (os error 21)", 5));
  // Here a regular file stands in the middle of the path. Linux reports that differently from a
  // missing name, and the read must keep the difference.
  d = leggi_file(dir_ / "a.json" / "x");
#ifdef _WIN32
  // Windows says the path is not found.
  EXPECT_TRUE(std::holds_alternative<FileAssente>(d));
#else
  EXPECT_TRUE(std::holds_alternative<ErroreFile>(d));
  EXPECT_EQ(errore_di(d), "Not a directory (os error 20)");
#endif
}

TEST_F(Cartella, ScritturaAtomicaSostituisceIlFile) {
  const fs::path dest = scrivi("dati.json", "vecchio");
  EXPECT_EQ(scrivi_atomico(dest, "nuovo"), piattaforma::Esito{});
  EXPECT_EQ(prova::leggi_tutto(dest), "nuovo");
  // The target does not exist yet and the text is empty; the save must still create the file.
  EXPECT_EQ(scrivi_atomico(dir_ / "nuovo.json", ""), piattaforma::Esito{});
  EXPECT_TRUE(fs::exists(dir_ / "nuovo.json"));
  EXPECT_EQ(nomi(), (std::vector<std::string>{"dati.json", "nuovo.json"}));  // no leftovers
}

TEST_F(Cartella, NomeTemporaneoDelloScrittore) {
  const fs::path dest = dir_ / "lavori.json";
  const fs::path a = nome_temporaneo(dest), b = nome_temporaneo(dest);
  // Two names for the same target in the same process must differ, or two saves running at once
  // would write into one temporary file.
  EXPECT_NE(a, b);
  // The temporary file sits beside its target, since a rename replaces a file in one step only
  // within the same file system.
  EXPECT_EQ(a.parent_path(), dir_);
  const std::string n = a.filename().string();
  EXPECT_EQ(n.rfind("lavori.json.", 0), 0u) << n;
  EXPECT_NE(n.find("." + std::to_string(::getpid()) + "."), std::string::npos) << n;
  EXPECT_TRUE(temporaneo_di(a, dest));
  EXPECT_TRUE(temporaneo_di(b, dest));
  // The accepted form is the target's name, a non-empty part that may itself contain dots, a
  // decimal number, sixteen lowercase hexadecimal digits and "tmp". The rejected rows each break
  // one of these: an empty part, "x7" as the number, capital digits, fifteen digits, another
  // target.
  const struct {
    const char* nome;
    bool suo;
  } casi[] = {
      {"lavori.json.altro-pc.77.0123456789abcdef.tmp", true},
      {"lavori.json.pc.studio.local.77.0123456789abcdef.tmp", true},
      {"lavori.json.tmp", false},  // the old shared name: its own rule
      {"lavori.json.bak", false},
      {"lavori.json.appunti.tmp", false},
      {"lavori.json..77.0123456789abcdef.tmp", false},
      {"lavori.json.pc.x7.0123456789abcdef.tmp", false},
      {"lavori.json.pc.77.0123456789ABCDEF.tmp", false},
      {"lavori.json.pc.77.0123456789abcde.tmp", false},
      {"altro.json.pc.77.0123456789abcdef.tmp", false},
  };
  for (const auto& c : casi) EXPECT_EQ(temporaneo_di(dir_ / c.nome, dest), c.suo) << c.nome;
}

// Runs the same save twice over leftovers of other writers: first while they are fresh and must
// survive, then after their times are set back, when the old ones must go.
TEST_F(Cartella, TemporaneiAltruiNonFermanoIlSalvataggio) {
  const fs::path dest = scrivi("dati.json", "vecchio");
  const fs::path vecchio = scrivi("dati.json.tmp", "a metà");  // shared name of older versions
  const fs::path altrui = scrivi("dati.json.altro-pc.12.00000000000000ff.tmp", "a metà");
  // The last argument names the old shared temporary file. It does not follow the current naming
  // pattern, so the caller has to pass it for the cleanup to consider it.
  EXPECT_EQ(scrivi_atomico(dest, "nuovo", nullptr, vecchio), piattaforma::Esito{});
  EXPECT_EQ(prova::leggi_tutto(dest), "nuovo");
  EXPECT_EQ(prova::leggi_tutto(vecchio), "a metà");  // someone else's, maybe still writing: left alone
  EXPECT_EQ(prova::leggi_tutto(altrui), "a metà");

  // Abandoned is older than ten minutes; files of other names are never touched.
  const fs::path giovane = scrivi("dati.json.altro-pc.13.00000000000000fe.tmp", "");
  const fs::path estraneo = scrivi("dati.json.appunti.tmp", "");
  const auto ora = fs::file_time_type::clock::now();
  // Eleven and nine minutes lie on either side of the ten-minute limit. The five-hour-old file is
  // well past it and may survive only because of its name.
  fs::last_write_time(vecchio, ora - std::chrono::minutes(11));
  fs::last_write_time(altrui, ora - std::chrono::minutes(11));
  fs::last_write_time(giovane, ora - std::chrono::minutes(9));
  fs::last_write_time(estraneo, ora - std::chrono::hours(5));
  EXPECT_EQ(scrivi_atomico(dest, "ancora", nullptr, vecchio), piattaforma::Esito{});
  EXPECT_EQ(prova::leggi_tutto(dest), "ancora");
  EXPECT_EQ(nomi(), (std::vector<std::string>{"dati.json", "dati.json.altro-pc.13.00000000000000fe.tmp",
                                              "dati.json.appunti.tmp"}));
}

// Four writers save 25 times each to one target while a reader keeps loading it. A reader may see
// an old or a new version, but never a mixture or a short file.
TEST_F(Cartella, ScrittoriConcorrentiPubblicanoSoloVersioniIntere) {
  // A stale file under the old shared name, as every writer finds it.
  const fs::path dest = dir_ / "lavori.json";
  const fs::path vecchio = scrivi("lavori.json.tmp", "rotto");
  fs::last_write_time(vecchio, fs::file_time_type::clock::now() - std::chrono::minutes(20));
  constexpr int kScrittori = 4, kVolte = 25;
  constexpr std::size_t kDimensione = 256 * 1024;
  // Atomic because the threads change them while others run; the EXPECT lines read them after
  // every thread has been joined.
  std::atomic<int> falliti{0}, rotti{0};
  std::atomic<bool> fine{false};
  std::thread lettore([&] {
    while (!fine) {
#ifdef _WIN32
      // There an open file cannot be renamed over: a reader that never lets go would block
      // every save. Readers there hold the file for a moment, as scanners and colleagues do.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
#endif
      const auto l = leggi_file(dest);
      const auto* letto = std::get_if<FileLetto>(&l);
      // Until the first save is published there is no file, so a read without content is passed
      // over and not counted as broken.
      if (!letto) continue;
      // Each version is one letter repeated over the whole size.
      if (letto->contenuto.size() != kDimensione ||
          letto->contenuto.find_first_not_of(letto->contenuto[0]) != std::string::npos) {
        // The size is tested first, so contenuto[0] is looked at only when the content has the
        // full length.
        ++rotti;
      }
    }
  });
  std::vector<std::thread> scrittori;
  for (int w = 0; w < kScrittori; ++w) {
    scrittori.emplace_back([&, w] {
      for (int k = 0; k < kVolte; ++k) {
        // Each writer has five letters of its own, 'a' to 'e' for writer 0 and 'p' to 't' for
        // writer 3, and its consecutive saves differ. A mixture of two versions from different
        // writers therefore contains two letters.
        const std::string testo(kDimensione, static_cast<char>('a' + w * 5 + k % 5));
        const Esito e = scrivi_atomico(dest, testo, nullptr, vecchio);
        // The counter rises at every failure, but only the first one prints its text, so a general
        // fault does not flood the output.
        if (e.fallito() && falliti++ == 0) ADD_FAILURE() << e;
      }
    });
  }
  for (auto& t : scrittori) t.join();
  // Set only after the writers are joined, so the reader runs through all the saves. Its own join
  // must follow before the variables it captured by reference go away.
  fine = true;
  lettore.join();
  EXPECT_EQ(falliti, 0);
  EXPECT_EQ(rotti, 0);
  // The stale shared file is gone although four writers may have tried to remove it at once, and
  // none of the 100 saves left its temporary file.
  EXPECT_EQ(nomi(), (std::vector<std::string>{"lavori.json"}));
}

// The identity handed back by a save, the one from a probe and the one from a full read must agree
// for the same version. That lets a program tell its own save from somebody else's.
TEST_F(Cartella, IdentitaDellaVersioneDallHandle) {
  const fs::path dest = dir_ / "dati.json";
  IdentitaFile scritta;
  ASSERT_EQ(scrivi_atomico(dest, "nostro", &scritta), piattaforma::Esito{});
  Sonda s = sonda_file(dest);
  ASSERT_TRUE(std::holds_alternative<IdentitaFile>(s));
  EXPECT_EQ(std::get<IdentitaFile>(s), scritta);
  EXPECT_EQ(std::get<IdentitaFile>(s).dimensione, 6u);
  EXPECT_EQ(std::get<IdentitaFile>(s).ora, *ora_modifica(dest));
  auto l = leggi_file(dest);
  ASSERT_TRUE(std::holds_alternative<FileLetto>(l));
  EXPECT_EQ(std::get<FileLetto>(l).identita, scritta);

  // A colleague's version of the same size and the same time is still another version.
  ASSERT_EQ(scrivi_atomico(dest, "altrui"), piattaforma::Esito{});
  // "nostro" and "altrui" are both six bytes long. With the time made equal too, size and time can
  // no longer tell the versions apart, so the inequality below must come from something else in
  // the identity.
  prova::imposta_ora(dest, scritta.ora);
  s = sonda_file(dest);
  ASSERT_TRUE(std::holds_alternative<IdentitaFile>(s));
  EXPECT_EQ(std::get<IdentitaFile>(s).ora, scritta.ora);
  EXPECT_NE(std::get<IdentitaFile>(s), scritta);
}

TEST_F(Cartella, SoloNonTrovatoVuolDireSparito) {
  SALTA_SENZA_COLLEGAMENTI();
  EXPECT_EQ(sonda_file(dir_ / "manca"), Sonda(FileAssente{}));
  EXPECT_EQ(sonda_file(dir_ / "manca" / "x"), Sonda(FileAssente{}));
  // The link points to itself, so following it can never reach a file. The name does exist, which
  // is why this must not be reported as absent.
  fs::create_symlink("anello", dir_ / "anello");
  scrivi("file", "");
  const struct {
    fs::path p;
    const char* errore;
  } casi[] = {
      {dir_ / "anello", "Too many levels of symbolic links (os error 40)"},
      {dir_ / "file" / "x", "Not a directory (os error 20)"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(sonda_file(c.p), Sonda(ErroreFile{c.errore})) << c.p;
    // Never replaced: a write to it fails and the link stays.
    EXPECT_TRUE(scrivi_atomico(c.p, "x").fallito()) << c.p;
  }
  // The failed save must not have put a regular file in the place of the link.
  EXPECT_TRUE(fs::is_symlink(dir_ / "anello"));
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. The read has
// to refuse such paths by their type before it waits or fills memory.
TEST_F(Cartella, FileSpecialiRifiutatiSubito) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and /dev: Linux only";
#else
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& p : {fifo, fs::path("/dev/zero"), fs::path("/dev/null")}) {
    const auto l = leggi_file(p);
    EXPECT_TRUE(std::holds_alternative<ErroreFile>(l)) << p;
    EXPECT_EQ(errore_di(l), NON_FILE_REGOLARE) << p;
    EXPECT_TRUE(contenuto_di(l).empty());
  }
  // A limit of the caller's own.
  const fs::path p = scrivi("a", "12345");
  // The limit is inclusive: five bytes pass with a limit of 5 and fail with 4.
  EXPECT_EQ(contenuto_di(leggi_file(p, 5)), "12345");
  EXPECT_EQ(errore_di(leggi_file(p, 4)), "File too large (os error 27)");
#endif
}

// A rename onto a link would replace the link itself and leave the shared file old. The save must
// follow the chain lavori.json, intermedio.json, condivisa/lavori.json and replace only the last.
TEST_F(Cartella, ScritturaAttraversoIlCollegamento) {
  SALTA_SENZA_COLLEGAMENTI();
  fs::create_directories(dir_ / "condivisa");
  const fs::path vero = scrivi("condivisa/lavori.json", "vecchio");
  // A relative target is resolved from the folder of the link, not from the current one. The
  // second link is absolute, so the chain covers both kinds.
  fs::create_symlink("condivisa/lavori.json", dir_ / "intermedio.json");
  fs::create_symlink(dir_ / "intermedio.json", dir_ / "lavori.json");
  EXPECT_EQ(destinazione_finale(dir_ / "lavori.json"), vero);
  EXPECT_EQ(destinazione_finale(vero), vero);
  EXPECT_EQ(scrivi_atomico(dir_ / "lavori.json", "nuovo"), piattaforma::Esito{});
  EXPECT_TRUE(fs::is_symlink(dir_ / "lavori.json"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "intermedio.json"));
  EXPECT_EQ(prova::leggi_tutto(vero), "nuovo");
  EXPECT_EQ(nomi(), (std::vector<std::string>{"condivisa", "intermedio.json", "lavori.json"}));
  EXPECT_EQ(fs::directory_iterator(dir_ / "condivisa")->path(), vero);

  // A link whose target is not there yet: the target is created, the link stays.
  fs::create_symlink("condivisa/nuovo.json", dir_ / "nuovo.json");
  EXPECT_EQ(scrivi_atomico(dir_ / "nuovo.json", "primo"), piattaforma::Esito{});
  EXPECT_TRUE(fs::is_symlink(dir_ / "nuovo.json"));
  EXPECT_EQ(prova::leggi_tutto(dir_ / "condivisa" / "nuovo.json"), "primo");
}

// An atomic save puts a new file in the place of the old one, so the old permissions are lost
// unless they are carried over.
TEST_F(Cartella, ScritturaTieneIPermessi) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX permission bits: Linux only";
#endif
  const fs::path dest = scrivi("dati.json", "vecchio");
  // 0664 lets the group write, which a common umask of 022 would remove from a newly created file;
  // 0600 is narrower than the usual default. Neither would come out right by chance.
  for (const auto modo : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
    fs::permissions(dest, modo);
    ASSERT_EQ(scrivi_atomico(dest, "nuovo"), piattaforma::Esito{});
    EXPECT_EQ(fs::status(dest).permissions(), modo);
  }
}

// Whether the failure comes at the final rename or already when the temporary file is created, the
// caller gets the system's error and the folder holds nothing new.
TEST_F(Cartella, ScritturaFallitaLasciaIlDestinoEPulisce) {
  // The target is a folder: the rename fails, the temporary file goes away.
  fs::create_directories(dir_ / "dest" / "dentro");
  auto e = scrivi_atomico(dir_ / "dest", "x");
  ASSERT_TRUE(e.fallito());
  EXPECT_TRUE(prova::errore_os(e, "Is a directory (os error 21)", 5));
  EXPECT_EQ(nomi(), (std::vector<std::string>{"dest"}));
  // The inner folder shows that the target was not emptied or replaced on the way to the error.
  EXPECT_TRUE(fs::is_directory(dir_ / "dest" / "dentro"));

  // Missing folder, and a folder that is a file.
  e = scrivi_atomico(dir_ / "no" / "d.json", "x");
  EXPECT_TRUE(prova::errore_os(e, "No such file or directory (os error 2)", 3));
  scrivi("file", "");
  e = scrivi_atomico(dir_ / "file" / "d.json", "x");
  EXPECT_TRUE(prova::errore_os(e, "Not a directory (os error 20)", 3));
}

TEST_F(Cartella, OperazioniSuFile) {
  const fs::path a = scrivi("a", "A");
  const fs::path b = scrivi("b", "B");
  // A copy keeps its source, which the rename a few lines below still needs.
  EXPECT_EQ(copia_sostituendo(a, b), piattaforma::Esito{});
  EXPECT_EQ(prova::leggi_tutto(b), "A");
  EXPECT_TRUE(copia_sostituendo(dir_ / "manca", b).fallito());
  EXPECT_EQ(rinomina_sostituendo(a, b), piattaforma::Esito{});
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(rimuovi_file(b), piattaforma::Esito{});
  // Removing a file that is already gone is an error, not a silent success; a caller that does not
  // mind must say so itself.
  EXPECT_TRUE(prova::errore_os(rimuovi_file(b), "No such file or directory (os error 2)", 2));

  // All three levels are missing and are created in one call.
  EXPECT_EQ(crea_cartelle(dir_ / "x" / "y" / "z"), piattaforma::Esito{});
  EXPECT_TRUE(fs::is_directory(dir_ / "x" / "y" / "z"));
  scrivi("f", "");
  EXPECT_TRUE(crea_cartelle(dir_ / "f" / "g").fallito());

  const fs::path eseg = scrivi("prog", "#!/bin/sh\n");
  EXPECT_EQ(rendi_eseguibile(eseg), piattaforma::Esito{});
#ifndef _WIN32
  EXPECT_NE(fs::status(eseg).permissions() & fs::perms::owner_exec, fs::perms::none);
#endif
}

TEST_F(Cartella, OraDiModificaAPienaRisoluzione) {
  EXPECT_EQ(ora_modifica(dir_ / "manca"), std::nullopt);
  const fs::path p = scrivi("a", "x");
  // The odd nanoseconds make it very unlikely that the time falls on a whole second or
  // millisecond, so a result rounded to either would differ.
  auto t = fs::file_time_type::clock::now() - std::chrono::nanoseconds(123456789);
#ifdef _WIN32
  // The full resolution there is 100 ns.
  t = std::chrono::floor<std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>>(t);
#endif
  prova::imposta_ora(p, t);
  EXPECT_EQ(ora_modifica(p), std::optional<OraFile>(t));
}

TEST(Percorsi, TestoNonValidoDiventaSostituto) {
#ifdef _WIN32
  // A lone surrogate, the UTF-16 counterpart of an invalid byte.
  EXPECT_EQ(testo_da_percorso(fs::path(std::wstring(L"C:\\ab") + wchar_t(0xD800) + L"c")), "C:\\ab\uFFFD" "c");
  EXPECT_EQ(testo_da_percorso(percorso_da_testo("C:\\città\\è")), "C:\\città\\è");
  EXPECT_EQ(percorso_da_testo("città").native(), L"citt\u00E0");
  return;
#endif
  // The literal is split because a hexadecimal escape takes every hexadecimal digit that follows,
  // and "\xffc" would be read as one escape.
  EXPECT_EQ(testo_da_percorso(fs::path("/tmp/ab\xff" "c")), "/tmp/ab\uFFFD" "c");
  EXPECT_EQ(testo_da_percorso(percorso_da_testo("/tmp/città")), "/tmp/città");
}

#ifndef _WIN32
// Environment variables belong to the whole process, so a changed value would reach the tests that
// run later. This fixture puts back what it found.
class Ambiente : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
      const char* x = std::getenv(v);
      // Copies the text, because the pointer from getenv may stop being valid once the variable is
      // set again. An unset variable is kept as nullopt, distinct from one set to an empty string.
      salvate_.emplace_back(v, x ? std::optional<std::string>(x) : std::nullopt);
    }
  }
  // Runs even after a failed assertion in the test, so the old values come back in that case too.
  void TearDown() override {
    for (auto& [k, v] : salvate_) {
      if (v) {
        setenv(k.c_str(), v->c_str(), 1);
      } else {
        unsetenv(k.c_str());
      }
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> salvate_;
};

TEST_F(Ambiente, CartelleNoteXdgOppureCasa) {
  // The first round has one variable unset and one relative, and both fall back to folders under
  // HOME. The second sets absolute paths, which are used as they are.
  setenv("HOME", "/casa/utente", 1);
  unsetenv("XDG_CONFIG_HOME");
  setenv("XDG_CACHE_HOME", "relativa", 1);  // not absolute: ignored
  EXPECT_EQ(cartella_dati_roaming(), std::optional<fs::path>("/casa/utente/.config"));
  EXPECT_EQ(cartella_dati_locali(), std::optional<fs::path>("/casa/utente/.cache"));
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  setenv("XDG_CACHE_HOME", "/cache", 1);
  EXPECT_EQ(cartella_dati_roaming(), std::optional<fs::path>("/cfg"));
  EXPECT_EQ(cartella_dati_locali(), std::optional<fs::path>("/cache"));
}
#endif

TEST_F(Cartella, ProcessoConArgomentiSenzaShell) {
#ifdef _WIN32
  GTEST_SKIP() << "starts cp from PATH; the Windows quoting is checked by the explorer and update tests";
#endif
  // A name that a shell would split and expand arrives whole.
  const fs::path da = scrivi("a b;$(x) 'c'", "contenuto");
  const fs::path a = dir_ / "copia";
  // Success means only that the program was started; the copy may not be finished when the call
  // returns.
  ASSERT_EQ(avvia_processo({"cp", da.string(), a.string()}), piattaforma::Esito{});
  // Waits for the content and not just for the file, which cp creates before filling it. The limit
  // is 2000 pauses of 5 ms, about ten seconds.
  for (int i = 0; i < 2000 && prova::leggi_tutto(a) != "contenuto"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(prova::leggi_tutto(a), "contenuto");

  // A program that cannot be started must be reported by this call, since nothing later would tell
  // the caller. An empty argument list is an error as well.
  EXPECT_EQ(avvia_processo({"programma-che-non-esiste-xyz"}),
            Esito::errore("No such file or directory (os error 2)"));
  EXPECT_TRUE(avvia_processo({}).fallito());
}

#ifdef _WIN32
TEST(Processo, GestoreFileDallaCartellaDiWindows) {
  // Never looked up in PATH or the current folder, where a planted explorer.exe could sit.
  const fs::path g = percorso_da_testo(gestore_file());
  EXPECT_TRUE(g.is_absolute()) << gestore_file();
  EXPECT_EQ(g.filename(), fs::path(L"explorer.exe"));
  // The lookup must accept a full path here, not only a bare name.
  EXPECT_TRUE(programma_trovato(gestore_file()));
}
#endif

TEST_F(Cartella, ProgrammaTrovatoNelPath) {
#ifdef _WIN32
  GTEST_SKIP() << "PATH with ':' and execute bits: Linux only";
#else
  // Two folders, so that "secondo" is found only if the search goes on after the first one.
  const fs::path a = dir_ / "a", b = dir_ / "b";
  fs::create_directories(a);
  // A folder usually carries execute bits as well, so the bits alone would wrongly make "cartella"
  // a program.
  fs::create_directories(b / "cartella");
  scrivi("a/eseguibile", "#!/bin/sh\n");
  fs::permissions(a / "eseguibile", fs::perms::owner_all);
  scrivi("a/testo", "x");
  fs::permissions(a / "testo", fs::perms::owner_read | fs::perms::owner_write);
  scrivi("b/secondo", "#!/bin/sh\n");
  fs::permissions(b / "secondo", fs::perms::owner_all);
  // Kept as a copy before PATH is replaced for the whole process; empty if PATH was not set.
  std::optional<std::string> prima;
  if (const char* p = std::getenv("PATH")) prima = p;
  ::setenv("PATH", (a.string() + ":" + b.string()).c_str(), 1);
  struct Caso {
    const char* nome;
    bool trovato;
  };
  for (const Caso& c : {Caso{"eseguibile", true}, Caso{"secondo", true}, Caso{"testo", false},
                        Caso{"cartella", false}, Caso{"manca", false}, Caso{"", false},
                        Caso{"a/eseguibile", false}}) {
    // EXPECT lets the loop go on after a failure, where ASSERT would leave the test before PATH is
    // restored. The row "a/eseguibile" shows that a name with a slash is not searched for in the
    // PATH folders.
    EXPECT_EQ(programma_trovato(c.nome), c.trovato) << c.nome;
  }
  if (prima) ::setenv("PATH", prima->c_str(), 1);
  else ::unsetenv("PATH");
#endif
}

TEST(Processo, PercorsoEseguibile) {
  const auto p = percorso_eseguibile();
  // Ends the test here if there is no path, since the next lines dereference it.
  ASSERT_TRUE(p.has_value());
  EXPECT_TRUE(p->is_absolute());
  EXPECT_TRUE(fs::is_regular_file(*p));
}

}  // namespace
