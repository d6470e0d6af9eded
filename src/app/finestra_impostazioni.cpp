/*
 * Draws the settings window and applies what it asks for. Titles, archive folder and categories
 * are edited in the application's state while the window is drawn, whereas the choice of a data
 * file and the closing cross are collected in RichiesteImpostazioni. passo_impostazioni applies
 * that value only after the window is complete, because changing the data file replaces the
 * archive that the categories editor is working from.
 */
#include "app/finestra_impostazioni.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <system_error>

#include "app/aggiornamento.h"
#include "app/applicazione.h"
#include "app/editor_categorie.h"
#include "interfaccia/didascalia.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "model/file_dati.h"
#include "model/impostazioni.h"
#include "piattaforma/file.h"
#include "testo/utf8.h"

namespace app {

using interfaccia::bottone_testo;
using interfaccia::suggerimento_str;
using interfaccia::testo_karla;
namespace ruolo = interfaccia::ruolo;

namespace {

const piattaforma::FiltroFile FILTRO_JSON{"JSON", {"json"}};

void intestazione(const char* testo) {
  interfaccia::etichetta(testo_karla(testo, ruolo::INTESTAZIONE, interfaccia::ROSSO_ACCENTO));
}
void etichetta_griglia(const char* testo) {
  interfaccia::didascalia(testo_karla(testo, ruolo::DIDASCALIA, interfaccia::GRIGIO));
}
void spazio(float h) { ImGui::Dummy(ImVec2(0.0f, h)); }

// The fields are bound to the settings themselves: each edit takes effect at once, with no copy to
// confirm or cancel.
void riga_titoli(Applicazione& app) {
  ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 3.0f));
  if (ImGui::BeginTable("riga_titoli", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    etichetta_griglia("Titolo");
    ImGui::TableSetColumnIndex(1);
    ImGui::SetNextItemWidth(330.0f);
    ImGui::InputTextWithHint("##titolo", "Mappa lavori Vadora", &app.impostazioni.titolo);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    etichetta_griglia("Sottotitolo");
    ImGui::TableSetColumnIndex(1);
    ImGui::SetNextItemWidth(330.0f);
    ImGui::InputTextWithHint("##sottotitolo", "es. nome dello studio (facoltativo)",
                             &app.impostazioni.sottotitolo);
    ImGui::EndTable();
  }
  ImGui::PopStyleVar();
}

void riga_archivio(Applicazione& app) {
  ImGui::SetNextItemWidth(380.0f);
  ImGui::InputTextWithHint("##archivio_base", "es. \\\\NAS\\Archivio\\Lavori  oppure  Z:\\Lavori",
                           &app.impostazioni.archivio_base);
  ImGui::SameLine();
  // Without the platform services a click does nothing, and a folder dialog that returns no value
  // leaves the path as it was.
  if (bottone_testo("Sfoglia\u2026", "sfoglia_archivio").cliccato && app.servizi) {
    if (auto scelta = app.servizi->scegli_cartella("Cartella base archivio", std::nullopt))
      app.impostazioni.archivio_base = testo::utf8_sostituito(*scelta);
  }
}

// Both buttons only record the chosen path. The flag tells them apart: false opens an existing
// file, true moves the present data to the new place.
void riga_file_dati(Applicazione& app, RichiesteImpostazioni& r) {
  if (bottone_testo("Apri file esistente\u2026").cliccato && app.servizi) {
    if (auto p = app.servizi->apri_file("", {FILTRO_JSON}, std::nullopt))
      r.scelta_file_dati = SceltaFileDati{*p, false};
  }
  ImGui::SameLine();
  if (bottone_testo("Sposta i dati in\u2026").cliccato && app.servizi) {
    if (auto p = app.servizi->salva_file(FILTRO_JSON, "lavori.json"))
      r.scelta_file_dati = SceltaFileDati{*p, true};
  }
}

void contenuto(Applicazione& app, RichiesteImpostazioni& r) {
  intestazione("Nome");
  suggerimento_str("Mostrato in alto nella lista, nel titolo della finestra e in fondo.");
  riga_titoli(app);

  spazio(10.0f);
  intestazione("Cartella base dell'archivio lavori");
  suggerimento_str("Le cartelle dei lavori dentro questa cartella vengono salvate come percorsi relativi.");
  riga_archivio(app);
  // Checked in each frame that shows the content, so the warning follows the path while it is
  // being typed.
  if (archivio_irraggiungibile(app.impostazioni.archivio_base))
    interfaccia::etichetta_avviso("\u26A0 Cartella non raggiungibile");

  spazio(10.0f);
  intestazione("File dati dei PIN");
  suggerimento_str("Mettilo su un disco di rete per condividere i PIN con i colleghi.");
  interfaccia::etichetta(testo_karla(app.impostazioni.file_dati, ruolo::PICCOLO, interfaccia::NERO));
  riga_file_dati(app, r);

  spazio(10.0f);
  intestazione("Categorie dei PIN");
  suggerimento_str("Nome, colore e simbolo. Sono salvate nel file dati, quindi valgono per tutti.");
  editor_categorie(app);

  sezione_aggiornamenti(app, r);

  interfaccia::suggerimento("Cache mappe: " + piattaforma::testo_da_percorso(model::cartella_cache_tiles()));
  spazio(6.0f);
  // This button closes through the application's flag, the title bar's cross through the request;
  // applica_richieste_impostazioni looks at both.
  if (interfaccia::bottone_scuro("Chiudi").mostra().cliccato) app.impostazioni_aperte = false;
}

}  // namespace

// An empty path means that no base folder is set and gives no warning. With the error code, a
// failed query does not throw: it counts as not being a folder, hence unreachable.
bool archivio_irraggiungibile(const std::string& archivio_base) {
  if (archivio_base.empty()) return false;
  std::error_code ec;
  return !std::filesystem::is_directory(piattaforma::percorso_locale(archivio_base), ec);
}

RichiesteImpostazioni finestra_impostazioni(Applicazione& app) {
  RichiesteImpostazioni r;
  const ImGuiIO& io = ImGui::GetIO();
  // A display 1080 high allows 1010; one 350 high would leave 280, so the minimum of 300 applies.
  const float h = std::max(io.DisplaySize.y - 70.0f, 300.0f);
  ImGui::SetNextWindowSize(ImVec2(520.0f, h), ImGuiCond_FirstUseEver);
  // Equal minimum and maximum widths fix the window at 520. The height limit is set again each
  // frame, so a window taller than a shrunken display is cut down to fit.
  ImGui::SetNextWindowSizeConstraints(ImVec2(520.0f, 0.0f), ImVec2(520.0f, h));
  const bool visibile = ImGui::Begin("###impostazioni", &r.finestra_impostazioni_aperta,
                                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoSavedSettings);
  interfaccia::titolo_finestra_karla("Impostazioni");
  // When Begin reports nothing to show, the content is skipped, but End must still be called to
  // match Begin.
  if (visibile) contenuto(app, r);
  ImGui::End();
  return r;
}

void applica_richieste_impostazioni(Applicazione& app, const RichiesteImpostazioni& r) {
  if (r.richiesta_controllo) {
    avvia_controllo_aggiornamenti(app, true, ridisegno_di(app));
  }
  // Handled before the closing below, so a file chosen in the same frame as the close is still
  // applied.
  if (r.scelta_file_dati) {
    if (r.scelta_file_dati->sposta)
      model::sposta_file_dati(app, r.scelta_file_dati->percorso);
    else
      model::apri_file_dati(app, r.scelta_file_dati->percorso);
    // The editor's copy belonged to the archive just replaced: it takes the new file's
    // categories, so that a click on "Salva categorie" cannot write the old ones into it.
    app.categorie_in_modifica.reset();
    app.avviso_categorie_eliminate = false;
    salva_vista_mappa(app);
  }
  // Closing by either way drops the categories copy: edits not saved by then are lost, and
  // reopening the window starts from the archive.
  if (!r.finestra_impostazioni_aperta || !app.impostazioni_aperte) {
    app.impostazioni_aperte = false;
    app.categorie_in_modifica.reset();
    salva_vista_mappa(app);
  }
}

// Drawing comes first and its requests are applied in the same frame, once ImGui has finished the
// window.
void passo_impostazioni(Applicazione& app) {
  const RichiesteImpostazioni r = finestra_impostazioni(app);
  applica_richieste_impostazioni(app, r);
}

}  // namespace app
