/*
 * Draws the form that creates or edits one job and carries out what the user asks of it. In each
 * frame finestra_modulo gathers a DatiModulo, finestra_lavoro draws the fields over the working
 * copy in app.modulo and notes the buttons pressed in a RichiesteModulo, and
 * applica_richieste_modulo then acts on them. Field edits go straight into the working copy, while
 * the archive is changed only by salva_modulo. Dialogs, saving and closing wait until the drawing
 * is over, because they change or destroy the form being drawn.
 */
#include "app/modulo_lavoro.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "anteprime/anteprime.h"
#include "anteprime/vista.h"
#include "app/applicazione.h"
#include "app/dialoghi.h"
#include "interfaccia/campo_colore.h"
#include "interfaccia/campo_simbolo.h"
#include "interfaccia/didascalia.h"
#include "interfaccia/spinner.h"
#include "interfaccia/stile.h"
#include "interfaccia/taglio.h"
#include "interfaccia/testo.h"
#include "mappa/pin.h"
#include "model/file_dati.h"
#include "model/percorsi.h"
#include "piattaforma/file.h"
#include "piattaforma/servizi_ui.h"
#include "ricerca/ricerca.h"
#include "testo/utf8.h"

namespace app {

using interfaccia::bottone_testo;
using interfaccia::FondoControllo;
using interfaccia::Risposta;
using interfaccia::testo_al_passaggio;
using interfaccia::testo_karla;
using interfaccia::TestoKarla;
namespace ruolo = interfaccia::ruolo;

namespace {

constexpr const char* NOME_MANCANTE = "Inserisci il nome del lavoro.";
constexpr const char* TITOLO_SFOGLIA = "Scegli la cartella del lavoro";
constexpr const char* TITOLO_IMMAGINE = "Immagine di anteprima";
// As wide as the name field.
constexpr float LARGHEZZA_STATO_CARTELLA = 320.0f;

// Metadata readable and a directory, links followed.
bool cartella_esistente(const std::string& p) {
  if (p.empty()) return false;
  // With an error code passed in, a missing or unreadable path gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(piattaforma::percorso_da_testo(p), ec);
}

// The job folder under the archive base folder, as a path of this system.
std::string cartella_di(const Applicazione& app, const std::string& cartella) {
  return piattaforma::testo_da_percorso(piattaforma::percorso_locale(
      model::cartella_lavoro(app.impostazioni.archivio_base, cartella)));
}

std::string percorso_relativo(const std::string& base, const std::string& scelto) {
  return model::percorso_relativo(base, scelto);
}

const model::Categoria& categoria_in(const std::vector<model::Categoria>& categorie,
                                     std::uint64_t id) {
  for (const auto& c : categorie)
    if (c.id == id) return c;
  // An id that matches no category falls back to the first one. The list must not be empty:
  // finestra_modulo fills an empty one with the default categories before the form is drawn.
  return categorie.front();
}

template <typename C>
ImU32 opaco(const C& c) {
  return IM_COL32(c[0], c[1], c[2], 255);
}

// Caption of a grid row, level with the text of the row's first control.
void etichetta_riga(const char* testo) {
  interfaccia::didascalia(testo_karla(testo, ruolo::DIDASCALIA, interfaccia::GRIGIO));
}

void riga_indirizzo(ModuloLavoro& m, const DatiModulo& d, RichiesteModulo& r) {
  ImGui::SetNextItemWidth(250.0f);
  ImGui::InputText("##indirizzo", &m.lavoro.indirizzo);
  ImGui::SameLine();
  // While the form's own lookup runs, the spinner takes the place of the button, so a second
  // lookup cannot be started from this row.
  if (d.ricerca_in_corso) {
    interfaccia::spinner(d.ridisegno);
    return;
  }
  const Risposta t = bottone_testo("Trova");
  testo_al_passaggio("Posiziona il PIN su questo indirizzo");
  if (t.cliccato) r.richiesta_trova = m.lavoro.indirizzo;
}

void riga_cartella(ModuloLavoro& m, RichiesteModulo& r) {
  ImGui::SetNextItemWidth(220.0f);
  ImGui::InputTextWithHint("##cartella", "relativa all'archivio o assoluta", &m.lavoro.cartella);
  ImGui::SameLine();
  if (bottone_testo("Sfoglia\u2026").cliccato) r.richiesta_sfoglia = true;
  ImGui::SameLine();
  const Risposta a = bottone_testo("Apri");
  testo_al_passaggio("Apri in Esplora risorse");
  if (a.cliccato) r.richiesta_apri = true;
}

void riga_stato_cartella(const Applicazione& app, const ModuloLavoro& m) {
  // The file system is asked again in each frame that shows this row, so a folder created or
  // removed in the meantime changes the mark without any edit.
  const StatoCartella s = stato_cartella(app, m.lavoro.cartella);
  const std::string testo = (s.esiste ? "\u2714 " : "\u26A0 ") + s.percorso;
  // A long path is cut so that the form keeps its width; the whole of it on hover.
  TestoKarla t =
      testo_karla(testo, ruolo::CORPO, s.esiste ? interfaccia::VERDE_CONFERMA : interfaccia::ARANCIO_AVVISO);
  t.testo = interfaccia::taglia_riga(t, LARGHEZZA_STATO_CARTELLA);
  const Risposta r = interfaccia::etichetta(t);
  // The tooltip is needed only when the cut changed the text; otherwise the row already shows the
  // whole path.
  if (r.passato && t.testo != testo) testo_al_passaggio(s.percorso);
}

// A category's name in its own colour, in the Body style.
TestoKarla nome_categoria(const model::Categoria& c) {
  return testo_karla(c.nome, ruolo::CORPO, opaco(c.colore));
}

void voci_categoria(ModuloLavoro& m, const DatiModulo& d) {
  const model::Categoria& attuale = categoria_in(d.categorie, m.lavoro.categoria);
  // Taken before the combo is submitted, since that moves the cursor; the name is later painted at
  // this place, over the closed face.
  const ImVec2 p = ImGui::GetCursorScreenPos();
  const ImGuiStyle& st = ImGui::GetStyle();
  ImDrawList* dl = ImGui::GetWindowDrawList();
  ImGui::SetNextItemWidth(200.0f);
  bool aperto = false;
  {
    const FondoControllo fondo;
    // The preview text is left empty because the toolkit would draw it in the normal text colour;
    // the category's name is painted below in its own.
    aperto = ImGui::BeginCombo("##categoria", "");
  }
  // The closed face: the name painted by the text helper, clipped to the face.
  {
    const TestoKarla t = nome_categoria(attuale);
    const float h = ImGui::GetFrameHeight();
    const ImVec2 dim = t.misura();
    // The arrow button is a square as high as the frame, at the right end of the combo. With a
    // frame 24 high the name is therefore cut at 176 of the 200 units and does not run under the
    // arrow.
    dl->PushClipRect(p, ImVec2(p.x + 200.0f - h, p.y + h), true);
    t.disegna(dl, ImVec2(p.x + st.FramePadding.x, p.y + std::floor((h - dim.y) * 0.5f)));
    dl->PopClipRect();
  }
  // EndCombo may be called only when BeginCombo returned true, so a closed list leaves here.
  if (!aperto) return;
  for (std::size_t i = 0; i < d.categorie.size(); ++i) {
    const model::Categoria& c = d.categorie[i];
    const bool scelta = c.id == m.lavoro.categoria;
    const TestoKarla t = nome_categoria(c);
    const ImVec2 dim = t.misura();
    // All rows use the same label, so the index is what keeps their ids apart, even for two
    // categories with the same name.
    ImGui::PushID(static_cast<int>(i));
    const ImVec2 q = ImGui::GetCursorScreenPos();
    // The row itself has no text: it is made as tall as the name, which is then painted over it at
    // q. When the job's id matches no category, the face shows the first one but no row is marked,
    // so clicking any row stores its id, the first included.
    if (ImGui::Selectable("##voce", scelta, ImGuiSelectableFlags_None, ImVec2(0.0f, dim.y)) && !scelta)
      m.lavoro.categoria = c.id;
    t.disegna(ImGui::GetWindowDrawList(), q);
    ImGui::PopID();
  }
  ImGui::EndCombo();
}

// The optional in the job is the only state: empty means that the category's colour applies.
// Ticking the box copies the category's colour as a starting point, and from then on a change to
// the category no longer reaches this job; unticking drops the job's own colour.
void colore_proprio(ModuloLavoro& m, const model::Categoria& cat) {
  bool proprio = m.lavoro.colore.has_value();
  bool cambiato = false;
  {
    const FondoControllo fondo;
    cambiato = ImGui::Checkbox("Colore proprio", &proprio);
  }
  if (cambiato) {
    if (proprio)
      m.lavoro.colore = cat.colore;
    else
      m.lavoro.colore.reset();
  }
  if (!m.lavoro.colore) return;
  ImGui::SameLine();
  interfaccia::campo_colore("colore_proprio", *m.lavoro.colore);
}

// Works like colore_proprio: an empty optional follows the category's symbol, and ticking the box
// starts from a copy of it.
void simbolo_proprio(ModuloLavoro& m, const model::Categoria& cat) {
  bool proprio = m.lavoro.simbolo.has_value();
  bool cambiato = false;
  {
    const FondoControllo fondo;
    cambiato = ImGui::Checkbox("Simbolo proprio", &proprio);
  }
  if (cambiato) {
    if (proprio)
      m.lavoro.simbolo = cat.simbolo;
    else
      m.lavoro.simbolo.reset();
  }
  if (!m.lavoro.simbolo) return;
  ImGui::SameLine();
  interfaccia::campo_simbolo(*m.lavoro.simbolo, "simbolo_lavoro");
}

void anteprima_pin(ModuloLavoro& m, const DatiModulo& d) {
  const model::Categoria& cat = categoria_in(d.categorie, m.lavoro.categoria);
  const ImVec2 p = ImGui::GetCursorScreenPos();
  // Painting on the draw list does not move the layout cursor, so this reserves the 34 by 40 box
  // for the pin and lets the check boxes follow beside it.
  ImGui::Dummy(ImVec2(34.0f, 40.0f));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(p, ImVec2(p.x + 34.0f, p.y + 40.0f), true);
  // The job's own colour and symbol win over those of the category. They are read before the check
  // boxes below are handled, so a change made there shows in the pin from the next frame.
  const ImU32 colore = m.lavoro.colore ? opaco(*m.lavoro.colore) : opaco(cat.colore);
  const std::string& simbolo = m.lavoro.simbolo ? *m.lavoro.simbolo : cat.simbolo;
  mappa::disegna_pin(dl, p.x + 17.0f, p.y + 40.0f - 2.0f, colore, simbolo, false);
  dl->PopClipRect();

  ImGui::SameLine();
  ImGui::BeginGroup();
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 6.0f));
  colore_proprio(m, cat);
  simbolo_proprio(m, cat);
  ImGui::Dummy(ImVec2(0.0f, 12.0f));
  ImGui::PopStyleVar();
  ImGui::EndGroup();
}

void anteprima_lavoro(ModuloLavoro& m, const DatiModulo& d, RichiesteModulo& r) {
  ImGui::BeginGroup();
  ImGui::SetNextItemWidth(220.0f);
  ImGui::InputTextWithHint("##immagine", "vuoto = anteprima.jpg nella cartella", &m.lavoro.immagine);
  ImGui::SameLine();
  if (bottone_testo("Scegli\u2026").cliccato) r.richiesta_immagine = true;
  if (!m.lavoro.immagine.empty()) {
    ImGui::SameLine();
    if (ImGui::SmallButton("\u2716")) m.lavoro.immagine.clear();
    testo_al_passaggio("Togli immagine");
  }
  // The source of the working copy as edited so far in this frame.
  if (d.cache) anteprime::anteprima_modulo(*d.cache, d.archivio_base, m.lavoro, d.ridisegno);
  ImGui::EndGroup();
}

// The notes. The toolkit's field does not wrap: while it is not being edited, the note is shown
// wrapped at the field's width (the last row that fits cut with "…") over the field's own
// text, which is hidden; while editing, the field scrolls sideways as usual.
void campo_note(ModuloLavoro& m) {
  const ImGuiStyle& st = ImGui::GetStyle();
  const ImVec2 dim(320.0f, ImGui::GetTextLineHeight() * 3.0f + st.FramePadding.y * 2.0f);
  // Read before the field is submitted, so it tells the state left by the previous frame. The
  // label must stay the same as the field's and be used in the same id scope, or the ids would
  // differ and the note would stay hidden while being edited.
  const bool attivo = ImGui::GetActiveID() == ImGui::GetID("##note");
  if (!attivo) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0));
  ImGui::InputTextMultiline("##note", &m.lavoro.note, dim);
  // Nothing was pushed in this case, so the return has to come before the pop.
  if (attivo) return;
  ImGui::PopStyleColor();
  if (m.lavoro.note.empty()) return;
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  TestoKarla t = testo_karla(m.lavoro.note, ruolo::CORPO, interfaccia::NERO)
                     .con_larghezza(dim.x - 2.0f * st.FramePadding.x);
  t.con_righe(std::max(1, static_cast<int>((dim.y - 2.0f * st.FramePadding.y) / t.dimensione)));
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRect(a, b, true);
  t.disegna(dl, ImVec2(a.x + st.FramePadding.x, a.y + st.FramePadding.y));
  dl->PopClipRect();
}

void campi_modulo(const Applicazione& app, ModuloLavoro& m, const DatiModulo& d,
                  RichiesteModulo& r) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 4.0f));
  if (ImGui::BeginTable("campi_modulo", 2, ImGuiTableFlags_SizingFixedFit)) {
    auto riga = [](const char* etichetta) {
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      if (etichetta && *etichetta) etichetta_riga(etichetta);
      ImGui::TableSetColumnIndex(1);
    };
    riga("N\u00B0 commessa");
    ImGui::SetNextItemWidth(140.0f);
    ImGui::InputText("##numero", &m.lavoro.numero);
    riga("Nome lavoro *");
    ImGui::SetNextItemWidth(320.0f);
    ImGui::InputText("##nome", &m.lavoro.nome);
    riga("Cliente");
    ImGui::SetNextItemWidth(320.0f);
    ImGui::InputText("##cliente", &m.lavoro.cliente);
    riga("Indirizzo");
    riga_indirizzo(m, d, r);
    riga("Cartella");
    riga_cartella(m, r);
    // Checked after the folder row has been drawn, so text typed in this frame already gets its
    // status row, and a blank folder gets none.
    if (!testo::solo_spazi(m.lavoro.cartella)) {
      riga("");
      riga_stato_cartella(app, m);
    }
    riga("Categoria");
    voci_categoria(m, d);
    riga("PIN");
    anteprima_pin(m, d);
    riga("Note");
    campo_note(m);
    riga("Anteprima");
    anteprima_lavoro(m, d, r);
    riga("Posizione");
    // Plain text on the row: level with its caption as a field would be.
    interfaccia::didascalia(
        testo_karla(testo_posizione(m.lavoro.lat, m.lavoro.lon), ruolo::SUGGERIMENTO, interfaccia::GRIGIO));
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

}  // namespace

// Five decimals for each coordinate, with a point as separator whatever the locale, since to_chars
// ignores it: 45.4642 and 9.19 give "45.46420, 9.19000".
std::string testo_posizione(double lat, double lon) {
  auto cinque = [](double v) {
    // The largest double has 309 digits before the point; with the sign, the point and five
    // decimals that makes 316 characters, so the buffer has room for any value.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("NaN");
  };
  return cinque(lat) + ", " + cinque(lon);
}

StatoCartella stato_cartella(const Applicazione& app, const std::string& cartella) {
  StatoCartella s;
  s.percorso = cartella_di(app, cartella);
  s.esiste = cartella_esistente(s.percorso);
  return s;
}

// Where the folder dialog starts: the job's folder if it exists, otherwise the archive's base
// folder, which is not checked here, otherwise no suggestion at all.
std::optional<std::string> inizio_sfoglia(const Applicazione& app, const std::string& cartella) {
  std::string p = cartella_di(app, cartella);
  if (cartella_esistente(p)) return p;
  if (!app.impostazioni.archivio_base.empty()) return app.impostazioni.archivio_base;
  return std::nullopt;
}

// Unlike inizio_sfoglia, this does not fall back to the base folder: a blank or missing job folder
// gives no starting place.
std::optional<std::string> inizio_immagine(const Applicazione& app, const std::string& cartella) {
  if (testo::solo_spazi(cartella)) return std::nullopt;
  std::string p = cartella_di(app, cartella);
  if (cartella_esistente(p)) return p;
  return std::nullopt;
}

std::optional<std::string> ultimo_componente(const std::string& percorso) {
  std::filesystem::path p = piattaforma::percorso_da_testo(percorso);
  // A trailing separator does not hide the name: ".../lavoro/" is the folder "lavoro".
  if (!p.has_filename() && p.has_relative_path()) p = p.parent_path();
  // A bare root such as "/" and an empty text have no last component to offer as a name.
  if (!p.has_filename() || !p.has_relative_path()) return std::nullopt;
  const std::filesystem::path nome = p.filename();
  // The library counts ".." as a file name, but it would make no sense as the name of a job.
  if (nome == "..") return std::nullopt;
  return piattaforma::testo_da_percorso(nome);
}

void cartella_scelta(Applicazione& app, model::Lavoro& l, const std::string& scelta) {
  l.cartella = percorso_relativo(app.impostazioni.archivio_base, scelta);
  // The folder's name is only a suggestion for a blank name field: choosing a folder called
  // "Rossi" then names the job "Rossi", while a name already typed is kept.
  if (testo::solo_spazi(l.nome)) {
    if (auto n = ultimo_componente(scelta)) l.nome = *n;
  }
}

void immagine_scelta(Applicazione& app, model::Lavoro& l, const std::string& scelta) {
  // The picture's path is made relative to the job's folder, not to the archive's base folder.
  // Without a job folder there is nothing to relate it to, so the chosen path itself is kept.
  if (!testo::solo_spazi(l.cartella))
    l.immagine = percorso_relativo(cartella_di(app, l.cartella), scelta);
  else
    l.immagine = piattaforma::testo_da_percorso(piattaforma::percorso_da_testo(scelta));
}

// Opens an empty form at the given point. It ends any placement mode and drops a form that was
// already open, together with its unsaved edits. The job gets its id only in salva_modulo, which
// recognises it by the nuovo flag.
void nuovo_lavoro_in(Applicazione& app, double lat, double lon, std::string indirizzo) {
  app.posizionamento.tag = interfaccia::ModoPosizionamento::Nessuno;
  app.modulo.reset();
  ModuloLavoro m;
  m.lavoro.indirizzo = std::move(indirizzo);
  m.lavoro.categoria = app.archivio.categorie.empty() ? 0 : app.archivio.categorie.front().id;
  m.lavoro.lat = lat;
  m.lavoro.lon = lon;
  m.nuovo = true;
  app.modulo = std::move(m);
}

RichiesteModulo finestra_lavoro(const Applicazione& app, ModuloLavoro& m, const DatiModulo& d) {
  RichiesteModulo r;
  const ImGuiIO& io = ImGui::GetIO();
  // Centred when it opens; then its top edge stays, so that a line appearing in it (an
  // error, the folder's status, a preview) does not move the fields under the pointer.
  if (m.alto)
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, *m.alto), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
  else
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(460.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
  // The title is painted by the text helper (bold, letter-spaced) over a title bar
  // that has no text of its own but keeps the close button.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(460.0f, 0.0f));
  // The "###" gives the window an id that does not depend on the title. Begin clears modulo_aperto
  // when the close button is pressed, and End below must run even when Begin returns false.
  const bool visibile = ImGui::Begin(
      "###modulo_lavoro", &r.modulo_aperto,
      ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
          ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleVar();
  interfaccia::titolo_finestra_karla(m.nuovo ? "Nuovo lavoro" : "Modifica lavoro");
  if (visibile) {
    campi_modulo(app, m, d, r);
    if (m.errore) interfaccia::etichetta(testo_karla(*m.errore, ruolo::CORPO, interfaccia::ROSSO_ERRORE));
    ImGui::Separator();
    if (interfaccia::bottone_scuro("Salva").mostra().cliccato) r.richiesta_salva = true;
    ImGui::SameLine();
    if (bottone_testo("Annulla").cliccato) r.richiesta_annulla = true;
  }
  // The size of the first frames is provisional; the place of the first settled one stays.
  if (!m.alto) {
    const float h = ImGui::GetWindowHeight();
    // The top edge is fixed once two frames in a row have the same height: with 300, 420 and 420
    // that happens in the third. Until then the window is centred again in each frame. This must
    // come before End, while the form is still the current window.
    if (!ImGui::IsWindowAppearing() && h == m.altezza_prima) m.alto = ImGui::GetWindowPos().y;
    m.altezza_prima = h;
  }
  ImGui::End();
  return r;
}

// Carries out the requests of one frame, in an order that matters: the choices made in dialogs
// reach the working copy first, and saving or closing comes last because it can empty app.modulo,
// which the earlier steps use.
void applica_richieste_modulo(Applicazione& app, const RichiesteModulo& r) {
  if (!app.modulo) return;
  // Without the interface services the two dialogs are skipped, and the other requests still work.
  piattaforma::ServiziUi* servizi = app.servizi;
  if (r.richiesta_sfoglia && servizi) {
    auto scelta = servizi->scegli_cartella(TITOLO_SFOGLIA, inizio_sfoglia(app, app.modulo->lavoro.cartella));
    if (scelta) cartella_scelta(app, app.modulo->lavoro, *scelta);
  }
  if (r.richiesta_immagine && servizi) {
    const piattaforma::FiltroFile immagini{"Immagini", {"jpg", "jpeg", "png", "webp", "bmp", "gif"}};
    auto scelta = servizi->apri_file(TITOLO_IMMAGINE, {immagini},
                                     inizio_immagine(app, app.modulo->lavoro.cartella));
    if (scelta) {
      immagine_scelta(app, app.modulo->lavoro, *scelta);
      // The newly chosen picture's preview is loaded afresh.
      anteprime::dimentica_anteprima_di(app.cache_anteprime, app.impostazioni.archivio_base, app.modulo->lavoro);
    }
  }
  if (r.richiesta_apri) {
    // A folder that cannot be opened leaves its message in the form, where the next frame shows
    // it.
    if (auto e = apri_cartella(cartella_di(app, app.modulo->lavoro.cartella)); e.fallito())
      app.modulo->errore = std::move(e).messaggio();
  }
  if (r.richiesta_trova) {
    // The form's own address lookup; its answer moves the PIN of whichever form is open.
    ricerca::avvia_ricerca(app.ricevitore_ricerca, app.tipo_ricerca, *r.richiesta_trova,
                           ricerca::DestinazioneRicerca::ModuloLavoro, ridisegno_di(app), app.parametri_ricerca);
  }
  // Saving wins over closing. It may leave the form open with an error, so the form is not reset
  // here as well; cancelling or closing the window drops the working copy and leaves the archive
  // untouched.
  if (r.richiesta_salva) {
    salva_modulo(app);
  } else if (r.richiesta_annulla || !r.modulo_aperto) {
    app.modulo.reset();
  }
}

void finestra_modulo(Applicazione& app) {
  if (!app.modulo) return;
  DatiModulo d;
  d.archivio_base = app.impostazioni.archivio_base;
  d.categorie = model::clona_categorie(app.archivio.categorie);
  // The defaults go only into this frame's copy, not into the archive; they give categoria_in and
  // the category list something to show.
  if (d.categorie.empty()) d.categorie = model::categorie_predefinite();
  d.ridisegno = ridisegno_di(app);
  // The receiver also serves lookups started elsewhere, so the destination is checked too: only
  // the form's own lookup shows the spinner here.
  d.ricerca_in_corso = app.ricevitore_ricerca.has_value() &&
                       app.tipo_ricerca == ricerca::DestinazioneRicerca::ModuloLavoro;
  d.cache = &app.cache_anteprime;
  const RichiesteModulo r = finestra_lavoro(app, *app.modulo, d);
  applica_richieste_modulo(app, r);
}

void salva_modulo(Applicazione& app) {
  if (!app.modulo) return;
  // A blank name stops the save before anything is changed: the form stays open with its edits and
  // shows the message.
  if (testo::solo_spazi(app.modulo->lavoro.nome)) {
    app.modulo->errore = NOME_MANCANTE;
    return;
  }
  ModuloLavoro m = std::move(*app.modulo);
  // Moving from the optional leaves it engaged, so the reset is what closes the form. From here on
  // the local m holds the only copy of the edits.
  app.modulo.reset();
  m.errore.reset();
  // The saved job's preview is loaded afresh.
  anteprime::dimentica_anteprima_di(app.cache_anteprime, app.impostazioni.archivio_base, m.lavoro);
  std::uint64_t id = m.lavoro.id;
  const bool nuovo = m.nuovo;
  model::salva_con_ricarica(app, [&](model::Archivio& a) {
    if (nuovo) {
      // The new id is worked out from the archive handed to this function, the same one the job is
      // added to. It is also stored in the outer id, which the selection below uses.
      id = model::prossimo_id(a.lavori);
      m.lavoro.id = id;
      a.lavori.push_back(m.lavoro);
      return;
    }
    for (auto& l : a.lavori) {
      if (l.id == id) {
        l = m.lavoro;
        return;
      }
    }
    // The edited job is no longer in this archive, so it is added again under its old id and the
    // edits are not lost.
    a.lavori.push_back(m.lavoro);
  });
  app.selezione = id;
  // Written or not, a new job takes the search marker's place.
  if (nuovo) app.segnaposto.reset();
}

}  // namespace app
