#pragma once
// What the install asks of the operating system, in one seam.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace aggiornamenti::sistema {

using Errore = std::optional<std::string>;

struct EsitoPercorso {
  std::optional<std::filesystem::path> percorso;
  std::string errore;
};
EsitoPercorso percorso_eseguibile();

Errore rinomina_sostituendo(const std::filesystem::path& da, const std::filesystem::path& a);
Errore rimuovi_file(const std::filesystem::path& p);
Errore copia_sostituendo(const std::filesystem::path& da, const std::filesystem::path& a);
Errore rendi_eseguibile(const std::filesystem::path& p);
// Without a shell, without arguments, not waited for.
Errore avvia_programma(const std::filesystem::path& programma);

// A file written from the start, flushed through to the device before it is closed.
class FileInScrittura {
 public:
  FileInScrittura() = default;
  ~FileInScrittura();
  FileInScrittura(const FileInScrittura&) = delete;
  FileInScrittura& operator=(const FileInScrittura&) = delete;

  // Creates the file, emptying one that exists.
  Errore crea(const std::filesystem::path& p);
  // Writes all of it; an interrupted write is repeated.
  Errore scrivi(const char* dati, std::size_t n);
  Errore sincronizza();
  void chiudi();

 private:
#ifdef _WIN32
  void* h_ = nullptr;
#else
  int fd_ = -1;
#endif
};

std::string testo_percorso(const std::filesystem::path& p);

}  // namespace aggiornamenti::sistema
