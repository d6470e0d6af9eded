#pragma once
#include <vector>

#include "mappa/atlante_pin.h"
#include "mappa/copertura.h"
#include "mappa/widget/proiezione.h"

namespace mappa {

// What the overlay keeps between frames only to save work: the PIN sprites, and each job's
// place on the unit world, computed again only for a job whose position changed.
struct CacheOverlay {
  AtlantePin atlante;
  struct Mondo {
    double lat = 0.0, lon = 0.0;
    mappa_widget::PuntoMondo unitario;
    bool pronto = false;
  };
  std::vector<Mondo> mondo;  // by index in the archive's job list
  Copertura copertura;       // the frame's, kept for its memory
};

}  // namespace mappa
