#pragma once
// How the two places that show a job's preview draw each state of it: the PIN tooltip
// (loading row, picture up to 320 x 240, nothing on failure) and the job form's cell
// (spinner alone, picture up to 200 x 150, "Nessuna immagine" on failure).
#include <imgui.h>

#include <optional>
#include <string>

#include "anteprime/anteprime.h"

namespace anteprime {

inline const ImVec2 MASSIMO_TOOLTIP{320.0f, 240.0f};
inline const ImVec2 MASSIMO_MODULO{200.0f, 150.0f};

// A ready preview's size on screen: its own, scaled down by min(1, max.x / w, max.y / h)
// so that it fits, never enlarged.
ImVec2 misura_mostrata(int larghezza, int altezza, ImVec2 massimo);

// In one row: a spinner and "Carico anteprima…" as a grey hint.
void riga_carico_anteprima(const piattaforma::Ridisegno& ridisegno);

// The first thing in a PIN's tooltip, for the job's preview source (nothing without one).
void anteprima_tooltip(CacheAnteprime& cache, const std::optional<std::string>& sorgente,
                       const piattaforma::Ridisegno& ridisegno);
// The preview cell of the job form, below the image row.
void anteprima_modulo(CacheAnteprime& cache, const std::optional<std::string>& sorgente,
                      const piattaforma::Ridisegno& ridisegno);

// The same for a job: its preview source under the archive base folder.
void anteprima_tooltip(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro,
                       const piattaforma::Ridisegno& ridisegno);
void anteprima_modulo(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro,
                      const piattaforma::Ridisegno& ridisegno);

}  // namespace anteprime
