#include "mappa/suggerimento_pin.h"

#include <imgui.h>

#include <charconv>
#include <cmath>

#include "interfaccia/stile.h"
#include "interfaccia/testo.h"

namespace mappa {
namespace {

// The texts of a PIN's tooltip wrap at the width of its preview, so that a long note or path
// keeps the tooltip inside the window.
constexpr float LARGHEZZA_SUGGERIMENTO = 320.0f;

void etichetta_corpo(std::string_view testo, ImU32 colore = interfaccia::NERO) {
  interfaccia::etichetta(interfaccia::testo_karla(testo, interfaccia::ruolo::CORPO, colore)
                             .con_larghezza(LARGHEZZA_SUGGERIMENTO));
}

void aggiungi_numero(std::string& s, double v, int decimali) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimali);
  // Finite coordinates always fit; a wild value gets what its digits need.
  if (r.ec == std::errc()) {
    s.append(buf, r.ptr);
  } else {
    std::string lungo(400, '\0');
    const auto r2 = std::to_chars(lungo.data(), lungo.data() + lungo.size(), v,
                                  std::chars_format::fixed, decimali);
    s.append(lungo.data(), r2.ptr);
  }
}

// A menu entry drawn like those of the job's menu: the program's text on a selectable row.
bool voce_menu(const char* testo) {
  const interfaccia::TestoKarla t = interfaccia::testo_bottone(testo);
  const ImVec2 dim = t.misura();
  const ImVec2 pad = ImGui::GetStyle().FramePadding;
  const ImVec2 pos = ImGui::GetCursorScreenPos();
  const std::string id = std::string("##") + testo;
  const bool cliccato =
      ImGui::Selectable(id.c_str(), false, ImGuiSelectableFlags_DontClosePopups,
                        ImVec2(dim.x + pad.x, dim.y + pad.y));
  t.disegna(ImGui::GetWindowDrawList(), ImVec2(pos.x + pad.x * 0.5f, pos.y + std::floor(pad.y * 0.5f)));
  return cliccato;
}

}  // namespace

std::string testo_posizione(const mappa_widget::Posizione& p, int decimali) {
  std::string s;
  aggiungi_numero(s, p.lat, decimali);
  s += ", ";
  aggiungi_numero(s, p.lon, decimali);
  return s;
}

void chip_categoria(const model::Categoria& c) {
  ImGui::Dummy(ImVec2(10.0f, 10.0f));
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  const ImVec2 centro((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
  ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(centro.x - 4.0f, centro.y - 4.0f),
                                            ImVec2(centro.x + 4.0f, centro.y + 4.0f),
                                            IM_COL32(c.colore[0], c.colore[1], c.colore[2], 255));
  ImGui::SameLine();
  interfaccia::etichetta(
      interfaccia::testo_karla(c.nome, interfaccia::ruolo::CATEGORIA_PIN, interfaccia::NERO)
          .con_larghezza(LARGHEZZA_SUGGERIMENTO - 10.0f - ImGui::GetStyle().ItemSpacing.x));
}

void suggerimento_pin(std::string_view archivio_base, const model::Lavoro& l,
                      const RigaAnteprima& anteprima, const model::Archivio& archivio) {
  // The preview row (spinner while loading, the picture when ready, nothing otherwise).
  if (anteprima) anteprima(archivio_base, l);
  interfaccia::etichetta(
      interfaccia::testo_karla(model::titolo_lavoro(l), interfaccia::ruolo::TITOLO_PIN, interfaccia::NERO)
          .con_larghezza(LARGHEZZA_SUGGERIMENTO));
  if (!l.cliente.empty()) etichetta_corpo(l.cliente);
  if (!l.indirizzo.empty()) etichetta_corpo(l.indirizzo);
  chip_categoria(model::categoria_di(archivio, l));
  // A no-break space: a long path breaks inside itself, not away from its sign.
  if (!l.cartella.empty()) etichetta_corpo("\xF0\x9F\x93\x81\xC2\xA0" + l.cartella, interfaccia::GRIGIO);
  if (!l.note.empty()) {
    ImGui::Separator();
    etichetta_corpo(l.note);
  }
  ImGui::Separator();
  interfaccia::etichetta(interfaccia::testo_karla("Clic: apri cartella \xC2\xB7 Tasto destro: opzioni",
                                                  interfaccia::ruolo::PIEDE, interfaccia::GRIGIO));
}

void menu_mappa(const std::optional<mappa_widget::Posizione>& posizione_menu,
                std::vector<interfaccia::AzioneUi>& azioni, piattaforma::ServiziUi& servizi) {
  if (!posizione_menu) return;
  const mappa_widget::Posizione p = *posizione_menu;
  interfaccia::suggerimento(testo_posizione(p, 5));
  if (voce_menu("Aggiungi lavoro qui")) {
    azioni.push_back(interfaccia::AzioneUi::nuovo_qui(p));
    ImGui::CloseCurrentPopup();
  }
  if (voce_menu("Copia coordinate")) {
    servizi.copia_appunti(testo_posizione(p, 6));
    ImGui::CloseCurrentPopup();
  }
}

}  // namespace mappa
