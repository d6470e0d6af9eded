#pragma once
// The central map panel: background layer, overlay with the PINs, controls.
#include <vector>

#include "interfaccia/azioni.h"

namespace app {
struct Applicazione;

void pannello_mappa(std::vector<interfaccia::AzioneUi>& azioni, Applicazione& app);
}  // namespace app
