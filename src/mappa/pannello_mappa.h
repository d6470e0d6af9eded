#pragma once
// The central map panel: background layer, overlay with the PINs, controls.
#include <vector>

#include "interfaccia/azioni.h"

namespace app {
struct Applicazione;
}

namespace mappa {
void pannello_mappa(std::vector<app::AzioneUi>& azioni, app::Applicazione& app);
}  // namespace mappa
