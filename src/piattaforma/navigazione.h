#pragma once
// Keyboard navigation as on every desktop: Tab and Shift+Tab go through every control of the
// window in front (the toolkit alone stops only at text fields, and from a focused button
// starts again from the first control), Space and Enter activate the focused control, and
// the focus ring shows where the keyboard focus went.
namespace piattaforma {

// Right after the toolkit's NewFrame, before the frame's first window.
void navigazione_da_tastiera();

}  // namespace piattaforma
