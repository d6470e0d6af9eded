#pragma once
// The shadow under windows, menus, tooltips and dialogs (offset 0, 6; blur 24; black at
// alpha 28), which the toolkit does not draw.
#include <imgui.h>

namespace interfaccia {

// Installs, once per context, the step that adds before rendering each shown window's
// shadow to the front of that window's own draw list, so that it lies behind the window
// and above whatever is below it.
void installa_ombre(ImGuiContext* contesto);

// The shadow's opacity (0–255) at `p` for a window covering [min, max].
float alfa_ombra(ImVec2 min, ImVec2 max, ImVec2 p);

}  // namespace interfaccia
