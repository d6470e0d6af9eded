#pragma once

#include "versione_progetto.h"

namespace interfaccia {
inline constexpr const char* VERSIONE = ML_VERSIONE;
inline constexpr const char* AGENTE_UTENTE = "VadoraLavori/" ML_VERSIONE;
inline constexpr const char* NOME_APPLICAZIONE = "Mappa lavori Vadora";
// The window's class (X11 WM_CLASS) and the name GTK gives the process: one short name, the
// StartupWMClass of the desktop entry, so that a taskbar groups every window of the program.
inline constexpr const char* CLASSE_FINESTRA = "vadora-lavori";
}  // namespace interfaccia
