#pragma once
// The side panel along the right edge: title, "+ Nuovo PIN", filter, legend, job list.
#include <vector>

#include "app/azioni.h"

namespace app {
struct Applicazione;
void pannello_laterale(std::vector<AzioneUi>& azioni, Applicazione& app);
}  // namespace app
