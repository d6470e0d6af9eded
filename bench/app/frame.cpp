// Frames of the main window with 10,000 and 100,000 jobs, headless: the real fonts, style
// and panels, nothing recorded by the driver.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/archivio.h"

#include "app/ambiente_app.h"
#include "app/applicazione.h"
#include "support/ui/driver.h"

namespace {

void misura(int lavori, int frame, const char* nome) {
  prova_app::UtenteProva utente;
  // The data file of a large studio, loaded at start-up as the program does.
  model::Archivio archivio;
  archivio.categorie = model::categorie_predefinite();
  archivio.lavori.reserve(static_cast<std::size_t>(lavori));
  for (int i = 0; i < lavori; ++i) {
    model::Lavoro l;
    l.id = static_cast<std::uint64_t>(i + 1);
    l.numero = "2024-" + std::to_string(i);
    l.nome = "Lavoro " + std::to_string(i);
    l.cliente = "Cliente " + std::to_string(i % 97);
    l.indirizzo = "Via " + std::to_string(i % 113) + ", Bellinzona";
    l.categoria = archivio.categorie[static_cast<std::size_t>(i) % archivio.categorie.size()].id;
    // Spread over the region around the map's start view.
    l.lat = 46.0 + (i % 1000) * 0.0006;
    l.lon = 8.6 + (i / 1000) * (0.6 / (lavori / 1000.0));
    archivio.lavori.push_back(std::move(l));
  }
  prova::scrivi_file(utente.cartella_impostazioni() / "lavori.json", model::scrivi_archivio(archivio));
  prova::scrivi_file(utente.file_impostazioni(), R"({"archivio_base": "/srv/archivio"})");
  test_ui::Driver d;
  auto app = d.nuova_app();
  d.registra(false);
  if (app->archivio.lavori.size() != static_cast<std::size_t>(lavori)) {
    std::fprintf(stderr, "data file not loaded\n");
    std::exit(1);
  }
  // The pointer over the map, as while the user looks at it.
  d.muovi_mouse(ImVec2(500, 400));
  d.frames(5);
  std::vector<double> tempi;
  tempi.reserve(static_cast<std::size_t>(frame));
  for (int i = 0; i < frame; ++i) {
    d.avanza(std::chrono::milliseconds(16));
    const auto t0 = std::chrono::steady_clock::now();
    d.frame();
    const auto t1 = std::chrono::steady_clock::now();
    tempi.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(tempi.begin(), tempi.end());
  const double mediana = tempi[tempi.size() / 2];
  const double p99 = tempi[std::min(tempi.size() - 1, tempi.size() * 99 / 100)];
  std::printf("frame_%s_median_ms: %.3f ms\n", nome, mediana);
  std::printf("frame_%s_p99_ms: %.3f ms\n", nome, p99);
}

}  // namespace

int main() {
  misura(10000, 300, "10000");
  misura(100000, 300, "100000");
  return 0;
}
