#pragma once
// Captions that stand beside a control on the same row.
#include "interfaccia/testo.h"

namespace interfaccia {

// `t` on the row of a control one frame high: centred vertically on the frame, so that the
// caption's letters sit level with the control's text; the cursor takes the whole frame's
// height.
Risposta didascalia(const TestoKarla& t);

// The top at which one row of `t` has the middle of its capitals on `centro`, its baseline
// on a whole pixel:
// texts of different sizes placed so share the row's middle by their ink, not by their boxes.
float alto_centrato(const TestoKarla& t, float centro);

}  // namespace interfaccia
