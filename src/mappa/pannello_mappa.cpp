#include "mappa/pannello_mappa.h"

#include "app/applicazione.h"

namespace mappa {

// The panel's own fill (rgb(238,238,236)) is drawn by the frame; the map goes on top.
void pannello_mappa(std::vector<app::AzioneUi>&, app::Applicazione&) {}

}  // namespace mappa
