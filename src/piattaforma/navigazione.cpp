#include "piattaforma/navigazione.h"

#include <imgui.h>
#include <imgui_internal.h>

namespace piattaforma {

void navigazione_da_tastiera() {
  ImGuiContext& g = *GImGui;
  ImGuiIO& io = g.IO;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;

  // Every item is a tab stop unless it is disabled or says otherwise (NoTabStop).
  g.ItemFlagsStack[0] |= ImGuiItemFlags_Inputable;
  g.CurrentItemFlags |= ImGuiItemFlags_Inputable;

  // The Tab of the frame before, whose result the toolkit applied in this NewFrame (it
  // forgets the request's flags once applied).
  static ImGuiContext* tab_contesto = nullptr;
  static bool tab_indietro = false;
  const bool tab_applicato = tab_contesto == &g && g.NavJustMovedToId != 0;
  const bool indietro = tab_indietro;
  tab_contesto = nullptr;

  if (tab_applicato && g.NavWindow) {
    ImGuiWindow* w = g.NavWindow;
    const ImRect r = ImGui::WindowRectRelToAbs(w, w->NavRectRel[g.NavLayer]);
    if (!g.NavMoveSubmitted && r.Max.y <= w->Pos.y + w->TitleBarHeight() + w->MenuBarHeight() + 0.5f) {
      // The title bar's buttons are for the pointer: the Tab goes on to the next control.
      ImGui::NavMoveRequestSubmit(ImGuiDir_None, indietro ? ImGuiDir_Up : ImGuiDir_Down, ImGuiNavMoveFlags_Tabbing,
                                  ImGuiScrollFlags_KeepVisibleEdgeX | ImGuiScrollFlags_KeepVisibleEdgeY);
      g.NavTabbingDir = indietro ? -1 : +1;
      g.NavTabbingResultFirst.Clear();
      g.NavTabbingCounter = -1;
    } else {
      // A Tab that landed on a control shows the focus ring (the toolkit shows it only for
      // arrow-key moves).
      g.NavDisableHighlight = false;
      g.NavDisableMouseHover = g.NavMousePosDirty = true;
    }
  }

  const bool tabbing = g.NavMoveSubmitted && (g.NavMoveFlags & ImGuiNavMoveFlags_Tabbing) &&
                       !(g.NavMoveFlags & ImGuiNavMoveFlags_FocusApi);
  if (tabbing) {
    // Tab from a control with the focus ring goes to the next one, not back to the first.
    if (g.NavTabbingDir == 0 && g.NavId != 0 && !g.NavDisableHighlight) g.NavTabbingDir = +1;
    tab_contesto = &g;
    tab_indietro = g.NavTabbingDir < 0;
  }

  // Enter activates the focused control as Space does (the toolkit's Enter only starts
  // text input).
  const bool invio = io.NavInputsDownDuration[ImGuiNavInput_Input] == 0.0f;
  if (invio && g.NavActivateInputId != 0 && g.NavActivateInputId == g.NavId && g.ActiveId == 0 &&
      g.NavActivateId == 0) {
    g.NavActivateId = g.NavActivateDownId = g.NavActivatePressedId = g.NavId;
  }
}

}  // namespace piattaforma
