#include "app/dialoghi.h"

#include <filesystem>
#include <system_error>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/applicazione.h"
#include "interfaccia/stile.h"
#include "interfaccia/testo.h"
#include "model/file_dati.h"
#include "piattaforma/file.h"
#include "piattaforma/processi.h"

namespace app {

using interfaccia::bottone_scuro;
using interfaccia::etichetta;
using interfaccia::NERO;
using interfaccia::testo_karla;
namespace ruolo = interfaccia::ruolo;
namespace {

AvvioProcesso& avvio() {
  static AvvioProcesso a = [](const std::vector<std::string>& argomenti) {
    return piattaforma::avvia_processo(argomenti);
  };
  return a;
}

}  // namespace

void imposta_avvio_processo(AvvioProcesso a) { avvio() = std::move(a); }

piattaforma::Esito apri_cartella(const std::string& percorso) {
  // Job folders are stored as Windows text; this is the same folder on this system.
  const std::filesystem::path p = piattaforma::percorso_locale(percorso);
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(p, ec);
  if (ec || !std::filesystem::is_directory(st))
    return piattaforma::Esito::errore("Cartella non trovata:\n" + piattaforma::testo_da_percorso(p));
  // The path is the only argument, and no shell sees it; made absolute so that a folder
  // named like an option ("-x") cannot be taken for one.
  std::filesystem::path assoluto = std::filesystem::absolute(p, ec);
  if (ec) assoluto = p;
  const std::string gestore = piattaforma::gestore_file();
  if (auto e = avvio()({gestore, piattaforma::testo_da_percorso(assoluto)}); e.fallito()) {
    // The system's text for a missing program ("No such file or directory") does not say
    // which one is missing.
    if (!piattaforma::programma_trovato(gestore))
      return piattaforma::Esito::errore("Impossibile aprire la cartella: " + gestore + " non trovato");
    return piattaforma::Esito::errore("Impossibile aprire la cartella: " + e.messaggio());
  }
  return {};
}

namespace {

void spazio(float s) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + s); }

bool invio_premuto() {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
         ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
}

interfaccia::Bottone bottone_chiaro(const char* testo) {
  return interfaccia::bottone(interfaccia::testo_bottone(testo));
}

}  // namespace

void finestra_modale(const char* id, const std::function<void()>& contenuto) {
  ImGuiViewport* vp = ImGui::GetMainViewport();
  // The backdrop lies over everything shown so far and takes the pointer, so nothing below
  // reacts; a click on it does nothing.
  ImGui::SetNextWindowPos(vp->Pos);
  ImGui::SetNextWindowSize(vp->Size);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 100));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  const std::string sfondo = std::string("##sfondo ") + id;
  ImGui::Begin(sfondo.c_str(), nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoNav |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
  ImGui::End();
  ImGui::PopStyleVar();
  ImGui::PopStyleColor();

  ImGui::SetNextWindowPos(vp->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::Begin(id, nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGuiWindow* w = ImGui::GetCurrentWindow();
  ImGui::BringWindowToDisplayFront(w);
  // Keyboard input belongs to the dialog, not to a field left active below it. Only when it
  // appears: taking the focus every frame would steal the press of a dialog shown above.
  if (ImGui::IsWindowAppearing()) ImGui::FocusWindow(w);
  contenuto();
  ImGui::End();
}

SceltaEliminazione pulsanti_eliminazione() {
  SceltaEliminazione scelta = SceltaEliminazione::Nessuna;
  if (bottone_scuro("Elimina").mostra().cliccato) scelta = SceltaEliminazione::Elimina;
  ImGui::SameLine();
  if (bottone_chiaro("Annulla").mostra().cliccato) scelta = SceltaEliminazione::Annulla;
  return scelta;
}

SceltaEliminazione conferma_eliminazione(const std::string& titolo) {
  etichetta(testo_karla("Eliminare il PIN?", ruolo::TITOLO, NERO));
  // A long name wraps at the width of a message's text instead of widening the dialog.
  etichetta(testo_karla("\xC2\xAB" + titolo +
                            "\xC2\xBB verrà tolto dalla mappa.\nLa cartella in archivio NON viene "
                            "toccata.", ruolo::CORPO, NERO)
                .con_larghezza(LARGHEZZA_MESSAGGIO));
  spazio(8.0f);
  return pulsanti_eliminazione();
}

void applica_eliminazione(Applicazione& app, SceltaEliminazione scelta) {
  if (scelta == SceltaEliminazione::Nessuna || !app.da_eliminare) return;
  const std::uint64_t id = *app.da_eliminare;
  app.da_eliminare.reset();
  if (scelta == SceltaEliminazione::Annulla) return;
  model::salva_con_ricarica(app, [id](model::Archivio& a) {
    std::erase_if(a.lavori, [id](const model::Lavoro& l) { return l.id == id; });
  });
  if (app.selezione && *app.selezione == id) app.selezione.reset();
}

void dialogo_eliminazione(Applicazione& app) {
  if (!app.da_eliminare) return;
  const std::uint64_t id = *app.da_eliminare;
  std::string titolo;
  for (const model::Lavoro& l : app.archivio.lavori)
    if (l.id == id) {
      titolo = model::titolo_lavoro(l);
      break;
    }
  SceltaEliminazione scelta = SceltaEliminazione::Nessuna;
  finestra_modale(ID_CONFERMA_ELIMINAZIONE, [&] { scelta = conferma_eliminazione(titolo); });
  applica_eliminazione(app, scelta);
}

void pulsanti_cartella_mancante(const DialogoMessaggio& m, std::optional<std::string>& da_creare,
                                bool& chiudi) {
  if (m.cartella_mancante) {
    if (bottone_scuro("Crea cartella e apri").mostra().cliccato) da_creare = *m.cartella_mancante;
    ImGui::SameLine();
  }
  if (bottone_scuro("OK").mostra().cliccato) chiudi = true;
}

void dialogo_cartella_mancante(const DialogoMessaggio& m, std::optional<std::string>& da_creare,
                               bool& chiudi) {
  interfaccia::TestoKarla t = testo_karla(m.testo, ruolo::CORPO, NERO);
  t.larghezza_max = LARGHEZZA_MESSAGGIO;
  const ImVec2 inizio = ImGui::GetCursorPos();
  etichetta(t);
  // The content keeps its width whatever the text.
  ImGui::SetCursorPos(ImVec2(inizio.x, ImGui::GetCursorPosY()));
  ImGui::Dummy(ImVec2(LARGHEZZA_MESSAGGIO, 0.0f));
  spazio(8.0f);
  pulsanti_cartella_mancante(m, da_creare, chiudi);
}

void crea_cartella_e_apri(Applicazione& app, const std::string& percorso) {
  app.messaggio.reset();
  if (auto e = piattaforma::crea_cartelle(piattaforma::percorso_da_testo(percorso)); e.fallito()) {
    app.messaggio = DialogoMessaggio{"Impossibile creare la cartella: " + e.messaggio(), std::nullopt};
    return;
  }
  if (auto e = apri_cartella(percorso); e.fallito()) app.messaggio = DialogoMessaggio{std::move(e).messaggio(), std::nullopt};
}

void dialogo_messaggio(Applicazione& app) {
  if (!app.messaggio) return;
  std::optional<std::string> da_creare;
  bool chiudi = false;
  const DialogoMessaggio m = *app.messaggio;
  finestra_modale(ID_MESSAGGIO, [&] { dialogo_cartella_mancante(m, da_creare, chiudi); });
  if (da_creare)
    crea_cartella_e_apri(app, *da_creare);
  else if (chiudi || invio_premuto())
    app.messaggio.reset();
}

}  // namespace app
