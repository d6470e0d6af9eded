#pragma once

namespace app {
inline constexpr const char* VERSIONE = "1.3.2";
inline constexpr const char* AGENTE_UTENTE = "VadoraLavori/1.3.2";
inline constexpr const char* NOME_APPLICAZIONE = "Mappa lavori Vadora";
}  // namespace app
