#pragma once
// From the entry point to the window: the window's sizes.

namespace app {

// The window's inner size and its least size, in logical points.
inline constexpr int LARGHEZZA_FINESTRA = 1280;
inline constexpr int ALTEZZA_FINESTRA = 820;
inline constexpr int LARGHEZZA_FINESTRA_MIN = 800;
inline constexpr int ALTEZZA_FINESTRA_MIN = 500;

}  // namespace app
