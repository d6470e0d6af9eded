#pragma once
// The toolkit's busy indicator.
#include "piattaforma/servizi_ui.h"

namespace interfaccia {

// A turning arc one frame-height wide. It asks for the next frame itself, so it keeps
// turning while nothing else happens.
void spinner(const piattaforma::Ridisegno& ridisegno);

}  // namespace interfaccia
