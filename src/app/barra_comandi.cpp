#include "app/barra_comandi.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "aggiornamenti/ui_aggiornamenti.h"
#include "app/applicazione.h"
#include "interfaccia/griglia.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"

namespace app {

using interfaccia::TestoKarla;

namespace {

// Right-to-left placement on one row: each item goes to the left of the previous one,
// centred on the row's height.
class DaDestra {
 public:
  explicit DaDestra(bool disegna) : disegna_(disegna) {
    const ImVec2 inizio = ImGui::GetCursorScreenPos();
    destra_ = inizio.x + ImGui::GetContentRegionAvail().x;
    alto_ = inizio.y;
    altezza_ = ImGui::GetFrameHeight();
    inizio_ = inizio;
  }
  // Puts the cursor where an item of this size ends at the current right edge.
  // Every item starts on a whole pixel, so that its borders are crisp.
  void prossimo(ImVec2 dim) {
    destra_ = std::floor(destra_ - dim.x);
    if (disegna_)
      ImGui::SetCursorScreenPos(
        ImVec2(destra_, std::floor(alto_ + std::max(0.0f, (altezza_ - dim.y) * 0.5f))));
  }
  void spazio(float w) { destra_ -= w; }
  void passo() { destra_ -= ImGui::GetStyle().ItemSpacing.x; }
  float sinistra() const { return destra_; }
  // The row stands as tall as a frame, whatever was placed.
  void chiudi() {
    if (!disegna_) return;
    ImGui::SetCursorScreenPos(inizio_);
    ImGui::Dummy(ImVec2(0.0f, altezza_));
  }

 private:
  bool disegna_ = true;
  float destra_ = 0, alto_ = 0, altezza_ = 0;
  ImVec2 inizio_;
};

TestoKarla testo_didascalia(const char* t) {
  return interfaccia::testo_karla(t, interfaccia::ruolo::DIDASCALIA, interfaccia::GRIGIO);
}

// A checkbox whose caption is laid out by the text helper and is part of its target.
void casella(const TestoKarla& t, bool& valore) {
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  if (w->SkipItems) return;
  const ImGuiStyle& st = ImGui::GetStyle();
  const ImGuiID id = w->GetID(t.testo.c_str());
  const ImVec2 m = t.misura();
  const float quadro = ImGui::GetFrameHeight();
  const ImVec2 p = w->DC.CursorPos;
  const ImRect bb(p, ImVec2(p.x + quadro + st.ItemInnerSpacing.x + m.x, p.y + quadro));
  ImGui::ItemSize(bb, st.FramePadding.y);
  if (!ImGui::ItemAdd(bb, id)) return;
  bool sopra = false, tenuto = false;
  if (ImGui::ButtonBehavior(bb, id, &sopra, &tenuto)) {
    valore = !valore;
    ImGui::MarkItemEdited(id);
  }
  const ImRect box(p, ImVec2(p.x + quadro, p.y + quadro));
  ImGui::RenderNavHighlight(bb, id);
  ImGui::RenderFrame(box.Min, box.Max,
                     tenuto && sopra ? interfaccia::BIANCO
                     : sopra         ? interfaccia::FONDO_SOPRA
                                     : interfaccia::FONDO_RIPOSO,
                     true, st.FrameRounding);
  if (valore) {
    const float pad = std::max(1.0f, std::floor(quadro / 6.0f));
    ImGui::RenderCheckMark(w->DrawList, ImVec2(p.x + pad, p.y + pad), ImGui::GetColorU32(ImGuiCol_CheckMark),
                           quadro - pad * 2.0f);
  }
  t.disegna(w->DrawList, ImVec2(box.Max.x + st.ItemInnerSpacing.x, p.y + std::floor((quadro - m.y) * 0.5f)));
  ImGuiContext& g = *GImGui;  // the test hook reads it
  (void)g;
  IMGUI_TEST_ENGINE_ITEM_INFO(id, t.testo.c_str(),
                              g.LastItemData.StatusFlags | ImGuiItemStatusFlags_Checkable |
                                  (valore ? ImGuiItemStatusFlags_Checked : 0));
}

}  // namespace

const char* etichetta_sfondo(model::Sfondo s) {
  const auto i = static_cast<std::size_t>(s);
  return i < ETICHETTE_SFONDO.size() ? ETICHETTE_SFONDO[i] : ETICHETTE_SFONDO[0];
}

void voci_sfondo(model::Sfondo& sfondo) {
  for (std::size_t i = 0; i < ETICHETTE_SFONDO.size(); ++i) {
    const auto s = static_cast<model::Sfondo>(i);
    if (ImGui::Selectable(ETICHETTE_SFONDO[i], s == sfondo) && s != sfondo) sfondo = s;
  }
}

namespace {

// The commands laid out from the right; with `disegna` false only measured, so that the
// search row knows beforehand how much room they leave it.
float comandi(Applicazione& app, bool disegna) {
  const ImGuiStyle& st = ImGui::GetStyle();
  DaDestra riga(disegna);
  const float destra = riga.sinistra();

  // Settings.
  {
    const TestoKarla t = interfaccia::testo_bottone("Impostazioni");
    const ImVec2 m = t.misura();
    riga.prossimo(ImVec2(m.x + st.FramePadding.x * 2.0f, std::max(m.y + st.FramePadding.y * 2.0f, ImGui::GetFrameHeight())));
    if (disegna && interfaccia::bottone(t).mostra().cliccato) app.impostazioni_aperte = true;
  }
  // Update, while one is known.
  if (const auto b = aggiornamenti::bottone_aggiornamento(app.aggiornamento)) {
    riga.passo();
    riga.prossimo(aggiornamenti::misura_bottone(*b));
    if (disegna && aggiornamenti::mostra_bottone_aggiornamento(*b)) app.aggiornamento_aperto = true;
  }
  // A gap before the map's own controls.
  riga.spazio(8.0f);
  // Labels switch: box and caption are one target, the caption painted by the text helper.
  {
    const TestoKarla t = testo_didascalia("Etichette");
    riga.passo();
    const ImVec2 m = t.misura();
    const float quadro = ImGui::GetFrameHeight();
    riga.prossimo(ImVec2(quadro + st.ItemInnerSpacing.x + m.x, quadro));
    if (disegna) casella(t, app.impostazioni.mostra_etichette);
  }
  // A gap between the labels switch and the background.
  riga.spazio(8.0f);
  // Background.
  {
    riga.passo();
    riga.prossimo(ImVec2(210.0f, ImGui::GetFrameHeight()));
    if (disegna) {
      ImGui::SetNextItemWidth(210.0f);
      bool aperto = false;
      {
        const interfaccia::FondoControllo fondo;
        aperto = ImGui::BeginCombo("##sfondo", etichetta_sfondo(app.impostazioni.sfondo));
      }
      if (aperto) {
        voci_sfondo(app.impostazioni.sfondo);
        ImGui::EndCombo();
      }
    }
  }
  // Caption.
  {
    const TestoKarla t = testo_didascalia("Mappa");
    riga.passo();
    riga.prossimo(t.misura());
    if (disegna) interfaccia::etichetta(t);
  }
  const float sinistra = riga.sinistra();
  riga.chiudi();
  return disegna ? sinistra : destra - sinistra;
}

}  // namespace

float barra_comandi(Applicazione& app) { return comandi(app, true); }

float larghezza_comandi(Applicazione& app) { return comandi(app, false); }

}  // namespace app
