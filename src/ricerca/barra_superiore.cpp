#include "ricerca/barra_superiore.h"

#include <imgui.h>

#include "app/applicazione.h"

namespace ricerca {

// Keeps the panel at its least height until the search row fills it.
void barra_superiore(app::Applicazione&) { ImGui::Dummy(ImVec2(0.0f, 20.0f)); }

}  // namespace ricerca
