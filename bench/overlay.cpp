// Time of the map overlay per frame, with the real map widget and fonts. The jobs are spread
// around the view at one density, so that about 2,900 lie on screen whatever their number:
// 10,000 over four screens, 100,000 over forty; labels on (zoom 14) and off (zoom 10).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "interfaccia/stile.h"
#include "mappa/overlay.h"
#include "mappa/widget/mappa.h"
#include "mappa/widget/strato.h"
#include "support/servizi_finti.h"
#include "support/ui/driver.h"

namespace {

class SorgenteMuta : public mappa_widget::SorgenteTile {
 public:
  // Every tile shares one loopback address, so no real tile server is asked and the timings do not
  // hang on a network.
  std::string indirizzo(const mappa_widget::IdTile&) const override { return "http://127.0.0.1:9/t"; }
  int zoom_massimo() const override { return 19; }
  mappa_widget::Attribuzione attribuzione() const override { return {"", ""}; }
};

struct Cifre {
  double mediana_ms, p99_ms;
  std::size_t disegnati;
  std::size_t vertici;  // of the overlay, last frame
};

// A bare toolkit frame loop with the program's fonts and style: no test observers.
class Frames {
 public:
  // CreateContext leaves an already current context in place, and the calls below act on the
  // current one. One Frames must therefore be gone before the next is built, as misura ensures by
  // keeping it local. The atlas is shared, so it outlives the context.
  Frames() {
    ctx_ = ImGui::CreateContext(test_ui::atlante_condiviso());
    ImGuiIO& io = ImGui::GetIO();
    // No settings file is read or written, so window state cannot carry over between runs.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 820);
    // Lets a draw list pass 65,536 vertices with 16-bit indices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    interfaccia::applica_aspetto();
  }
  ~Frames() { ImGui::DestroyContext(ctx_); }
  void scena(std::function<void()> f) { scena_ = std::move(f); }
  void muovi_mouse(ImVec2 p) { mouse_ = p; }
  // Needs a scene set beforehand, since calling an empty std::function throws. Render only builds
  // the draw data and nothing is presented, so no GPU or vertical sync enters the loop.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ImGuiIO& io = ImGui::GetIO();
      // A fixed step keeps toolkit animations the same however long a frame really takes.
      io.DeltaTime = 1.0f / 60.0f;
      io.MousePos = mouse_;
      ImGui::NewFrame();
      scena_();
      ImGui::Render();
    }
  }
  void frame() { frames(1); }
  ImVec2 dimensione() const { return ImGui::GetIO().DisplaySize; }
  prova::ServiziFinti& servizi() { return servizi_; }

 private:
  ImGuiContext* ctx_ = nullptr;
  std::function<void()> scena_;
  ImVec2 mouse_{640, 410};
  prova::ServiziFinti servizi_;
};

// Runs in three stages: one frame with the map alone to obtain its projector, then the jobs placed
// through that projector, then the timed frames. The scene captures the locals by reference, so it
// sees the jobs added after it was set.
Cifre misura(std::size_t n, double zoom, bool etichette) {
  Frames d;
  auto strato = std::make_unique<mappa_widget::StratoTile>(
      std::make_shared<SorgenteMuta>(), mappa_widget::OpzioniFetch{}, d.servizi().ridisegno());
  mappa_widget::MemoriaMappa memoria;
  memoria.imposta_zoom(zoom);
  const mappa_widget::Posizione centro{46.3, 8.88};
  model::Archivio archivio;
  archivio.categorie = {{1, "Progetto", {207, 46, 46}, ""}, {2, "Cantiere", {255, 200, 0}, "C"}};
  std::vector<const model::Lavoro*> visibili;
  std::optional<mappa_widget::Posizione> posizione_menu;
  std::vector<double> tempi;
  std::size_t vertici = 0;
  bool pronto = false;
  mappa_widget::Proiettore proiettore;
  mappa::CacheOverlay cache;

  d.scena([&] {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(d.dimensione());
    // Begin reads the padding, so it is pushed before and popped right after; with none, the map
    // starts at the window's corner and screen positions match those computed below.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin("centro", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();
    auto m = mappa_widget::mostra_mappa("mappa", d.servizi(), *strato, memoria, centro);
    proiettore = m.proiettore;
    if (pronto) {
      mappa::IngressiOverlay in;
      in.posizione_menu = &posizione_menu;
      in.lavori = &visibili;
      in.selezione = 17;
      in.archivio = &archivio;
      in.mostra_etichette = etichette;
      in.attribuzione = "\xC2\xA9 swisstopo";
      in.servizi = &d.servizi();
      in.cache = &cache;
      ImDrawList* dl = ImGui::GetWindowDrawList();
      // The map has already drawn into this list, so only the growth from here belongs to the
      // overlay.
      const int v0 = dl->VtxBuffer.Size;
      const auto t0 = std::chrono::steady_clock::now();
      auto azioni = mappa::disegna_mappa(dl, m.risposta, m.proiettore, in);
      // The clock stops before the bookkeeping, so a growing tempi vector does not count.
      const auto t1 = std::chrono::steady_clock::now();
      vertici = static_cast<std::size_t>(dl->VtxBuffer.Size - v0);
      tempi.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    ImGui::End();
  });
  d.frame();
  std::mt19937 rng(12345);
  // A square of screens around the view holding 4 screens per 10,000 jobs.
  const float lato = std::sqrt(4.0f * static_cast<float>(n) / 10000.0f);
  // For 10,000 jobs lato is 2, giving 2560 by 1640 pixels, or four screens; for 100,000 it is
  // about 6.32, giving forty. Either way 2,500 jobs fall on each screen.
  const float w = 1280.0f * lato, h = 820.0f * lato;
  std::uniform_real_distribution<float> ux(640.0f - w / 2, 640.0f + w / 2), uy(410.0f - h / 2, 410.0f + h / 2);
  archivio.lavori.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    model::Lavoro l;
    l.id = i + 1;
    l.numero = "24-" + std::to_string(i);
    l.nome = "Lavoro di prova " + std::to_string(i);
    l.categoria = 1 + i % 2;
    // Positions are drawn in pixels and turned back into coordinates, so the density on screen is
    // the same at both zooms.
    const auto q = proiettore.inverti(ImVec2(ux(rng), uy(rng)));
    l.lat = q.lat;
    l.lon = q.lon;
    archivio.lavori.push_back(std::move(l));
  }
  // Pointers are taken once the vector is complete; adding a job later could move the elements and
  // leave them dangling.
  for (const auto& l : archivio.lavori) visibili.push_back(&l);
  std::size_t disegnati = 0;
  for (const auto& l : archivio.lavori) {
    const ImVec2 p = proiettore.proietta({l.lat, l.lon});
    // Counts positions within 40 pixels of the 1280 by 820 view, which is 1360 by 900 and so about
    // 2,915 jobs at this density.
    if (p.x >= -40 && p.x <= 1320 && p.y >= -40 && p.y <= 860) ++disegnati;
  }
  pronto = true;
  d.muovi_mouse(ImVec2(640, 410));
  d.frames(5);
  // Drops the five warm-up frames, in which caches may still be filling.
  tempi.clear();
  d.frames(200);
  std::sort(tempi.begin(), tempi.end());
  // With 200 sorted samples the median is index 100 and the 99th percentile index 198, the second
  // slowest frame.
  return {tempi[tempi.size() / 2], tempi[std::min(tempi.size() - 1, tempi.size() * 99 / 100)], disegnati,
          vertici};
}

}  // namespace

int main() {
  for (std::size_t n : {std::size_t{10000}, std::size_t{100000}}) {
    const Cifre con = misura(n, 14.0, true);
    const Cifre senza = misura(n, 10.0, true);
    std::printf("overlay_%zu_pins_on_screen: %zu pins\n", n, con.disegnati);
    std::printf("overlay_%zu_labels_median_ms: %.3f ms\n", n, con.mediana_ms);
    std::printf("overlay_%zu_labels_p99_ms: %.3f ms\n", n, con.p99_ms);
    std::printf("overlay_%zu_nolabels_median_ms: %.3f ms\n", n, senza.mediana_ms);
    std::printf("overlay_%zu_nolabels_p99_ms: %.3f ms\n", n, senza.p99_ms);
    // Without labels nearly all of the overlay's vertices are PINs'.
    if (n == 10000)
      std::printf("pin_vertices_per_pin: %.1f vertices\n",
                  static_cast<double>(senza.vertici) / static_cast<double>(std::max<std::size_t>(1, senza.disegnati)));
  }
  return 0;
}
