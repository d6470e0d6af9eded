#include "anteprime/vista.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/testo.h"

namespace anteprime {
namespace {

void immagine(const StatoAnteprima::Pronta& p, ImVec2 massimo) {
  ImGui::Image(p.texture->id(), misura_mostrata(p.texture->larghezza(), p.texture->altezza(), massimo));
}

}  // namespace

ImVec2 misura_mostrata(int w, int h, ImVec2 massimo) {
  if (w <= 0 || h <= 0) return ImVec2(0, 0);
  const float f = std::min({1.0f, massimo.x / float(w), massimo.y / float(h)});
  return ImVec2(float(w) * f, float(h) * f);
}

void spinner(const piattaforma::Ridisegno& ridisegno) {
  const float lato = ImGui::GetFrameHeight();
  const ImVec2 p = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(lato, lato));
  if (!ImGui::IsItemVisible()) return;
  // An arc whose start turns once a second and whose length breathes with the time.
  const double t = ImGui::GetTime();
  const double inizio = t * 2.0 * std::numbers::pi;
  const double fine = inizio + (240.0 * std::numbers::pi / 180.0) * std::sin(t);
  const float r = lato * 0.5f - 2.0f;
  const ImVec2 c(p.x + lato * 0.5f, p.y + lato * 0.5f);
  constexpr int PUNTI = 20;
  ImVec2 punti[PUNTI];
  for (int i = 0; i < PUNTI; ++i) {
    const double a = inizio + (fine - inizio) * double(i) / double(PUNTI - 1);
    punti[i] = ImVec2(c.x + r * float(std::cos(a)), c.y + r * float(std::sin(a)));
  }
  ImGui::GetWindowDrawList()->AddPolyline(punti, PUNTI, ImGui::GetColorU32(ImGuiCol_Text), 0, 2.0f);
  ridisegno.entro(std::chrono::milliseconds(16));
}

void riga_carico_anteprima(const piattaforma::Ridisegno& ridisegno) {
  ImGui::BeginGroup();
  spinner(ridisegno);
  ImGui::SameLine();
  app::suggerimento_str("Carico anteprima…");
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
  if (s.e<StatoAnteprima::Caricamento>()) spinner(ridisegno);
  else if (const auto* p = s.se<StatoAnteprima::Pronta>()) immagine(*p, MASSIMO_MODULO);
  else app::suggerimento_str("Nessuna immagine");
}

void anteprima_tooltip(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro,
                       const piattaforma::Ridisegno& ridisegno) {
  anteprima_tooltip(cache, sorgente_anteprima(archivio_base, lavoro), ridisegno);
}

void anteprima_modulo(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro,
                      const piattaforma::Ridisegno& ridisegno) {
  anteprima_modulo(cache, sorgente_anteprima(archivio_base, lavoro), ridisegno);
}

}  // namespace anteprime
