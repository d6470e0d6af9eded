#pragma once
// The data file: load, atomic save, modification-time watch, the reload before every
// save, and the switch to another data file. Everything runs on the UI thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/stato_dati.h"
#include "piattaforma/file.h"

namespace model {

// Appended to the load's own message when a change was not saved because the data
// file is there but cannot be read.
inline constexpr const char* TESTO_MODIFICA_NON_SALVATA =
    "La modifica non è stata salvata per non sovrascrivere il file dati illeggibile; "
    "resta in memoria.";

// The one temporary name that older versions wrote every file through: its extension
// replaced by "json.tmp" ("lavori.json" → "lavori.json.tmp", "dati" → "dati.json.tmp").
// Such a file is removed only once it is abandoned.
std::filesystem::path percorso_temporaneo(const std::filesystem::path& destinazione);

// Last-write time of the file, links followed; empty on any error.
std::optional<OraFile> data_modifica(const std::filesystem::path& percorso);

// The version of the file now at the path; empty when it is not there or cannot be probed.
std::optional<piattaforma::IdentitaFile> identita_dati(const std::filesystem::path& percorso);

// Writes JSON text atomically: missing folders (their error text alone), then a temporary
// file of this writer's own, flushed, renamed over the target ("Salvataggio fallito: {}").
// `scritto` receives the version written.
piattaforma::Esito salva_testo(const std::filesystem::path& percorso, std::string_view testo,
                                piattaforma::IdentitaFile* scritto = nullptr);

piattaforma::Esito salva_archivio(const std::filesystem::path& percorso, const Archivio& archivio,
                                   piattaforma::IdentitaFile* scritto = nullptr);

// Loads `file_dati` into the archive, or leaves a message saying why not. This, the watch
// and the save below each count in `revisione_archivio`.
void carica_archivio(StatoDati& stato);

// The data file's version is no longer the one last loaded or written.
bool file_dati_cambiato(const StatoDati& stato);

// The periodic watch: reloads when the version changed and the file is there, so a data
// file that vanished or cannot be probed keeps the jobs shown. True when it loaded.
bool ricarica_se_cambiato(StatoDati& stato);

// Every change of the archive goes through here: reload when the file changed, apply
// the change, write the whole archive. Only a data file that is not found is recreated
// from the archive in memory; one that exists but cannot be read, or whose metadata
// cannot be read, is never overwritten (the change then stays in memory). True when the
// file was written.
bool salva_con_ricarica(StatoDati& stato, const std::function<void(Archivio&)>& modifica);

// "Apri file esistente…": the chosen file becomes the data file and is loaded.
void apri_file_dati(StatoDati& stato, std::string_view percorso);
// "Sposta i dati in…": the archive is written to the chosen file, which becomes the
// data file. The caller then saves the settings with the map view.
void sposta_file_dati(StatoDati& stato, std::string_view percorso);

}  // namespace model
