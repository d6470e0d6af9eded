#include "ricerca/riga_ricerca.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>

#include "interfaccia/campo_simbolo.h"
#include "interfaccia/spinner.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "ricerca/ricerca.h"

namespace ricerca {
namespace {

bool invio_premuto() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), true) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), true);
}

float larghezza_bottone(const interfaccia::Bottone& b) {
  const ImVec2 t = b.testo.misura();
  return std::ceil(std::max(t.x + 24.0f, b.dimensione_min.x));
}

float larghezza_campo(const IngressiRiga& in) {
  const float sp = ImGui::GetStyle().ItemSpacing.x;
  float dopo = sp + larghezza_bottone(interfaccia::bottone_scuro("Cerca"));
  if (in.ricerca_in_corso) dopo += sp + ImGui::GetFrameHeight();
  if (in.segnaposto) {
    dopo += sp + larghezza_bottone(interfaccia::bottone(interfaccia::testo_bottone("+ Aggiungi lavoro qui")));
    dopo += sp + larghezza_bottone(interfaccia::bottone(interfaccia::testo_bottone("\u2716")));
  }
  const float libero = ImGui::GetContentRegionAvail().x - dopo - sp - in.larghezza_dopo;
  return std::floor(std::clamp(libero, LARGHEZZA_CAMPO_MINIMA, LARGHEZZA_CAMPO_RICERCA));
}

}  // namespace

bool invio_nel_campo() { return ImGui::IsItemDeactivated() && invio_premuto(); }

SceltaRiga riga_ricerca(std::string& testo, const IngressiRiga& in) {
  SceltaRiga s;
  // The field gives up the focus on Enter; that, and only that, searches. In a narrow
  // window it is the field that gives up width, so that nothing on the row overlaps.
  ImGui::SetNextItemWidth(larghezza_campo(in));
  ImGui::InputTextWithHint("##ricerca", SUGGERIMENTO_RICERCA, &testo);
  const bool invio = invio_nel_campo();
  // One search even when both happen in one frame.
  ImGui::SameLine();
  const bool cerca = interfaccia::bottone_scuro("Cerca").mostra().cliccato;
  s.cerca = cerca || invio;
  // A search asked for now shows its spinner at once; the form's lookup shows its own.
  if (in.ricerca_in_corso || (s.cerca && ricerca_avviabile(testo))) {
    ImGui::SameLine();
    interfaccia::spinner(in.ridisegno);
  }
  // The marker's buttons.
  if (in.segnaposto) {
    ImGui::SameLine();
    s.aggiungi_lavoro =
        interfaccia::bottone(interfaccia::testo_bottone("+ Aggiungi lavoro qui")).mostra().cliccato;
    ImGui::SameLine();
    s.togli_segnaposto =
        interfaccia::bottone(interfaccia::testo_bottone("\u2716")).mostra("\u2716##segnaposto").cliccato;
    interfaccia::testo_al_passaggio("Togli segnaposto");
  }
  return s;
}

}  // namespace ricerca
