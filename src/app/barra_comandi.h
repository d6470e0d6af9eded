#pragma once
// The commands at the right end of the top bar: settings, update, labels switch, background.
#include <array>

#include "model/impostazioni.h"

namespace app {

struct Applicazione;

// Texts of the backgrounds, indexed by the Sfondo value.
inline constexpr std::array<const char*, 4> ETICHETTE_SFONDO = {
    "Carta nazionale (swisstopo)", "Carta grigia (swisstopo)", "Foto aerea (swisstopo)",
    "OpenStreetMap"};

const char* etichetta_sfondo(model::Sfondo s);

// The background combo's entries; a click on another background chooses it.
void voci_sfondo(model::Sfondo& sfondo);

// Lays the commands out from the right end of the current row towards the left, centred
// on the row; returns the left edge of the leftmost command.
float barra_comandi(Applicazione& app);
// The width barra_comandi will take on this row, from the right end; draws nothing.
float larghezza_comandi(Applicazione& app);

}  // namespace app
