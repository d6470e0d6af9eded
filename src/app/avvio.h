#pragma once
// From the entry point to the window: clean-up of an update's leftovers, the window's sizes.
#include <filesystem>

namespace app {

// Removes "<executable>.old" and "<executable>.new" (the suffix after the whole path);
// every failure, a missing file above all, is ignored.
void rimuovi_residui_aggiornamento(const std::filesystem::path& eseguibile);

// The window's inner size and its least size, in logical points.
inline constexpr int LARGHEZZA_FINESTRA = 1280;
inline constexpr int ALTEZZA_FINESTRA = 820;
inline constexpr int LARGHEZZA_FINESTRA_MIN = 800;
inline constexpr int ALTEZZA_FINESTRA_MIN = 500;

}  // namespace app
