#pragma once
// The hits of a search to choose from, under the search row.
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "ricerca/ricerca.h"

namespace ricerca {

// The choice that stands for the panel's close button.
inline constexpr std::uint64_t CHIUDI_RISULTATI = std::numeric_limits<std::uint64_t>::max();

// "Risultati", one button per hit and "✖", wrapping onto further lines when the row is
// full. Returns the index clicked in this frame, CHIUDI_RISULTATI for "✖", or nothing.
std::optional<std::uint64_t> pannello_risultati(const std::vector<RisultatoRicerca>& risultati);

}  // namespace ricerca
