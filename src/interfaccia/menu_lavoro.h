#pragma once
// The context menu of a job, shared by the job list rows and the PINs on the map.
#include <cstdint>
#include <vector>

#include "interfaccia/azioni.h"

namespace interfaccia {

// The entries of a job's menu; call it inside an open popup. A click pushes the entry's
// action for `id` and closes the menu.
void menu_lavoro(std::uint64_t id, std::vector<AzioneUi>& azioni);

// Every menu has an inner margin of 8 on every side, whatever window opens it: hold one of
// these around the call that begins the popup.
struct MargineMenu {
  MargineMenu();
  ~MargineMenu();
  MargineMenu(const MargineMenu&) = delete;
  MargineMenu& operator=(const MargineMenu&) = delete;
};

}  // namespace interfaccia
