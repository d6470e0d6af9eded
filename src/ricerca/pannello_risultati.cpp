/*
 * Draws the search hits as a wrapping row of buttons and reports which one was clicked. Before
 * each item the panel gives its width to Riga, which decides whether it stays on the line. Hit
 * buttons are built from the toolkit's internal calls, and their index serves both as identity and
 * as the returned choice.
 */
#include "ricerca/pannello_risultati.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "interfaccia/didascalia.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"

namespace ricerca {
namespace {

// Flow layout: the next item stays on the line when it still fits before the right edge.
class Riga {
 public:
  Riga() : destra_(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) {}
  // Call it right before drawing each item: it measures from the right edge of the last item
  // drawn. The first item has no predecessor and stays where the cursor is.
  void prima_di(float larghezza) {
    if (primo_) {
      primo_ = false;
      return;
    }
    const float x = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x;
    // Without SameLine the toolkit has already moved the cursor to the next line, which makes the
    // wrap.
    if (x + larghezza <= destra_) ImGui::SameLine();
  }

 private:
  float destra_;
  bool primo_ = true;
};

// A button in the toolkit's own look whose text is shown whole: a hit's label may hold
// "##", which the toolkit's button would cut.
bool bottone_etichetta(const std::string& label, int indice) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  if (w->SkipItems) return false;
  const ImGuiStyle& st = ImGui::GetStyle();
  // The index goes into the id, so hits with equal labels remain separate buttons.
  ImGui::PushID(indice);
  const ImGuiID id = w->GetID("##risultato");
  ImGui::PopID();
  const char* fine = label.data() + label.size();
  const ImVec2 testo = ImGui::CalcTextSize(label.data(), fine, false);
  const ImVec2 dim(testo.x + st.FramePadding.x * 2.0f, testo.y + st.FramePadding.y * 2.0f);
  // Read before ItemSize, which moves the cursor on.
  const ImVec2 p = w->DC.CursorPos;
  const ImRect bb(p, ImVec2(p.x + dim.x, p.y + dim.y));
  ImGui::ItemSize(dim, st.FramePadding.y);
  // A clipped button has already taken its space through ItemSize, so the layout holds; it only
  // skips input and drawing.
  if (!ImGui::ItemAdd(bb, id)) return false;
  bool sopra = false, tenuto = false;
  const bool premuto = ImGui::ButtonBehavior(bb, id, &sopra, &tenuto);
  const ImU32 col = ImGui::GetColorU32(tenuto && sopra ? ImGuiCol_ButtonActive
                                       : sopra         ? ImGuiCol_ButtonHovered
                                                       : ImGuiCol_Button);
  ImGui::RenderNavHighlight(bb, id);
  ImGui::RenderFrame(bb.Min, bb.Max, col, true, st.FrameRounding);
  ImGui::RenderTextClippedEx(w->DrawList, ImVec2(bb.Min.x + st.FramePadding.x, bb.Min.y + st.FramePadding.y),
                             ImVec2(bb.Max.x - st.FramePadding.x, bb.Max.y - st.FramePadding.y), label.data(),
                             fine, &testo, ImVec2(0.0f, 0.0f), &bb);
  ImGuiContext& g = *GImGui;  // the test hook reads it
  (void)g;
  IMGUI_TEST_ENGINE_ITEM_INFO(id, label.c_str(), g.LastItemData.StatusFlags);
  return premuto;
}

// Must give the same width as `dim.x` in bottone_etichetta, or the wrapping would be decided on a
// wrong size.
float larghezza_etichetta(const std::string& label) {
  return ImGui::CalcTextSize(label.data(), label.data() + label.size(), false).x +
         ImGui::GetStyle().FramePadding.x * 2.0f;
}

}  // namespace

std::optional<std::uint64_t> pannello_risultati(const std::vector<RisultatoRicerca>& risultati) {
  std::optional<std::uint64_t> scelta;
  Riga riga;
  const interfaccia::TestoKarla titolo =
      interfaccia::testo_karla("Risultati", interfaccia::ruolo::DIDASCALIA, interfaccia::GRIGIO);
  riga.prima_di(titolo.misura().x);
  interfaccia::didascalia(titolo);
  for (std::size_t i = 0; i < risultati.size(); ++i) {
    riga.prima_di(larghezza_etichetta(risultati[i].label));
    // No early return on a click, so the remaining buttons are still drawn in this frame.
    if (bottone_etichetta(risultati[i].label, static_cast<int>(i))) scelta = i;
  }
  const interfaccia::Bottone chiudi = interfaccia::bottone(interfaccia::testo_bottone("\u2716"));
  riga.prima_di(chiudi.testo.misura().x + 24.0f);
  // The text after "##" tells this button from the search row's marker button, which has the same
  // symbol.
  if (chiudi.mostra("\u2716##risultati").cliccato) scelta = CHIUDI_RISULTATI;
  return scelta;
}

}  // namespace ricerca
