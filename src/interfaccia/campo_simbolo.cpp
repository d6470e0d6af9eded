/*
 * Draws a short text field beside a combo of preset symbols, both editing the same string. Typing
 * and pasting are limited character by character in the input callback, which asks
 * caratteri_inseribili whether one more fits; trimming happens after the edit. Presets are
 * assigned directly, without passing through that limit.
 */
#include "interfaccia/campo_simbolo.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "testo/utf8.h"

namespace interfaccia {

namespace {

constexpr const char* SUGGERIMENTO_CAMPO = "Testo libero (max 3 caratteri), es. «A», «C4», «EV»";
constexpr const char* SUGGERIMENTO_NESSUNO = "Nessun simbolo (punto bianco)";

// Per call of the field: counts the characters accepted since the text state last
// changed. Typed characters are inserted one by one (the state changes after each),
// while a paste filters all its characters before inserting them at once.
struct LimiteInserimento {
  ImGuiID id = 0;
  std::size_t accettati = 0;
  // The -1 values match no real state, so the first character filtered in a call always starts a
  // fresh count.
  int lunghezza = -1;
  int sel_a = -1;
  int sel_b = -1;
  int cursore = -1;
};

// Serves two events: the filter drops a character by returning 1, and the edit event trims the
// buffer after the insertion.
int richiamo_campo(ImGuiInputTextCallbackData* d) {
  auto* lim = static_cast<LimiteInserimento*>(d->UserData);
  if (d->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
    ImGuiInputTextState* st = ImGui::GetInputTextState(lim->id);
    if (st == nullptr) return 0;
    const int a = std::min(st->Stb.select_start, st->Stb.select_end);
    const int b = std::max(st->Stb.select_start, st->Stb.select_end);
    // A changed state means the accepted characters are already in the length. Without the reset
    // they would count twice: three typed in one frame into an empty field would lose the third,
    // with two in the text and two still counted.
    if (st->CurLenW != lim->lunghezza || a != lim->sel_a || b != lim->sel_b ||
        st->Stb.cursor != lim->cursore) {
      lim->accettati = 0;
      lim->lunghezza = st->CurLenW;
      lim->sel_a = a;
      lim->sel_b = b;
      lim->cursore = st->Stb.cursor;
    }
    // Code points, since ImWchar holds 32 bits here.
    const auto lunghezza = static_cast<std::size_t>(st->CurLenW);
    const auto selezionati = static_cast<std::size_t>(b - a);
    // Asks whether the limit leaves room for one more than those accepted. Pasting "XYZ" after two
    // characters: the first gets 1 against 0 and stays, the others get 1 against 1 and are
    // dropped.
    if (caratteri_inseribili(lunghezza, selezionati, lim->accettati + 1) <= lim->accettati)
      return 1;  // dropped
    ++lim->accettati;
    return 0;
  }
  if (d->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
    const std::string_view contenuto(d->Buf, static_cast<std::size_t>(d->BufTextLen));
    // A copy: the buffer is rewritten below.
    const std::string rifilato(testo::rifila(contenuto));
    if (rifilato.size() != contenuto.size()) {
      // Rewritten through the toolkit's own calls, which keep its length and cursor in step and
      // mark the buffer as changed.
      d->DeleteChars(0, d->BufTextLen);
      d->InsertChars(0, rifilato.data(), rifilato.data() + rifilato.size());
    }
  }
  return 0;
}

bool scelta_simbolo(std::string& simbolo) {
  bool cambiato = false;
  const ImGuiStyle& stile = ImGui::GetStyle();
  // Square cells sized by the largest preset, in rows of seven.
  float lato = 0.0f;
  for (std::string_view s : SIMBOLI_PREDEFINITI) {
    const ImVec2 t = testo_karla(simbolo_mostrato(s), ruolo::SIMBOLO_SCELTA, NERO).misura();
    lato = std::max({lato, t.x, t.y});
  }
  lato = std::ceil(lato + 6.0f);
  constexpr std::size_t PER_RIGA = 7;
  ImDrawList* dl = ImGui::GetWindowDrawList();
  for (std::size_t i = 0; i < SIMBOLI_PREDEFINITI.size(); ++i) {
    const std::string_view s = SIMBOLI_PREDEFINITI[i];
    // Cells 0 and 7 start a row; the others continue the current one.
    if (i % PER_RIGA != 0) ImGui::SameLine(0.0f, stile.ItemSpacing.x);
    ImGui::PushID(static_cast<int>(i));
    const bool scelto = simbolo == s;
    // Taken before the Selectable, which moves the cursor; the symbol is then drawn over the cell
    // from this corner.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    if (ImGui::Selectable("##predefinito", scelto, ImGuiSelectableFlags_None, ImVec2(lato, lato)) &&
        !scelto) {
      simbolo = std::string(s);
      cambiato = true;
    }
    if (s.empty()) testo_al_passaggio(SUGGERIMENTO_NESSUNO);
    const TestoKarla t = testo_karla(simbolo_mostrato(s), ruolo::SIMBOLO_SCELTA, NERO);
    const ImVec2 m = t.misura();
    t.disegna(dl, ImVec2(std::floor(p.x + (lato - m.x) * 0.5f), std::floor(p.y + (lato - m.y) * 0.5f)));
    ImGui::PopID();
  }
  return cambiato;
}

}  // namespace

void testo_al_passaggio(std::string_view testo) {
  // Refers to the last item submitted, so call it right after the widget it describes.
  if (!ImGui::IsItemHovered()) return;
  ImGui::BeginTooltip();
  etichetta(testo_karla(testo, ruolo::CORPO, NERO));
  ImGui::EndTooltip();
}

std::string_view simbolo_mostrato(std::string_view simbolo) {
  // A non-empty result is a view of the caller's text and must not outlive it.
  return simbolo.empty() ? std::string_view("\u25CF") : simbolo;
}

std::size_t caratteri_inseribili(std::size_t lunghezza, std::size_t selezionati,
                                 std::size_t da_inserire, std::size_t massimo) {
  // The selection is capped at the length, so the unsigned subtraction cannot wrap. With length 3,
  // one selected and two to insert, 2 remain and one more fits under a limit of 3.
  const std::size_t resto = lunghezza - std::min(selezionati, lunghezza);
  if (resto >= massimo) return 0;
  return std::min(da_inserire, massimo - resto);
}

bool campo_simbolo(std::string& simbolo, std::string_view sale) {
  bool cambiato = false;
  const std::string sale_s(sale);
  const std::string etichetta = "##campo_" + sale_s;

  LimiteInserimento lim;
  // Must come from the same label and id stack as the InputText below, or the callback would not
  // find the field's text state.
  lim.id = ImGui::GetID(etichetta.c_str());
  ImGui::SetNextItemWidth(36.0f);
  if (ImGui::InputText(etichetta.c_str(), &simbolo,
                       ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit,
                       richiamo_campo, &lim)) {
    // The edit callback trims the field's own buffer; this keeps the bound text trimmed
    // also when the toolkit reports a change by another way.
    simbolo = std::string(testo::rifila(simbolo));
    cambiato = true;
  }
  // Must stay ahead of the combo, which would otherwise become the last item.
  testo_al_passaggio(SUGGERIMENTO_CAMPO);

  ImGui::SameLine();
  ImGui::SetNextItemWidth(24.0f);
  // Applies to the combo's popup, keeping it at least 120 wide although its box is only 24.
  ImGui::SetNextWindowSizeConstraints(ImVec2(120.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
  const std::string combo = "##" + sale_s;
  bool aperto = false;
  {
    const FondoControllo fondo;
    aperto = ImGui::BeginCombo(combo.c_str(), "", ImGuiComboFlags_HeightLargest);
  }
  if (aperto) {
    if (scelta_simbolo(simbolo)) cambiato = true;
    ImGui::EndCombo();
  }
  return cambiato;
}

}  // namespace interfaccia
