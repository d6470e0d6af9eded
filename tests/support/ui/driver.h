#pragma once
// Headless UI driver: a toolkit context with the program's real fonts and style, the
// headless services, an injected clock, simulated mouse and keyboard, and what each frame
// drew (texts with position, size and colour; widgets with their labels and rectangles;
// triangles with their colours), so that a test can find a widget by its text and click it.
//
//   test_ui::Driver d;
//   auto app = d.nuova_app();            // or d.scena([&] { ...widgets... });
//   d.frame();
//   d.clicca("+ Nuovo PIN");             // three frames: hover, press, release
//   EXPECT_TRUE(d.trova_testo("Lavori (0)"));
//
// One driver at a time per thread. A click takes three frames, as in the toolkit.
#include <imgui.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "piattaforma/risveglio.h"
#include "support/servizi_finti.h"

namespace app {
struct Applicazione;
}

namespace test_ui {

using prova::ServiziFinti;

using Orologio = std::chrono::steady_clock;

struct TestoVisto {
  std::string testo;
  ImVec2 pos;        // top-left corner
  ImVec2 dimensione_area;
  float dimensione;  // font size in points
  ImU32 colore;
  bool grassetto;
  float spaziatura;
  ImVec2 clip_min, clip_max;
  std::string finestra;

  ImVec2 centro() const { return ImVec2(pos.x + dimensione_area.x * 0.5f, pos.y + dimensione_area.y * 0.5f); }
  // Any part inside its clip rectangle.
  bool visibile() const;
};

struct ElementoVisto {
  ImGuiID id = 0;
  std::string etichetta;   // as given to the toolkit, "##" suffixes included
  std::string visibile_;   // the part before "##"
  ImVec2 min, max;
  int stato = 0;           // ImGuiItemStatusFlags
  std::string finestra;
  ImVec2 clip_min, clip_max;  // the visible part of its window

  ImVec2 centro() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
  const std::string& testo() const { return visibile_; }
};

struct FinestraVista {
  std::string nome;
  ImVec2 min, max;
  bool in_primo_piano = false;  // the front-most of those shown
};

struct Vertice {
  ImVec2 pos;
  ImVec2 uv;
  ImU32 colore;
};
struct Triangolo {
  Vertice v[3];
  ImTextureID texture;
  ImVec4 clip;
  std::string lista;  // owner name of the draw list
};

// A filled, axis-aligned rectangle of one colour (two triangles of the same draw call).
struct Rettangolo {
  ImVec2 min, max;
  ImU32 colore;
  std::string lista;
  bool contiene(ImVec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Driver {
 public:
  explicit Driver(ImVec2 dimensione = ImVec2(1280, 820));
  // A display of `densita` pixels per logical point (a high-DPI screen): fonts baked for it
  // in an atlas of this driver's own, and the toolkit's framebuffer scale set to it.
  Driver(ImVec2 dimensione, float densita);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  ServiziFinti& servizi() { return servizi_; }
  ImGuiContext* contesto() const { return ctx_; }
  ImVec2 dimensione() const { return dim_; }
  void ridimensiona(ImVec2 d) { dim_ = d; }

  // The injected clock: it moves only when the test says so.
  Orologio::time_point adesso() const { return *adesso_; }
  void avanza(std::chrono::nanoseconds d) { *adesso_ += d; }
  std::function<Orologio::time_point()> orologio() const;

  // What each frame runs. nuova_app() builds the application with these services and this
  // clock (reading the settings and data file as the program does) and makes its
  // aggiorna_frame the scene.
  void scena(std::function<void()> corpo) { scena_ = std::move(corpo); }
  std::unique_ptr<app::Applicazione> nuova_app();
  // Base address of the application's tile servers. The default is a closed local port:
  // tiles never arrive and nothing leaves the machine.
  std::string server_tile = "http://127.0.0.1:9";
  void collega(app::Applicazione& a);

  // Whether frames record texts, widgets and triangles (on by default; benchmarks turn it off).
  void registra(bool si) { registra_ = si; }

  // One frame of the scene with the input as it stands.
  void frame();
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // What the window runs when it wakes (input, a worker's repaint, a timer): frames until
  // the windows are settled and the queued input is fed. Gives the number of frames.
  int risveglio();
  // Key and button transitions fed as the window feeds them, one per key a frame (nullptr:
  // none). Applied before the driver's own input.
  void usa_coda(piattaforma::CodaInput* coda) { coda_ = coda; }

  // Input. Changes take effect at the next frame.
  void muovi_mouse(ImVec2 p) { mouse_ = p; }
  ImVec2 mouse() const { return mouse_; }
  void mouse_giu(int tasto = 0) { giu_[tasto] = true; }
  void mouse_su(int tasto = 0) { giu_[tasto] = false; }
  void rotella(float verticale) { rotella_ += verticale; }
  // Moves, presses and releases over three frames.
  void clic(ImVec2 p, int tasto = 0);
  void clic_destro(ImVec2 p) { clic(p, 1); }
  void doppio_clic(ImVec2 p);
  // Press at `da`, move to `a` in `passi` frames, release.
  void trascina(ImVec2 da, ImVec2 a, int passi = 4);
  // A key pressed in one frame and released in the next (ImGuiKey_Escape, ImGuiKey_Enter…).
  void tasto(ImGuiKey k);
  void tieni_tasto(ImGuiKey k, bool giu);
  void modificatori(bool ctrl, bool shift = false, bool alt = false);
  // Characters typed, delivered at the next frame.
  void scrivi(std::string_view utf8);

  // What the last frame drew.
  const std::vector<TestoVisto>& testi() const { return testi_; }
  const std::vector<ElementoVisto>& elementi() const { return elementi_; }
  const std::vector<Triangolo>& triangoli() const { return triangoli_; }
  // First text equal to `testo` (then first containing it when `parziale`).
  std::optional<TestoVisto> trova_testo(std::string_view testo, bool parziale = false) const;
  std::vector<TestoVisto> trova_testi(std::string_view testo, bool parziale = false) const;
  // First widget whose visible label (before "##") equals `etichetta`.
  std::optional<ElementoVisto> trova_elemento(std::string_view etichetta) const;
  // The same, only among the widgets of the window named `finestra` (or a child of it).
  std::optional<ElementoVisto> trova_elemento(std::string_view etichetta, std::string_view finestra) const;
  // The toolkit windows shown in the last frame, back to front.
  std::vector<FinestraVista> finestre() const;
  bool finestra_visibile(std::string_view nome) const;
  // Where a click on `testo` lands: a widget with that label, else a text drawn with it.
  std::optional<ImVec2> posizione_di(std::string_view testo) const;
  // Scrolls the widget's window with the wheel until the widget's centre is visible.
  void porta_in_vista(std::string_view testo);
  // Clicks the widget or text shown as `testo` (scrolled into view first); false (and no
  // click) when nothing shows it.
  bool clicca(std::string_view testo, int tasto = 0);
  bool doppio_clic_su(std::string_view testo);
  // Moves the pointer over it and runs a frame (for hover texts and tooltips).
  bool passa_sopra(std::string_view testo);
  // Clicks a text field and types into it (one frame more to take the characters).
  bool scrivi_in(std::string_view etichetta, std::string_view testo);

  // The pointer shape the last frame asked for (ImGuiMouseCursor_Hand, _ResizeEW…).
  ImGuiMouseCursor cursore() const { return cursore_; }

  // The filled rectangles among the triangles, in drawing order.
  std::vector<Rettangolo> rettangoli() const;

  // Colour of the pixel at `p` as the renderer would paint it over black (font glyphs and
  // textures of the headless services sampled at their coordinates).
  ImU32 colore_in(ImVec2 p) const;
  // Textures sampled with linear filtering, as the real renderer does, instead of the
  // nearest texel (the thin lines of the font texture then get their smooth profile).
  void campionamento_lineare(bool si) { lineare_ = si; }

  // Texts, widgets and triangles as a readable dump, for failing tests.
  std::string descrivi() const;

 private:
  struct Osservatori;
  void applica_input();
  void raccogli();

  ServiziFinti servizi_;
  std::unique_ptr<ImFontAtlas> atlante_proprio_;
  float densita_ = 1.0f;
  ImGuiContext* ctx_ = nullptr;
  ImVec2 dim_;
  std::shared_ptr<Orologio::time_point> adesso_;
  Orologio::time_point ultimo_frame_;
  bool primo_frame_ = true;
  bool registra_ = true;
  bool lineare_ = false;
  std::function<void()> scena_;
  std::unique_ptr<Osservatori> oss_;
  piattaforma::Assestamento assestamento_;
  piattaforma::CodaInput* coda_ = nullptr;

  ImVec2 mouse_{-1e5f, -1e5f};
  bool giu_[5] = {};
  float rotella_ = 0;
  std::vector<ImGuiKey> tasti_da_premere_;
  std::vector<ImGuiKey> tasti_da_rilasciare_;
  bool tasti_tenuti_[512] = {};
  bool ctrl_ = false, shift_ = false, alt_ = false;
  std::string da_scrivere_;

  ImGuiMouseCursor cursore_ = ImGuiMouseCursor_Arrow;
  std::vector<TestoVisto> testi_;
  std::vector<ElementoVisto> elementi_;
  std::vector<Triangolo> triangoli_;
};

// The shared font atlas with the program's fonts, built once per process.
ImFontAtlas* atlante_condiviso();

}  // namespace test_ui
