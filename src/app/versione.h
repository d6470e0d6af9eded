#pragma once

namespace app {
inline constexpr const char* VERSIONE = "1.3.2";
inline constexpr const char* AGENTE_UTENTE = "VadoraLavori/1.3.2";
inline constexpr const char* NOME_APPLICAZIONE = "Mappa lavori Vadora";
// The window's class (X11 WM_CLASS) and the name GTK gives the process: one short name, the
// StartupWMClass of the desktop entry, so that a taskbar groups every window of the program.
inline constexpr const char* CLASSE_FINESTRA = "vadora-lavori";
}  // namespace app
