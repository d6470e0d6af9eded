#pragma once
// The part of the application state that the data-file and settings functions work on.
// The application state derives from it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "model/archivio.h"
#include "model/impostazioni.h"
#include "piattaforma/file.h"

namespace model {

using OraFile = std::filesystem::file_time_type;

// The modal message of the main window; with a missing folder the dialog offers to
// create and open it.
struct DialogoMessaggio {
  std::string testo;
  std::optional<std::string> cartella_mancante;
};

struct StatoDati {
  Impostazioni impostazioni;
  Archivio archivio;
  // The data file's version right after the last successful load or save: its time with
  // the file's identity and size, taken from the handle that read or wrote it. Absent
  // when there was no file.
  std::optional<piattaforma::IdentitaFile> mtime_dati;
  std::optional<DialogoMessaggio> messaggio;
  // The current data file exists but its last load failed: until a load succeeds, no
  // save may replace it with the archive in memory.
  bool file_dati_non_caricato = false;
  // Grows with every load and every change of the archive, so that what is derived from
  // it (the sorted job list) knows when to be rebuilt. Only the functions of file_dati.h
  // move it; code that changes the archive any other way must move it too.
  std::uint64_t revisione_archivio = 0;
};

}  // namespace model
