#pragma once
// The side panel along the right edge: title, "+ Nuovo PIN", filter, legend, job list.
#include <vector>

#include <imgui.h>

#include "interfaccia/azioni.h"

namespace app {
struct Applicazione;
class ElencoLavori;

// Lays the panel out; the actions of its rows and menus go to the end of `azioni`.
void pannello_laterale(std::vector<interfaccia::AzioneUi>& azioni, Applicazione& app);
// "Lavori ({})" with the reload button at the right of the row.
void intestazione_lista(Applicazione& app, float larghezza);
// "⟳ Ricarica", right-aligned and centred vertically in the area: empties the previews,
// then reloads the data file.
void pulsante_ricarica(Applicazione& app, ImVec2 min, ImVec2 max);
// The rows of the visible jobs (only those on screen are laid out).
void righe_lista(const ElencoLavori& elenco, Applicazione& app, std::vector<interfaccia::AzioneUi>& azioni);
}  // namespace app
