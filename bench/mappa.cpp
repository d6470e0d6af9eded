// Map figures: decoding one 256-pixel tile (JPEG, PNG) and filling a 1280 x 820 view from
// the disk cache and from a loopback server, each the median of several runs.
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "immagini/immagine.h"
#include "mappa/widget/mappa.h"
#include "mappa/widget/supporto.h"

using namespace mappa_widget;
using namespace test_widget;
using Orologio = std::chrono::steady_clock;

namespace {

// Takes a copy, so sorting leaves the caller's samples in their order. v must not be empty; seven
// samples give index 3, two hundred give index 100.
double mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms(Orologio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The clock stops before the result is checked, so only the decode and the handling of its result
// are timed.
double decodifica_ms(const std::vector<std::uint8_t>& dati) {
  std::vector<double> t;
  for (int i = 0; i < 200; ++i) {
    const auto a = Orologio::now();
    auto img = immagini::decodifica(dati);
    t.push_back(ms(Orologio::now() - a));
    if (!img) std::fprintf(stderr, "decode failed\n");
  }
  return mediana(t);
}

// Frames of a full-window map until every tile of the view is in memory.
double riempi_vista_ms(StratoTile& strato, prova::RidisegnoProva& sveglia) {
  // The map state is new on each call, while the tile layer comes from the caller: whether tiles
  // come from the disk or the server is decided there.
  ServiziFinti ui;
  MemoriaMappa memoria;
  // Position and zoom are the same in every call, so the runs ask for the same view.
  memoria.stacca({46.01, 8.95});
  memoria.imposta_zoom(14.0);
  ImGuiIO& io = ImGui::GetIO();
  auto frame = [&] {
    // A fixed step stands in for real time: ImGui sees 60 frames a second however fast the loop
    // turns.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // Begin reads the window padding, so the zero has to be pushed before it for the map to reach
    // the window's edges.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("centro", nullptr, ImGuiWindowFlags_NoDecoration);
    mostra_mappa("mappa", ui, strato, memoria, {46.3, 8.88});
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::Render();
  };
  const auto a = Orologio::now();
  finche(sveglia, [&] { return strato.richieste_pendenti() == 0; }, frame);
  return ms(Orologio::now() - a);
}

}  // namespace

int main() {
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Without a file name ImGui neither reads nor writes its layout file.
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(1280, 820);
  io.Fonts->AddFontDefault();
  unsigned char* px = nullptr;
  int w = 0, h = 0;
  // Asking for the pixels builds the font atlas, since no renderer is there to do it; the pixels
  // themselves are not used.
  io.Fonts->GetTexDataAsAlpha8(&px, &w, &h);

  const auto jpeg = codifica_jpeg(256, 256, 120, 140, 100, true);
  const auto png = codifica_png(256, 256);
  std::printf("tile_jpeg_decode_ms: %.3f ms\n", decodifica_ms(jpeg));
  std::printf("tile_png_decode_ms: %.3f ms\n", decodifica_ms(png));

  ServerTile server;
  // The handler holds jpeg by reference; jpeg is declared before the server and so outlives it.
  // The max-age of one day lets the disk runs reuse what the first fill stored.
  server.imposta_risposta([&](const httplib::Request&, httplib::Response& r) {
    r.set_header("Cache-Control", "max-age=86400");
    r.set_content(reinterpret_cast<const char*>(jpeg.data()), jpeg.size(), "image/jpeg");
  });
  prova::CartellaProva cartella;
  auto sveglia = std::make_shared<prova::RidisegnoProva>();
  // Makes a new layer per run, so no tiles carry over in its memory. giro matters only without the
  // disk cache: run 3 asks under "rete3", while the disk runs share "disco" and one folder.
  auto nuovo = [&](int giro, bool disco) {
    OpzioniFetch o;
    o.agente_utente = "VadoraLavori/1.3.2";
    if (disco) o.cartella_cache = cartella.percorso();
    // Each loopback run gets addresses of its own, so no cache of any kind helps it.
    const std::string base = disco ? server.base("disco") : server.base("rete" + std::to_string(giro));
    return std::make_unique<StratoTile>(std::make_shared<SorgenteProva>(base), o, piattaforma::Ridisegno(sveglia));
  };
  std::vector<double> rete, disco;
  for (int giro = 0; giro < 7; ++giro) {
    auto s = nuovo(giro, false);
    rete.push_back(riempi_vista_ms(*s, *sveglia));
  }
  {
    auto s = nuovo(0, true);  // fills the disk cache
    riempi_vista_ms(*s, *sveglia);
  }
  // Counted after the filling run; if the count has moved once the timed runs are over, some tile
  // came from the server instead of the disk.
  const int richieste = server.conta("/disco/");
  for (int giro = 0; giro < 7; ++giro) {
    auto s = nuovo(giro, true);
    disco.push_back(riempi_vista_ms(*s, *sveglia));
  }
  if (server.conta("/disco/") != richieste) std::fprintf(stderr, "disk runs reached the network\n");
  std::printf("view_fill_disk_ms: %.2f ms\n", mediana(disco));
  std::printf("view_fill_loopback_ms: %.2f ms\n", mediana(rete));
  ImGui::DestroyContext();
  return 0;
}
