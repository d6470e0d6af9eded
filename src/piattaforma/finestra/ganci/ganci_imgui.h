#pragma once
// The toolkit reports every interactive item (its id, rectangle and label) to these hooks
// when a context has item hooks switched on. The program never switches them on; the
// headless UI driver of the tests does, to find widgets by their text.
#include <imgui.h>

namespace piattaforma {

class OsservatoreElementi {
 public:
  virtual ~OsservatoreElementi() = default;
  virtual void elemento_aggiunto(ImGuiContext* ctx, ImVec2 min, ImVec2 max, ImGuiID id) = 0;
  virtual void elemento_descritto(ImGuiContext* ctx, ImGuiID id, const char* etichetta, int stato) = 0;
  // The label last reported for `id`, or nullptr.
  virtual const char* etichetta_di(ImGuiContext* ctx, ImGuiID id) = 0;
};

// Installs the observer (nullptr removes it) and switches the item hooks of `ctx` on or off.
void osserva_elementi(ImGuiContext* ctx, OsservatoreElementi* o);

// The text helpers write glyphs into the font atlas's pixels while a frame is built; each
// write bumps this count, and the window uploads the atlas again before it renders.
void atlante_cambiato();
unsigned revisione_atlante();

}  // namespace piattaforma
