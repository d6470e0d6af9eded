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
#include <variant>

#include "piattaforma/esito.h"

namespace piattaforma {

using OraFile = std::filesystem::file_time_type;

// The system's message for an error number (errno, or GetLastError on Windows).
std::string testo_errore_os(int codice);
std::string testo_errore(const std::error_code& ec);

// A path from UTF-8 text and back; the way back replaces what is not valid Unicode
// with U+FFFD.
std::filesystem::path percorso_da_testo(std::string_view utf8);
std::string testo_da_percorso(const std::filesystem::path& p);

#ifdef _WIN32
// UTF-8 text as the Windows API's UTF-16, and back (what is not valid Unicode becomes
// U+FFFD).
std::wstring testo_largo(std::string_view utf8);
std::string testo_da_largo(std::wstring_view w);
#endif

// A path as C libraries (libcurl) take a file name: its bytes on Linux, UTF-8 on Windows
// (where string() would give the ANSI code page and lose what it cannot represent).
std::string percorso_per_c(const std::filesystem::path& p);

// A folder stored as Windows text (job folders) as a path of this system: on Linux every
// "\" becomes "/".
std::filesystem::path percorso_locale(std::string_view testo);

// Last-write time at full resolution, links followed; empty on any error.
std::optional<OraFile> ora_modifica(const std::filesystem::path& p);

// What tells one version of a file from another: which file it is (device and inode, or
// volume and file id), its size and its last-write time. Taken from an open handle where
// a version was just read or written, so that a colleague's version published a moment
// later is never mistaken for ours.
struct IdentitaFile {
  std::uint64_t dispositivo = 0;
  std::uint64_t indice = 0;
  std::uint64_t dimensione = 0;
  OraFile ora{};
  friend bool operator==(const IdentitaFile&, const IdentitaFile&) = default;
};

// The system says that the file or a folder of its path does not exist.
struct FileAssente {
  bool operator==(const FileAssente&) const = default;
};
// Any other reason the file could not be reached: the system's text.
struct ErroreFile {
  std::string testo;
  bool operator==(const ErroreFile&) const = default;
};

using Sonda = std::variant<IdentitaFile, FileAssente, ErroreFile>;
// The file's metadata, links followed, reading none of its content. FileAssente only when
// the system says that the file or a folder of its path does not exist; any other error
// (a link loop, an unreachable share, access denied) is an ErroreFile.
Sonda sonda_file(const std::filesystem::path& p);

// The text of a read of something that is not a regular file (a FIFO, a device).
inline constexpr const char* NON_FILE_REGOLARE = "not a regular file";

struct FileLetto {
  std::string contenuto;
  IdentitaFile identita;  // the version read, from the open handle
};
using Lettura = std::variant<FileLetto, FileAssente, ErroreFile>;
// Reads a whole regular file. FileAssente: the file or a folder of its path does not exist.
// Special files are opened without blocking and refused at once. A file larger than
// `massimo` (by default far above any archive) or one that does not fit in memory is a
// failure with the system's text, never an abort.
inline constexpr std::uint64_t LETTURA_MASSIMA = std::uint64_t{1} << 30;
Lettura leggi_file(const std::filesystem::path& p, std::uint64_t massimo = LETTURA_MASSIMA);

// Creates the folder and its missing ancestors.
Esito crea_cartelle(const std::filesystem::path& p);
Esito copia_sostituendo(const std::filesystem::path& da, const std::filesystem::path& a);
Esito rinomina_sostituendo(const std::filesystem::path& da, const std::filesystem::path& a);
Esito rimuovi_file(const std::filesystem::path& p);
// Adds the execute bits (Linux); nothing to do on Windows.
Esito rendi_eseguibile(const std::filesystem::path& p);

// A temporary file of another writer is abandoned when it is this much older than the file
// just written, by the file server's clock as seen on the files themselves.
inline constexpr std::chrono::minutes TEMPORANEO_ABBANDONATO{10};

// The file that a write to `p` replaces: the final target of a chain of symbolic links,
// else `p` itself.
std::filesystem::path destinazione_finale(const std::filesystem::path& p);

// A fresh temporary name for writing `destinazione`, unique to this writer: beside it,
// named after it, with this host, this process and a random part
// ("lavori.json.pc-studio.4242.3f9a0c7d12e4b8a6.tmp").
std::filesystem::path nome_temporaneo(const std::filesystem::path& destinazione);
// True when `nome` is a name that `nome_temporaneo` gives for `destinazione`, whichever
// writer made it.
bool temporaneo_di(const std::filesystem::path& nome, const std::filesystem::path& destinazione);

// Writes `contenuto` to `destinazione` so that readers only ever see the old or the new
// file. Through a symbolic link the link's final target is replaced and the link stays.
// The temporary file (`nome_temporaneo` of that target) is created exclusively with the
// target's permissions, written, flushed to the disk and renamed over the target; on
// failure it is removed again. Other writers' temporary files are never waited on;
// afterwards, those of the same target that are abandoned are removed, and so is
// `vecchio_temporaneo` (the single shared name of older versions) by the same rule.
// On success `scritto`, when given, receives the identity of the version published.
Esito scrivi_atomico(const std::filesystem::path& destinazione, std::string_view contenuto,
                      IdentitaFile* scritto = nullptr,
                      const std::filesystem::path& vecchio_temporaneo = {});

}  // namespace piattaforma
