/*
 * Edits the categories on a working copy held in app.categorie_in_modifica, made from the archive
 * when there is none. Each frame draws one table row per category; names, colours and symbols
 * change the copy directly, while moves and deletions are noted in RichiesteRiga and applied after
 * the table. The copy is then compared with the archive to decide whether saving and cancelling
 * are offered. Saving and cancelling both drop the copy, so the next frame starts again from the
 * archive's list.
 */
#include "app/editor_categorie.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/applicazione.h"
#include "interfaccia/campo_colore.h"
#include "interfaccia/campo_simbolo.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "mappa/pin.h"
#include "model/file_dati.h"

namespace app {

namespace {

// Gives 0 for an empty list, so the first id handed out is 1.
std::uint64_t id_massimo(const std::vector<model::Categoria>& c) {
  std::uint64_t m = 0;
  for (const auto& x : c) m = std::max(m, x.id);
  return m;
}

// What the rows ask for in this frame, as row indexes. The requests wait until the table is
// finished, because moving or erasing elements inside the loop would shift the rows still to be
// drawn.
struct RichiesteRiga {
  std::optional<std::size_t> sposta_su;
  std::optional<std::size_t> elimina;
};

// The height of a row and the padding above and below it: the PIN sample whole, its head
// with a symbol and its shadow included.
constexpr float ALTEZZA_RIGA = 42.0f;
constexpr float MARGINE_RIGA = 1.0f;

// Moves the cursor of the current cell down so that a widget `h` high is centred on the row
// that starts at `alto`.
void centra_nella_riga(float alto, float h) {
  // With h = 22 the widget starts 10 below the top of the row: (42 - 22) / 2. Rounding down keeps
  // it on a whole pixel when the top is one.
  ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, std::floor(alto + (ALTEZZA_RIGA - h) * 0.5f)));
}

void riga_categoria(model::Categoria& c, std::size_t i, std::size_t n, RichiesteRiga& r) {
  // The widgets have the same labels in every row; the index keeps their ImGui identifiers apart.
  // It belongs to the position, not to the category.
  ImGui::PushID(static_cast<int>(i));
  ImGui::TableNextRow();

  ImGui::TableSetColumnIndex(0);
  // The top of the row, read before any widget moves the cursor; the other columns centre on it.
  const float alto = ImGui::GetCursorScreenPos().y;
  {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(30.0f, ALTEZZA_RIGA));
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The clip reaches into the cell padding above and below, so the sample may use the whole row
    // but cannot paint over its neighbours.
    dl->PushClipRect(ImVec2(p.x, p.y - MARGINE_RIGA), ImVec2(p.x + 30.0f, p.y + ALTEZZA_RIGA + MARGINE_RIGA), true);
    mappa::disegna_pin(dl, p.x + 15.0f, p.y + ALTEZZA_RIGA - 3.5f,
                       IM_COL32(c.colore[0], c.colore[1], c.colore[2], 255), c.simbolo, false);
    dl->PopClipRect();
  }

  ImGui::TableSetColumnIndex(1);
  {
    // A field exactly 170 by 22: the frame's padding makes up the height.
    const float h_testo = ImGui::GetFontSize();
    // A font of 16 gives a padding of 3, and 16 + 2 * 3 = 22. A font taller than 22 gets no
    // padding, and the field grows to the font's height.
    const float pad_y = std::max(0.0f, (22.0f - h_testo) * 0.5f);
    centra_nella_riga(alto, h_testo + 2.0f * pad_y);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, pad_y));
    ImGui::SetNextItemWidth(170.0f);
    ImGui::InputText("##nome", &c.nome);
    ImGui::PopStyleVar();
  }

  const float h_controllo = ImGui::GetFrameHeight();
  ImGui::TableSetColumnIndex(2);
  {
    centra_nella_riga(alto, h_controllo);
    interfaccia::campo_colore("colore", c.colore);
  }

  ImGui::TableSetColumnIndex(3);
  centra_nella_riga(alto, h_controllo);
  interfaccia::campo_simbolo(c.simbolo, "sim_cat_" + std::to_string(i));

  ImGui::TableSetColumnIndex(4);
  centra_nella_riga(alto, ImGui::GetFontSize());
  // A small button would drop to the row's text baseline; here it keeps the centre.
  ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset = 0.0f;
  if (i > 0) {
    if (ImGui::SmallButton("\u2B06")) r.sposta_su = i;
    interfaccia::testo_al_passaggio("Sposta su");
  } else if (n > 1) {
    // The first row has no arrow: its 🗑 stays in the column of the others.
    ImGui::Dummy(ImVec2(ImGui::CalcTextSize("\u2B06").x + 2.0f * ImGui::GetStyle().FramePadding.x,
                        ImGui::GetFontSize()));
  }
  // The last category left has no delete button, so the list cannot be emptied from here.
  if (n > 1) {
    ImGui::SameLine();
    if (ImGui::SmallButton("\U0001F5D1")) r.elimina = i;
    interfaccia::testo_al_passaggio("Elimina categoria");
  }
  ImGui::PopID();
}

}  // namespace

bool categorie_uguali(const std::vector<model::Categoria>& a, const std::vector<model::Categoria>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].nome != b[i].nome || a[i].colore != b[i].colore ||
        a[i].simbolo != b[i].simbolo)
      return false;
  }
  return true;
}

std::uint64_t id_nuova_categoria(const std::vector<model::Categoria>& copia,
                                 const std::vector<model::Categoria>& salvate) {
  // The saved list counts too: with 1 and 2 in the copy and 1, 2 and 3 saved, the new id is 4.
  // Otherwise a new category could take the id of one deleted only in the copy, and the jobs of
  // that category with it.
  const std::uint64_t m = std::max(id_massimo(copia), id_massimo(salvate));
  // At the very top of the range the id cannot grow: keep the largest rather than wrap to 0.
  return m == UINT64_MAX ? m : m + 1;
}

void salva_categorie(Applicazione& app, std::vector<model::Categoria> categorie) {
  model::salva_con_ricarica(app, [&](model::Archivio& a) {
    a.categorie = std::move(categorie);
    model::normalizza_archivio(a);
  });
  // Done after the save, so that the ids are checked against the list as normalised and not as it
  // was edited.
  std::erase_if(app.categorie_nascoste, [&](std::uint64_t id) {
    return std::none_of(app.archivio.categorie.begin(), app.archivio.categorie.end(),
                        [&](const model::Categoria& c) { return c.id == id; });
  });
  app.categorie_in_modifica.reset();
}

namespace {

// A press, a key or typed text in this frame (the pointer moving alone is none).
bool evento_di_input() {
  const ImGuiIO& io = ImGui::GetIO();
  for (int b = 0; b < IM_ARRAYSIZE(io.MouseDown); ++b)
    if (io.MouseClicked[b] || io.MouseReleased[b]) return true;
  if (io.MouseWheel != 0.0f || io.MouseWheelH != 0.0f || io.InputQueueCharacters.Size > 0) return true;
  // A duration of exactly 0 marks a key that went down in this frame; one held down has a longer
  // duration and does not count.
  for (int k = 0; k < IM_ARRAYSIZE(io.KeysDown); ++k)
    if (io.KeysDown[k] && io.KeysDownDuration[k] == 0.0f) return true;
  return false;
}

}  // namespace

void editor_categorie(Applicazione& app) {
  if (!app.categorie_in_modifica) app.categorie_in_modifica = model::clona_categorie(app.archivio.categorie);
  // Cleared before this frame's deletion is handled: the click that deletes a category sets the
  // notice again further down, and the next input hides it.
  if (app.avviso_categorie_eliminate && evento_di_input()) app.avviso_categorie_eliminate = false;
  std::vector<model::Categoria>& copia = *app.categorie_in_modifica;
  const std::size_t n = copia.size();

  RichiesteRiga r;
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(4.0f, MARGINE_RIGA));
  if (ImGui::BeginTable("tabella_categorie", 5, ImGuiTableFlags_SizingFixedFit)) {
    for (std::size_t i = 0; i < copia.size(); ++i) riga_categoria(copia[i], i, n, r);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();

  // The bounds are checked again before the copy is touched. A request for row 2 swaps the
  // elements 1 and 2.
  if (r.sposta_su && *r.sposta_su > 0 && *r.sposta_su < copia.size())
    std::swap(copia[*r.sposta_su - 1], copia[*r.sposta_su]);
  const bool eliminata = r.elimina && *r.elimina < copia.size() && copia.size() > 1;
  if (eliminata) copia.erase(copia.begin() + static_cast<std::ptrdiff_t>(*r.elimina));

  bool salva = false;
  bool annulla = false;
  if (interfaccia::bottone_testo("+ Aggiungi categoria").cliccato) {
    model::Categoria c;
    c.id = id_nuova_categoria(copia, app.archivio.categorie);
    c.nome = "Nuova categoria";
    c.colore = {120, 120, 120};
    c.simbolo.clear();
    copia.push_back(std::move(c));
  }
  // Compared after the moves, deletions and additions, so the buttons follow them in the same
  // frame. Changes undone by hand make the lists equal again and disable saving.
  const bool diversa = !categorie_uguali(copia, app.archivio.categorie);
  ImGui::SameLine();
  interfaccia::Bottone salva_b = interfaccia::bottone_scuro("Salva categorie");
  salva_b.abilitato = diversa;
  if (salva_b.mostra().cliccato) salva = true;
  if (diversa) {
    ImGui::SameLine();
    if (interfaccia::bottone_testo("Annulla modifiche").cliccato) annulla = true;
  }
  if (eliminata) app.avviso_categorie_eliminate = true;
  if (app.avviso_categorie_eliminate)
    interfaccia::suggerimento_str("I PIN delle categorie eliminate passano alla prima categoria.");

  if (salva) {
    // Saving resets the optional that `copia` refers to, so the reference must not be used after
    // this call.
    salva_categorie(app, model::clona_categorie(copia));
  } else if (annulla) {
    app.categorie_in_modifica.reset();
    app.avviso_categorie_eliminate = false;
  }
}

}  // namespace app
