#pragma once
// The search row of the top bar: the field, "Cerca", the spinner of the row's own search,
// and the search marker's two buttons.
#include <string>

#include "piattaforma/servizi_ui.h"

namespace ricerca {

inline constexpr const char* SUGGERIMENTO_RICERCA = "Cerca indirizzo, località o coordinate (46.01, 8.95)";
inline constexpr float LARGHEZZA_CAMPO_RICERCA = 360.0f;
// The least the field keeps when the window is narrow.
inline constexpr float LARGHEZZA_CAMPO_MINIMA = 44.0f;

// True when the last item, a single-line field, gave up the focus in this frame because
// Enter was pressed in it (not by Tab or a click elsewhere).
bool invio_nel_campo();

struct IngressiRiga {
  bool ricerca_in_corso = false;  // a search of the row itself is in flight
  bool segnaposto = false;        // the marker is set: its buttons show
  float larghezza_dopo = 0.0f;    // what the row leaves at its right end for the top bar's commands
  piattaforma::Ridisegno ridisegno;
};

// What the row's clicks ask for in this frame.
struct SceltaRiga {
  bool cerca = false;             // Enter in the field or "Cerca": search the field's text
  bool aggiungi_lavoro = false;   // "+ Aggiungi lavoro qui": the job form at the marker
  bool togli_segnaposto = false;  // "✖": the marker goes
};

// Lays the row out inside the row that the top bar opens; edits `testo`. A search asked
// for now shows its spinner in this very frame.
SceltaRiga riga_ricerca(std::string& testo, const IngressiRiga& in);

}  // namespace ricerca
