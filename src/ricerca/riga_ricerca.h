#pragma once
// The search row of the top bar: the field, "Cerca", the spinner of the row's own search,
// and the search marker's two buttons.
namespace app {
struct Applicazione;
}

namespace ricerca {

inline constexpr const char* SUGGERIMENTO_RICERCA = "Cerca indirizzo, località o coordinate (46.01, 8.95)";
inline constexpr float LARGHEZZA_CAMPO_RICERCA = 360.0f;
// The least the field keeps when the window is narrow.
inline constexpr float LARGHEZZA_CAMPO_MINIMA = 44.0f;

// True when the last item, a single-line field, gave up the focus in this frame because
// Enter was pressed in it (not by Tab or a click elsewhere).
bool invio_nel_campo();

// Lays the row out inside the row that `barra_superiore` opens; may start a search, open
// the job form at the marker or remove the marker.
void riga_ricerca(app::Applicazione& app);

}  // namespace ricerca
