// Three writers save to one file through the program's save path while they are killed
// with SIGKILL at random moments. After every kill the file must hold, byte for byte, a
// version that some writer began to save, and no acknowledged save may be lost: the file's
// version must not be older than any save acknowledged before the file was read (last
// writer wins). ML_UCCISIONI sets the number of kills for a longer campaign by hand.
#include <gtest/gtest.h>

#ifdef _WIN32
TEST(ScrittoriUccisi, SoloSuLinux) {
  GTEST_SKIP() << "writers started with posix_spawn and killed with SIGKILL: Linux only";
}
#else

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cartelle_note.h"
#include "model/file_dati.h"
#include "model/impostazioni.h"
#include "piattaforma/file.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Versione = std::pair<unsigned long, unsigned long>;  // writer, save number
constexpr Versione INIZIALE{0, 0};
constexpr long MAI = std::numeric_limits<long>::max();

std::optional<Versione> versione_da_nome(const std::string& t) {
  unsigned long chi = 0, n = 0;
  char resto = 0;
  if (std::sscanf(t.c_str(), "%lu %lu%c", &chi, &n, &resto) != 2) return std::nullopt;
  return Versione{chi, n};
}

std::string nome_di(Versione v) { return std::to_string(v.first) + " " + std::to_string(v.second); }

// The log as written so far, each complete line one event with its position.
struct Registro {
  std::map<Versione, long> inizio, conferma;
  std::map<unsigned long, long> uccisione;
  std::map<unsigned long, Versione> ultima_conferma;  // per writer

  explicit Registro(const fs::path& p) {
    const auto l = piattaforma::leggi_file(p);
    const auto* letto = std::get_if<piattaforma::FileLetto>(&l);
    std::istringstream in(letto ? letto->contenuto : std::string());
    std::string riga;
    long pos = 0;
    // A line still being appended has no newline yet and is left for the next read.
    while (std::getline(in, riga) && !in.eof()) {
      char tipo = 0;
      unsigned long chi = 0, n = 0;
      if (std::sscanf(riga.c_str(), "%c %lu %lu", &tipo, &chi, &n) < 2) continue;
      if (tipo == 's') inizio[{chi, n}] = pos;
      if (tipo == 'a') {
        conferma[{chi, n}] = pos;
        ultima_conferma[chi] = {chi, n};
      }
      if (tipo == 'k') uccisione[chi] = pos;
      ++pos;
    }
  }
  static long trova(const std::map<Versione, long>& m, Versione v) {
    const auto it = m.find(v);
    return it == m.end() ? MAI : it->second;
  }
};

struct Esito {
  int uccisioni = 0, controlli = 0, confermati = 0, illeggibili = 0, strappati = 0,
      non_pubblicati = 0, persi = 0, scrittori_falliti = 0;
  std::vector<std::string> dettagli;
};

class ScrittoriUccisi : public CartelleNoteProva {
 protected:
  // The writer's arguments before its id and the log.
  std::vector<std::string> argomenti_;
  fs::path bersaglio_;
  std::function<std::optional<Versione>(const std::string&)> versione_;
  std::function<std::string(Versione)> atteso_;

  fs::path registro() const { return dir_ / "registro.txt"; }

  pid_t avvia(unsigned long chi) {
    std::vector<std::string> a = {ML_SCRITTORE};
    a.insert(a.end(), argomenti_.begin(), argomenti_.end());
    a.push_back(std::to_string(chi));
    a.push_back(registro().string());
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
  }

  void annota_uccisione(unsigned long chi) {
    const std::string riga = "k " + std::to_string(chi) + "\n";
    const int fd = ::open(registro().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, riga.data(), riga.size()), static_cast<ssize_t>(riga.size()));
    ::close(fd);
  }

  void controlla(Esito& e) {
    const Registro prima(registro());
    const auto l = piattaforma::leggi_file(bersaglio_);
    const Registro dopo(registro());
    ++e.controlli;
    const auto* letto = std::get_if<piattaforma::FileLetto>(&l);
    if (!letto) {
      const auto* errore = std::get_if<piattaforma::ErroreFile>(&l);
      ++e.illeggibili;
      e.dettagli.push_back("illeggibile: " + (errore ? errore->testo : std::string()));
      return;
    }
    const auto v = versione_(letto->contenuto);
    if (!v || letto->contenuto != atteso_(*v)) {
      ++e.strappati;
      e.dettagli.push_back("file strappato o estraneo, " + std::to_string(letto->contenuto.size()) + " byte");
      return;
    }
    if (*v != INIZIALE && Registro::trova(dopo.inizio, *v) == MAI) {
      ++e.non_pubblicati;
      e.dettagli.push_back("versione mai iniziata: " + nome_di(*v));
    }
    // The moment by which the file's version was surely in place: its acknowledgement or
    // its writer's death.
    long fine = *v == INIZIALE ? -1 : Registro::trova(dopo.conferma, *v);
    if (const auto k = dopo.uccisione.find(v->first); k != dopo.uccisione.end()) fine = std::min(fine, k->second);
    for (const auto& [chi, c] : prima.ultima_conferma) {
      if (c == *v) continue;
      // A save that began after our version was in place, and was acknowledged before the
      // read, renamed over it: seeing our version means that save was lost.
      if (fine < Registro::trova(prima.inizio, c)) {
        ++e.persi;
        e.dettagli.push_back("salvataggio confermato " + nome_di(c) + " perso sotto " + nome_di(*v));
      }
    }
  }

  Esito campagna() {
    prova::scrivi_file(registro(), "");
    int uccisioni = 100;
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(45);
    if (const char* u = std::getenv("ML_UCCISIONI")) {
      uccisioni = std::atoi(u);
      limite = std::chrono::steady_clock::time_point::max();
    }
    std::mt19937 caso(std::random_device{}());
    Esito e;
    std::map<unsigned long, pid_t> vivi;
    unsigned long prossimo = 1;
    auto completa = [&] {
      while (vivi.size() < 3) {
        const pid_t p = avvia(prossimo);
        if (p < 0) {
          ++e.scrittori_falliti;
          return;
        }
        vivi[prossimo++] = p;
      }
    };
    // A writer that ended on its own failed a save or a load.
    auto raccogli = [&] {
      for (auto it = vivi.begin(); it != vivi.end();) {
        int stato = 0;
        if (::waitpid(it->second, &stato, WNOHANG) == it->second) {
          ++e.scrittori_falliti;
          e.dettagli.push_back("scrittore " + std::to_string(it->first) + " uscito da solo, stato " +
                               std::to_string(stato));
          it = vivi.erase(it);
        } else {
          ++it;
        }
      }
    };
    completa();
    while (e.uccisioni < uccisioni && std::chrono::steady_clock::now() < limite && e.scrittori_falliti == 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(caso() % 30000));
      raccogli();
      if (vivi.empty()) break;
      auto it = vivi.begin();
      std::advance(it, static_cast<long>(caso() % vivi.size()));
      ::kill(it->second, SIGKILL);
      int stato = 0;
      ::waitpid(it->second, &stato, 0);
      annota_uccisione(it->first);
      vivi.erase(it);
      ++e.uccisioni;
      controlla(e);
      completa();
    }
    for (const auto& [chi, pid] : vivi) {
      ::kill(pid, SIGKILL);
      int stato = 0;
      ::waitpid(pid, &stato, 0);
      annota_uccisione(chi);
    }
    controlla(e);
    e.confermati = static_cast<int>(Registro(registro()).conferma.size());
    std::printf("%d uccisioni, %d controlli, %d salvataggi confermati, %d file strappati, "
                "%d salvataggi confermati persi\n",
                e.uccisioni, e.controlli, e.confermati, e.strappati + e.illeggibili, e.persi);
    return e;
  }

  static void verifica(const Esito& e) {
    EXPECT_GT(e.uccisioni, 0);
    EXPECT_GT(e.confermati, 0);  // the writers did save
    EXPECT_EQ(e.scrittori_falliti, 0);
    EXPECT_EQ(e.illeggibili, 0);
    EXPECT_EQ(e.strappati, 0);
    EXPECT_EQ(e.non_pubblicati, 0);
    EXPECT_EQ(e.persi, 0);
    for (std::size_t k = 0; k < e.dettagli.size() && k < 10; ++k) ADD_FAILURE() << e.dettagli[k];
  }

  // What is left beside the file: only temporary files of killed writers.
  void solo_temporanei_di_uccisi(const Esito& e) {
    int temporanei = 0;
    for (const auto& f : fs::directory_iterator(bersaglio_.parent_path())) {
      if (f.path() == bersaglio_) continue;
      EXPECT_TRUE(piattaforma::temporaneo_di(f.path(), bersaglio_)) << f.path();
      ++temporanei;
    }
    EXPECT_LE(temporanei, e.uccisioni + 3);
  }
};

TEST_F(ScrittoriUccisi, FileDati) {
  bersaglio_ = dir_ / "condivisa" / "lavori.json";
  // Big enough that kills land inside the writes too.
  model::Archivio base;
  for (std::uint64_t id = 1; id <= 1500; ++id) {
    model::Lavoro l;
    l.id = id;
    l.numero = "2024-" + std::to_string(id);
    l.nome = id == 1 ? nome_di(INIZIALE) : "Ristrutturazione «Villa Erica» " + std::to_string(id);
    l.cliente = "Famiglia Bernasconi";
    l.indirizzo = "Via San Gottardo " + std::to_string(id) + ", 6500 Bellinzona";
    l.note = "Sopralluogo il 12.03.\nPreventivo accettato";
    l.lat = 46.0 + static_cast<double>(id) / 10000.0;
    l.lon = 8.9;
    base.lavori.push_back(l);
  }
  model::normalizza_archivio(base);
  ASSERT_EQ(model::salva_archivio(bersaglio_, base), piattaforma::Esito{});
  argomenti_ = {"dati", bersaglio_.string()};
  versione_ = [](const std::string& t) -> std::optional<Versione> {
    auto r = model::leggi_archivio(t);
    if (!json::value(r) || json::value(r)->lavori.empty()) return std::nullopt;
    return versione_da_nome(json::value(r)->lavori.front().nome);
  };
  atteso_ = [base](Versione v) {
    model::Archivio a = base;
    a.lavori.front().nome = nome_di(v);
    return model::scrivi_archivio(a);
  };
  const Esito e = campagna();
  verifica(e);
  solo_temporanei_di_uccisi(e);
}

TEST_F(ScrittoriUccisi, Impostazioni) {
  bersaglio_ = cartella_config() / "impostazioni.json";
  model::Impostazioni base = model::impostazioni_predefinite();
  base.titolo = nome_di(INIZIALE);
  ASSERT_EQ(model::salva_impostazioni(base), piattaforma::Esito{});
  argomenti_ = {"impostazioni", (dir_ / "roaming").string(), (dir_ / "locali").string()};
  versione_ = [](const std::string& t) -> std::optional<Versione> {
    auto r = model::leggi_impostazioni(t);
    if (!json::value(r)) return std::nullopt;
    return versione_da_nome(json::value(r)->titolo);
  };
  atteso_ = [base](Versione v) {
    model::Impostazioni i = base;
    i.titolo = nome_di(v);
    return model::scrivi_impostazioni(i);
  };
  const Esito e = campagna();
  verifica(e);
  // Every version read back whole, so the broken-file copy never had a reason to appear.
  solo_temporanei_di_uccisi(e);
}

}  // namespace

#endif
