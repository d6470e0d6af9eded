#pragma once
// A fingerprint of what a frame would send to the GPU: every draw list's vertices, indices
// and commands (clip rectangles, texture ids, ranges), the display's place, size and scale,
// and a generation of the textures (a freed texture id can come back with other pixels).
// Two frames with the same fingerprint show the same pixels, so the second need not be
// drawn nor swapped: an idle window then costs no GPU work.
#include <imgui.h>

#include <cstdint>

namespace piattaforma {

std::uint64_t impronta_frame(const ImDrawData& dati, std::uint64_t generazione_texture);

}  // namespace piattaforma
