// Reading and writing the data file with 10,000 and 100,000 jobs. Prints
// "name: value unit" lines; leaves lavori_10000.json and lavori_100000.json in the given
// folder for the comparison with Python.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "model/archivio.h"
#include "model/file_dati.h"
#include "piattaforma/file.h"
#include "testo/utf8.h"

namespace fs = std::filesystem;
using Orologio = std::chrono::steady_clock;

namespace {

// Builds n jobs from a constant seed. The texts mix accents, quotes, symbols and an emoji, so both
// the UTF-8 check and the JSON escaping have real work to do.
model::Archivio genera(std::size_t n) {
  static const char* nomi[] = {"Casa unifamiliare Rossi", "Ristrutturazione «Villa Erica»",
                               "Scuola elementare Giubiasco", "Pâtisserie Müller & Söhne",
                               "Palazzo \"Le Torri\"", "Capannone artigianale", "Chalet Val Bedretto",
                               "Negozio d'angolo — vetrine", "Asilo nido ☀ Arcobaleno"};
  static const char* clienti[] = {"Famiglia Bernasconi", "Comune di Bellinzona", "Società Immobiliare SA",
                                  "Jürg Käser", "Ente turistico Ticino", "Città di Locarno"};
  static const char* vie[] = {"Via San Gottardo", "Viale Stazione", "Piazza Collegiata",
                              "Strada Cantonale", "Via Franscini", "Contrada di Sassello"};
  static const char* luoghi[] = {"6500 Bellinzona", "6600 Locarno", "6900 Lugano", "6512 Giubiasco",
                                 "6710 Biasca", "6780 Airolo"};
  static const char* simboli[] = {"★", "⌂", "A1", "♦", "✚", "🏠"};
  std::mt19937_64 rng(42);
  // Takes the array by reference, which keeps its size for sizeof; a plain pointer would give a
  // wrong count.
  auto scegli = [&](auto& v) { return v[rng() % (sizeof(v) / sizeof(v[0]))]; };
  std::uniform_real_distribution<double> lat(45.8, 46.7), lon(8.4, 9.3);

  model::Archivio a;
  a.categorie = model::categorie_predefinite();
  a.categorie.push_back({4, "Sospeso ⏸", {200, 120, 0}, "⏸"});
  a.lavori.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    model::Lavoro l;
    l.id = i + 1;
    // For i = 1026 this gives 2000 + 1 and 26, so "2001-26". The pair repeats every 1000 jobs, so
    // only the id is unique.
    l.numero = std::to_string(2000 + i % 25) + "-" + std::to_string(i % 1000);
    l.nome = scegli(nomi);
    l.cliente = scegli(clienti);
    l.indirizzo = std::string(scegli(vie)) + " " + std::to_string(1 + i % 120) + ", " + scegli(luoghi);
    // The same year as in numero, then a backslash that JSON must escape; names with quotes add
    // more of that.
    l.cartella = std::to_string(2000 + i % 25) + "\\" + l.numero + " " + l.nome;
    l.categoria = 1 + i % 4;
    // The optional fields come at intervals of 5, 7, 3 and 2, so jobs differ in which ones they
    // carry: i = 0 has all four, i = 1 none, and the pattern repeats after 210 jobs.
    if (i % 5 == 0) l.colore = model::Colore{static_cast<std::uint8_t>(i % 256), 46, 200};
    if (i % 7 == 0) l.simbolo = scegli(simboli);
    if (i % 3 == 0) l.immagine = "\\\\nas\\foto\\" + l.numero + ".jpg";
    if (i % 2 == 0) l.note = "Sopralluogo il 12.03.\nPreventivo n° " + std::to_string(i) + " «accettato»\tok";
    l.lat = lat(rng);
    l.lon = lon(rng);
    a.lavori.push_back(std::move(l));
  }
  return a;
}

// Returns the fastest run rather than the median, as other activity on the machine can only add
// time. With volte at 0 it would return the starting 1e300.
template <typename F>
double migliore_ms(int volte, F f) {
  double m = 1e300;
  for (int k = 0; k < volte; ++k) {
    const auto t0 = Orologio::now();
    f();
    m = std::min(m, std::chrono::duration<double, std::milli>(Orologio::now() - t0).count());
  }
  return m;
}

// Times the whole way from file to usable archive: read, UTF-8 check, parse, normalise. Any
// failure aborts, so a read that stops early cannot pass for a fast one.
double lettura_ms(const fs::path& p, int volte) {
  return migliore_ms(volte, [&] {
    const auto l = piattaforma::leggi_file(p);
    // get_if yields null when the result holds something other than a read file.
    const auto* letto = std::get_if<piattaforma::FileLetto>(&l);
    if (!letto || !testo::utf8_valido(letto->contenuto)) std::abort();
    auto r = model::leggi_archivio(letto->contenuto);
    if (!json::value(r)) std::abort();
    model::normalizza_archivio(*json::value(r));
  });
}

// The same bytes written plainly to a file and flushed to the disk.
void scrivi_semplice(const fs::path& p, const std::string& testo) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) std::abort();
  std::size_t fatto = 0;
  // write may accept fewer bytes than asked, so the loop goes on from the first byte not yet
  // written.
  while (fatto < testo.size()) {
    const ssize_t n = ::write(fd, testo.data() + fatto, testo.size() - fatto);
    if (n <= 0) std::abort();
    fatto += static_cast<std::size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path();
  for (std::size_t n : {std::size_t{10000}, std::size_t{100000}}) {
    const model::Archivio a = genera(n);
    const fs::path p = dir / ("lavori_" + std::to_string(n) + ".json");
    // The save comes first because lettura_ms reads this very file.
    if (model::salva_archivio(p, a).fallito()) return 1;
    std::printf("read_%zu_ms: %.2f ms\n", n, lettura_ms(p, n == 10000 ? 15 : 5));
    if (n == 100000) {
      // The text alone, the larger part of a save.
      std::size_t byte = 0;
      // Adding up the sizes makes use of every text produced, so the optimiser has no ground to
      // drop the work; a total of zero would mean nothing was written.
      const double testo = migliore_ms(5, [&] { byte += model::scrivi_archivio(a).size(); });
      if (byte == 0) std::abort();
      std::printf("serialise_100000_ms: %.2f ms\n", testo);
    }
    if (n == 10000) {
      // A full save, which includes producing the text; the two timings below start from text
      // already made.
      const double atomico = migliore_ms(15, [&] {
        if (model::salva_archivio(p, a).fallito()) std::abort();
      });
      // The cost of the atomic form alone: the same bytes, through the temporary file
      // and the rename, against a plain write of them; both flushed to the disk.
      const std::string testo = model::scrivi_archivio(a);
      // The plain write goes to a file of its own, leaving the data file as saved.
      const fs::path semplice = dir / "semplice.json";
      const double solo_atomico = migliore_ms(15, [&] {
        if (piattaforma::scrivi_atomico(p, testo).fallito()) std::abort();
      });
      const double piano = migliore_ms(15, [&] { scrivi_semplice(semplice, testo); });
      std::printf("write_10000_ms: %.2f ms\n", atomico);
      // Above 1 is the extra cost of the atomic way: 6 ms against 4 ms would print 1.50.
      std::printf("write_atomic_ratio: %.2f x\n", solo_atomico / piano);
    }
  }
  return 0;
}
