#pragma once
// Files and folders, the same on every system: error texts, file times, reading,
// copying, renaming, removing, and the atomic write. Every failure is a text of the
// form "<message> (os error N)", built in one place.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace piattaforma {

using OraFile = std::filesystem::file_time_type;

// Empty on success, otherwise the error's text.
using Errore = std::optional<std::string>;

// The system's message for an error number (errno, or GetLastError on Windows).
std::string testo_errore_os(int codice);
std::string testo_errore(const std::error_code& ec);

// A path from UTF-8 text and back; the way back replaces what is not valid Unicode
// with U+FFFD.
std::filesystem::path percorso_da_testo(std::string_view utf8);
std::string testo_da_percorso(const std::filesystem::path& p);

// A path as C libraries (libcurl) take a file name: its bytes on Linux, UTF-8 on Windows
// (where string() would give the ANSI code page and lose what it cannot represent).
std::string percorso_per_c(const std::filesystem::path& p);

// A folder stored as Windows text (job folders) as a path of this system: on Linux every
// "\" becomes "/".
std::filesystem::path percorso_locale(std::string_view testo);

// Last-write time at full resolution, links followed; empty on any error.
std::optional<OraFile> ora_modifica(const std::filesystem::path& p);

struct Lettura {
  enum Esito { Letto, NonTrovato, Fallito } esito = Fallito;
  std::string contenuto;  // Letto
  std::string errore;     // Fallito
};
// Reads a whole file. NonTrovato: the file or a folder of its path does not exist.
// A file larger than LETTURA_MASSIMA (far above any archive) or one that does not fit
// in memory is a failure with the system's text, never an abort.
inline constexpr std::uint64_t LETTURA_MASSIMA = std::uint64_t{1} << 30;
Lettura leggi_file(const std::filesystem::path& p);

// Creates the folder and its missing ancestors.
Errore crea_cartelle(const std::filesystem::path& p);
Errore copia_sostituendo(const std::filesystem::path& da, const std::filesystem::path& a);
Errore rinomina_sostituendo(const std::filesystem::path& da, const std::filesystem::path& a);
Errore rimuovi_file(const std::filesystem::path& p);
// Adds the execute bits (Linux); nothing to do on Windows.
Errore rendi_eseguibile(const std::filesystem::path& p);

// Writes `contenuto` to `destinazione` so that readers only ever see the old or the new
// file: the temporary file is created exclusively, written, flushed to the disk and
// renamed over the target. A temporary file older than `scaduto` is a leftover and is
// removed first; a younger one means someone else is writing, and the write fails. On
// failure the temporary file this call created is removed again.
Errore scrivi_atomico(const std::filesystem::path& destinazione,
                      const std::filesystem::path& temporaneo, std::string_view contenuto,
                      std::chrono::seconds scaduto = std::chrono::seconds(30));

}  // namespace piattaforma
