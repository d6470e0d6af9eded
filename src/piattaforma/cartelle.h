#pragma once
// The user's known folders. Windows: FOLDERID_RoamingAppData and FOLDERID_LocalAppData.
// Linux: $XDG_CONFIG_HOME (else ~/.config) and $XDG_CACHE_HOME (else ~/.cache).
// Looked up at each call; nothing is created.
#include <filesystem>
#include <optional>

namespace piattaforma {

std::optional<std::filesystem::path> cartella_dati_roaming();
std::optional<std::filesystem::path> cartella_dati_locali();

// For tests: from now on the two lookups answer these values instead of the system's
// (an empty optional: "not found"); ripristina_cartelle_note() undoes it.
void sostituisci_cartelle_note(std::optional<std::filesystem::path> roaming,
                               std::optional<std::filesystem::path> locali);
void ripristina_cartelle_note();
// For test programs: what ripristina_cartelle_note() goes back to instead of the system's
// folders (Windows ignores HOME, so a test program's own user folders are set here).
void imposta_cartelle_note_di_base(std::filesystem::path roaming, std::filesystem::path locali);

}  // namespace piattaforma
