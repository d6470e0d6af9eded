#pragma once
// Text and button helpers: every title, caption, button text, list entry and map text is
// laid out through testo_karla with its text role (size, weight, letter spacing) and colour.
#include <imgui.h>

#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "interfaccia/glifi.h"
#include "interfaccia/stile.h"

struct ImRect;

namespace interfaccia {

// The answer of a placed widget.
struct Risposta {
  bool cliccato = false;         // released over the widget after a press on it
  bool cliccato_destro = false;
  bool passato = false;          // under the pointer
  bool premuto = false;          // held down
  ImVec2 min{0, 0};
  ImVec2 max{0, 0};
  ImGuiID id = 0;
};

// What an item of `bb` answers this frame: `hovered`, `held` and `pressed` from its
// behaviour, a right click while hovered.
Risposta risposta_di(ImGuiID id, const ImRect& bb, bool hovered, bool held, bool pressed);

// One laid-out section of text. Unbounded width and rows unless the caller sets them; with a
// width it wraps at blanks, and with a row limit it cuts the last row with "…".
struct TestoKarla {
  std::string testo;
  float dimensione = 14.0f;
  ImU32 colore = IM_COL32(5, 5, 5, 255);
  bool grassetto = false;
  float spaziatura = 0.0f;
  float larghezza_max = INFINITY;
  int righe_max = INT_MAX;

  TestoKarla& con_larghezza(float w) {
    larghezza_max = w;
    return *this;
  }
  TestoKarla& con_righe(int n) {
    righe_max = n;
    return *this;
  }

  // The face of the size and weight; nullptr before the fonts are loaded.
  FontTesto* font() const;
  // The rows after wrapping and cutting.
  std::vector<std::string> righe() const;
  ImVec2 misura() const;
  // Paints with the top-left corner at `pos` (each letter at its exact position, the
  // baselines on whole pixels); returns the size taken.
  ImVec2 disegna(ImDrawList* lista, ImVec2 pos) const;
  ImVec2 disegna(ImDrawList* lista, ImVec2 pos, ImU32 colore_proprio) const;
  // The same painting without telling the observer of the tests; with `ritaglia` false also
  // what lies outside the list's clip rectangle (a sprite painted off the screen).
  ImVec2 dipingi(ImDrawList* lista, ImVec2 pos, ImU32 colore_proprio, bool ritaglia = true) const;
};

// A text of the role `ruolo` (size, weight and letter spacing) in `colore`.
TestoKarla testo_karla(std::string_view testo, const RuoloTesto& ruolo, ImU32 colore);

// Width of one row of text in the face `font` (baked at `dimensione`), with `spaziatura`
// after every character but the last: the width that painting the row takes.
float larghezza_riga(FontTesto* font, float dimensione, float spaziatura, std::string_view riga);

// A label laid out with `t`; not interactive, but reports hovering.
Risposta etichetta(const TestoKarla& t);
// A plain label in the Body style, wrapped at the available width.
Risposta etichetta(std::string_view testo);

// A button whose face is `testo`. Without fill of its own it follows the widget states
// (white, light grey under the pointer, near-black with white text while pressed); with a
// fill it keeps that fill and its text colour in every state. `id` defaults to the text.
struct Bottone {
  TestoKarla testo;
  bool ha_riempimento = false;
  ImU32 riempimento = 0;
  ImU32 bordo = 0;
  bool ha_bordo = false;
  ImVec2 dimensione_min{0, 0};
  bool abilitato = true;

  Risposta mostra(std::string_view id = {}) const;
};
Bottone bottone(TestoKarla testo);
Bottone bottone_scuro(std::string_view testo);

Risposta suggerimento(std::string testo);
Risposta suggerimento_str(std::string_view testo);
Risposta etichetta_avviso(std::string_view testo);

// What the helpers painted, for the headless tests; nothing is recorded without an observer.
struct TestoDisegnato {
  std::string testo;
  ImVec2 pos;
  ImVec2 dimensione_area;
  float dimensione;
  ImU32 colore;
  bool grassetto;
  float spaziatura;
  ImVec2 clip_min;
  ImVec2 clip_max;
  std::string finestra;
};
class OsservatoreTesti {
 public:
  virtual ~OsservatoreTesti() = default;
  virtual void testo_disegnato(const TestoDisegnato& t) = 0;
};
void osserva_testi(OsservatoreTesti* o);
// Tells the observer of a text whose pixels were painted another way (a PIN's symbol inside
// its sprite) as if `t` had been painted at `pos` into `lista`.
bool testi_osservati();
void segnala_testo(const TestoKarla& t, ImDrawList* lista, ImVec2 pos);

}  // namespace interfaccia

namespace interfaccia {
// The text of an ordinary button: 11.5 points, near-black, letter spacing 1.2.
TestoKarla testo_bottone(std::string_view testo);
// A button of the windows' ordinary kind: 11.5 points, near-black, letter spacing 1.2.
Risposta bottone_testo(std::string_view testo, std::string_view id = {});
// The current window's title painted by the text helper (14 points, bold) in its title bar,
// which has no text of its own but keeps its close button.
void titolo_finestra_karla(std::string_view titolo);
}  // namespace interfaccia
