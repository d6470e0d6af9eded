/*
 * Draws a job's preview in the tooltip and in the job form. The job overloads work out the source,
 * and the source overloads ask richiedi_anteprima for its state and draw what it calls for. That
 * request also starts the load, so calling these each frame is enough to pass from spinner to
 * picture.
 */
#include "anteprime/vista.h"

#include <algorithm>

#include "interfaccia/spinner.h"
#include "interfaccia/testo.h"

namespace anteprime {
namespace {

void immagine(const StatoAnteprima::Pronta& p, ImVec2 massimo) {
  ImGui::Image(p.texture->id(), misura_mostrata(p.texture->larghezza(), p.texture->altezza(), massimo));
}

}  // namespace

ImVec2 misura_mostrata(int w, int h, ImVec2 massimo) {
  // Keeps the divisions below away from zero.
  if (w <= 0 || h <= 0) return ImVec2(0, 0);
  // A 360 x 180 picture within 200 x 150 gives min(1, 0.556, 0.833), so it is shown at 200 x 100.
  const float f = std::min({1.0f, massimo.x / float(w), massimo.y / float(h)});
  return ImVec2(float(w) * f, float(h) * f);
}

void riga_carico_anteprima(const piattaforma::Ridisegno& ridisegno) {
  // Grouped so that the caller's layout treats spinner and text as one item.
  ImGui::BeginGroup();
  interfaccia::spinner(ridisegno);
  ImGui::SameLine();
  interfaccia::suggerimento_str("Carico anteprima…");
  ImGui::EndGroup();
}

void anteprima_tooltip(CacheAnteprime& cache, const std::optional<std::string>& sorgente,
                       const piattaforma::Ridisegno& ridisegno) {
  if (!sorgente) return;
  const StatoAnteprima s = richiedi_anteprima(cache, *sorgente, ridisegno);
  if (s.e<StatoAnteprima::Caricamento>()) riga_carico_anteprima(ridisegno);
  else if (const auto* p = s.se<StatoAnteprima::Pronta>()) immagine(*p, MASSIMO_TOOLTIP);
}

void anteprima_modulo(CacheAnteprime& cache, const std::optional<std::string>& sorgente,
                      const piattaforma::Ridisegno& ridisegno) {
  if (!sorgente) return;
  const StatoAnteprima s = richiedi_anteprima(cache, *sorgente, ridisegno);
  // Loading and ready are tested first, so the last branch is reached only by a failed preview.
  if (s.e<StatoAnteprima::Caricamento>()) interfaccia::spinner(ridisegno);
  else if (const auto* p = s.se<StatoAnteprima::Pronta>()) immagine(*p, MASSIMO_MODULO);
  else interfaccia::suggerimento_str("Nessuna immagine");
}

void anteprima_tooltip(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro,
                       const piattaforma::Ridisegno& ridisegno) {
  // Worked out anew on each call, so a changed image or folder in the job leads to another cache
  // entry at the next draw.
  anteprima_tooltip(cache, sorgente_anteprima(archivio_base, lavoro), ridisegno);
}

void anteprima_modulo(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro,
                      const piattaforma::Ridisegno& ridisegno) {
  anteprima_modulo(cache, sorgente_anteprima(archivio_base, lavoro), ridisegno);
}

}  // namespace anteprime
