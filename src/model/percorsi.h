#pragma once
// Job folders: stored absolute or relative to the archive base folder. Both functions
// follow the Windows path rules on text and touch no file; to open or test the result
// on this system, turn it into a local path with piattaforma::percorso_locale.
#include <string>
#include <string_view>

namespace model {

// The folder of a job: `cartella` alone when it is absolute (or the base is empty, or
// it begins with two backslashes), otherwise joined to the base. "/" becomes "\",
// blanks around both are ignored.
std::string cartella_lavoro(std::string_view base, std::string_view cartella);

// What to store for a path chosen in a picker: the part after the base when it lies
// inside it (compared name by name, "/" and "\" alike, drive letters in any case), else
// the whole path.
std::string percorso_relativo(std::string_view base, std::string_view scelto);

// Two paths name the same place when compared name by name: "/" and "\" alike, repeated
// and trailing separators and "." ignored, drive letters in any case.
bool stesso_percorso(std::string_view a, std::string_view b);

}  // namespace model
