#pragma once
// The top bar: the search row and the map commands, and the results panel under them.
#include <cstdint>
#include <optional>

namespace app {
struct Applicazione;
}

namespace ricerca {

void barra_superiore(app::Applicazione& app);

// Applies the results panel's choice: a hit becomes the marker and the map centres on it;
// any choice, the close value too, empties the list.
void applica_scelta_risultato(app::Applicazione& app, std::optional<std::uint64_t> scelta);

}  // namespace ricerca
