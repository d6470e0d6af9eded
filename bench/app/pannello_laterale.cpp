// Side panel figures: a steady frame of the panel with many jobs, and the cost of rebuilding
// the visible sorted list when the archive or the filter changes.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/applicazione.h"
#include "app/lista_lavori.h"
#include "app/pannello_laterale.h"
#include "support/ui/driver.h"

namespace {

using Orologio = std::chrono::steady_clock;

double ms(Orologio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Builds n jobs with ids 1 to n from a constant seed, so the filter and frame figures work on the
// same kind of list at both sizes.
std::vector<model::Lavoro> lavori_finti(std::size_t n) {
  static const char* nomi[] = {"Casa", "Villa", "Ristrutturazione", "Scuola", "Palestra", "Négozio",
                               "Ampliamento", "Città", "Stüdio", "Rustico"};
  // Two of the seven entries are empty, which leaves roughly two jobs in seven without a client.
  static const char* clienti[] = {"Rossi SA", "Comune di Locarno", "Bernasconi", "", "Müller AG",
                                  "Famiglia Pedrazzini", ""};
  std::mt19937 rng(7);
  std::vector<model::Lavoro> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    model::Lavoro l;
    l.id = i + 1;
    l.numero = std::to_string(2000 + rng() % 25) + "-" + std::to_string(rng() % 1000);
    // The client in the name is drawn separately from l.cliente, so a job can carry "Rossi SA" in
    // its name and belong to another client.
    l.nome = std::string(nomi[rng() % 10]) + " " + clienti[rng() % 7] + " " + std::to_string(i);
    l.cliente = clienti[rng() % 7];
    l.indirizzo = "Via Cantonale " + std::to_string(rng() % 200) + ", 6600 Locarno";
    l.cartella = "Lavori/" + l.numero;
    l.note = (i % 4 == 0) ? "Tetto in larice, facciata da rifare; preventivo inviato" : "";
    l.categoria = 1 + rng() % 3;
    out.push_back(std::move(l));
  }
  return out;
}

void cifre_frame(std::size_t n) {
  test_ui::Driver d(ImVec2(1280, 820));
  auto app = d.nuova_app();
  d.registra(false);
  app->archivio.lavori = lavori_finti(n);
  // The jobs were swapped in directly, so the revision is advanced by hand along with them.
  ++app->revisione_archivio;
  std::vector<interfaccia::AzioneUi> azioni;
  // The window fills the right edge of the 1280 x 820 display: 990 + 290 = 1280 and 40 + 780 =
  // 820. azioni is emptied per frame so that it does not grow over the run.
  d.scena([&] {
    ImGui::SetNextWindowPos(ImVec2(990, 40));
    ImGui::SetNextWindowSize(ImVec2(290, 780));
    ImGui::Begin("lato", nullptr, ImGuiWindowFlags_NoDecoration);
    azioni.clear();
    app::pannello_laterale(azioni, *app);
    ImGui::End();
  });
  // Untimed frames first, so the one-off work after the new list stays out of the samples.
  d.frames(5);
  std::vector<double> tempi;
  for (int i = 0; i < 300; ++i) {
    // The pointer sweeps y from 300 to 499 inside the panel, so what lies under it changes while
    // timing. The move itself happens before the clock starts.
    d.muovi_mouse(ImVec2(1100, 300 + static_cast<float>(i % 200)));
    const auto t0 = Orologio::now();
    d.frame();
    tempi.push_back(ms(Orologio::now() - t0));
  }
  std::sort(tempi.begin(), tempi.end());
  std::printf("pannello_%zu_median_ms: %.3f ms\n", n, tempi[tempi.size() / 2]);
  // With 300 samples the index is 297, the third slowest frame.
  std::printf("pannello_%zu_p99_ms: %.3f ms\n", n, tempi[tempi.size() * 99 / 100]);
}

// The four calls share one ElencoLavori and their order matters: each differs from the one before
// by a single input. First comes the archive, then the text, then the category, and last nothing
// at all, which gives the cost of an unchanged list. These are single timings, not medians.
void cifre_elenco(std::size_t n) {
  model::Archivio a;
  a.categorie = model::categorie_predefinite();
  a.lavori = lavori_finti(n);
  app::ElencoLavori e;
  const auto t0 = Orologio::now();
  e.aggiorna(a, 1, "", {});
  const auto t1 = Orologio::now();
  e.aggiorna(a, 1, "rossi", {});
  const auto t2 = Orologio::now();
  e.aggiorna(a, 1, "rossi", {2});
  const auto t3 = Orologio::now();
  e.aggiorna(a, 1, "rossi", {2});
  const auto t4 = Orologio::now();
  std::printf("elenco_archivio_%zu_ms: %.3f ms\n", n, ms(t1 - t0));
  std::printf("elenco_filtro_%zu_ms: %.3f ms\n", n, ms(t2 - t1));
  std::printf("elenco_categoria_%zu_ms: %.3f ms\n", n, ms(t3 - t2));
  std::printf("elenco_invariato_%zu_us: %.3f us\n", n, ms(t4 - t3) * 1000.0);
}

}  // namespace

// The environment has to be set before cifre_frame creates an application.
int main() {
  // The application reads its settings from the user's folders: give it empty ones.
  const auto casa = std::filesystem::temp_directory_path() / ("ml-bench-lista-" + std::to_string(::getpid()));
  std::filesystem::create_directories(casa);
  ::setenv("HOME", casa.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (casa / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (casa / "cache").c_str(), 1);
  for (std::size_t n : {10000u, 100000u}) cifre_elenco(n);
  for (std::size_t n : {10000u, 100000u}) cifre_frame(n);
  // With an error_code, a failed clean-up does not throw and the figures already printed stand.
  std::error_code ec;
  std::filesystem::remove_all(casa, ec);
  return 0;
}
