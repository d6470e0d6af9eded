#pragma once
// The top bar: the search row and the map commands, and the results panel under them;
// what the place search asks of the application.
#include <cstdint>
#include <optional>

#include "ricerca/ricerca.h"

namespace app {

struct Applicazione;

void barra_superiore(Applicazione& app);

// Carries out what a search's outcome or the results panel asks for.
void applica_ricerca(Applicazione& app, ricerca::AzioneRicerca azione);

// Applies the results panel's choice: a hit becomes the marker and the map centres on it;
// any choice, the close value too, empties the list.
void applica_scelta_risultato(Applicazione& app, std::optional<std::uint64_t> scelta);

}  // namespace app
