// A writer for the crash test: saves changes through the program's own save path, over
// and over, until it is killed. Before each save it appends "s <id> <n>" to the log, after
// an acknowledged save "a <id> <n>"; each line is one write to a file opened for appending,
// so the log holds the real order of those moments.
//
//   prova_scrittore dati <data file> <id> <log>
//   prova_scrittore impostazioni <roaming folder> <local folder> <id> <log>
//
// In the data file the job with id 1 is named "<id> <n>"; in the settings the title.
// A failed save ends the writer with its text on standard error and exit status 2.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "model/file_dati.h"
#include "model/impostazioni.h"
#include "piattaforma/cartelle.h"

namespace {

int registro = -1;

void annota(char tipo, const std::string& chi, unsigned long n) {
  const std::string riga = std::string(1, tipo) + " " + chi + " " + std::to_string(n) + "\n";
  if (::write(registro, riga.data(), riga.size()) != static_cast<ssize_t>(riga.size())) std::_Exit(3);
}

[[noreturn]] void fallito(const std::string& testo) {
  std::fprintf(stderr, "scrittore: %s\n", testo.c_str());
  std::_Exit(2);
}

// A short random pause, so that the writers' saves interleave in many ways.
void pausa(std::mt19937& caso) {
  const long us = static_cast<long>(caso() % 1500);
  const timespec t{0, us * 1000};
  ::nanosleep(&t, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string modo = argc > 1 ? argv[1] : "";
  const int attesi = modo == "dati" ? 5 : modo == "impostazioni" ? 6 : 0;
  if (attesi == 0 || argc != attesi) {
    std::fprintf(stderr, "uso: prova_scrittore dati FILE ID LOG | impostazioni ROAMING LOCALI ID LOG\n");
    return 1;
  }
  const std::string chi = argv[argc - 2];
  registro = ::open(argv[argc - 1], O_WRONLY | O_APPEND | O_CLOEXEC);
  if (registro < 0) fallito("log non aperto");
  std::mt19937 caso(static_cast<unsigned>(std::random_device{}()));

  if (modo == "dati") {
    model::StatoDati s;
    s.impostazioni.file_dati = argv[2];
    model::carica_archivio(s);
    if (s.messaggio) fallito(s.messaggio->testo);
    for (unsigned long n = 1;; ++n) {
      annota('s', chi, n);
      const std::string nome = chi + " " + std::to_string(n);
      const bool salvato = model::salva_con_ricarica(s, [&](model::Archivio& a) {
        for (auto& l : a.lavori) {
          if (l.id == 1) l.nome = nome;
        }
      });
      if (!salvato) fallito(s.messaggio ? s.messaggio->testo : "salvataggio non riuscito");
      annota('a', chi, n);
      pausa(caso);
    }
  }

  piattaforma::sostituisci_cartelle_note(std::filesystem::path(argv[2]), std::filesystem::path(argv[3]));
  model::Impostazioni i = model::carica_impostazioni();
  for (unsigned long n = 1;; ++n) {
    annota('s', chi, n);
    i.titolo = chi + " " + std::to_string(n);
    if (auto e = model::salva_impostazioni(i); e.fallito()) fallito(e.messaggio());
    annota('a', chi, n);
    pausa(caso);
  }
}
