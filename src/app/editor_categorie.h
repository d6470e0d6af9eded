#pragma once
// The categories editor of the settings window: rows edited on a working copy, which
// "Salva categorie" writes to the data file for everybody.
#include <cstdint>
#include <vector>

#include "model/archivio.h"

namespace app {

struct Applicazione;

// Same length and, row by row, the same id, name, colour and symbol.
bool categorie_uguali(const std::vector<model::Categoria>& a, const std::vector<model::Categoria>& b);

// The id of a category added to the copy: above every id of the copy and of the archive.
std::uint64_t id_nuova_categoria(const std::vector<model::Categoria>& copia,
                                 const std::vector<model::Categoria>& salvate);

// The saved list becomes `categorie` (reloading the data file first when it changed), the
// archive is normalised and written, and hidden ids that no longer exist are dropped.
void salva_categorie(Applicazione& app, std::vector<model::Categoria> categorie);

// The editor inside the settings window, with its requests applied at once.
void editor_categorie(Applicazione& app);

}  // namespace app
