/*
 * Builds the job menu from selectables with hidden labels and paints the program's own text over
 * each. A click only appends an action carrying the job's id to the caller's vector; nothing is
 * carried out here.
 */
#include "interfaccia/menu_lavoro.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"

namespace interfaccia {

namespace {

// One menu entry drawn with the program's text; true when it was clicked.
bool voce(const char* testo, ImU32 colore) {
  const TestoKarla t = testo_karla(testo, ruolo::BOTTONE, colore);
  const ImVec2 dim = t.misura();
  const ImVec2 pad = ImGui::GetStyle().FramePadding;
  // Taken before Selectable, which moves the cursor on to the next entry.
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  // The ## prefix hides the label but still feeds the widget's ID, so entries of one menu need
  // different texts.
  const std::string id = std::string("##") + testo;
  const bool cliccato = ImGui::Selectable(id.c_str(), false, 0, ImVec2(dim.x + pad.x, dim.y + pad.y));
  t.disegna(ImGui::GetWindowDrawList(),
            ImVec2(pos.x + pad.x * 0.5f, pos.y + std::floor(pad.y * 0.5f)));
  return cliccato;
}

}  // namespace

// The destructor pops this, so style variables pushed during its lifetime must be popped before it
// ends.
MargineMenu::MargineMenu() { ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0f, 8.0f)); }
MargineMenu::~MargineMenu() { ImGui::PopStyleVar(); }

void menu_lavoro(std::uint64_t id, std::vector<AzioneUi>& azioni) {
  if (voce("Apri cartella", NERO)) azioni.push_back(AzioneUi::apri_cartella(id));
  if (voce("Modifica\xE2\x80\xA6", NERO)) azioni.push_back(AzioneUi::modifica(id));
  if (voce("Sposta PIN", NERO)) azioni.push_back(AzioneUi::sposta_pin(id));
  if (voce("Mostra sulla mappa", NERO)) azioni.push_back(AzioneUi::seleziona(id, true));
  ImGui::Separator();
  if (voce("Elimina\xE2\x80\xA6", ROSSO_ACCENTO)) azioni.push_back(AzioneUi::chiedi_eliminazione(id));
}

}  // namespace interfaccia
