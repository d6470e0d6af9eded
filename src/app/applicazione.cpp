#include "app/applicazione.h"
#include "piattaforma/navigazione.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app/aggiornamento.h"
#include "app/barra_superiore.h"
#include "app/dialoghi.h"
#include "app/finestra_impostazioni.h"
#include "app/pannello_laterale.h"
#include "app/pannello_mappa.h"
#include "interfaccia/ombra.h"
#include "interfaccia/stile.h"
#include "interfaccia/versione.h"
#include "mappa/widget/proiezione.h"
#include "model/file_dati.h"
#include "model/impostazioni.h"
#include "testo/utf8.h"

namespace app {

using interfaccia::AzioneUi;
namespace {

constexpr auto INTERVALLO_CONTROLLO = std::chrono::seconds(5);
constexpr auto RIDISEGNO_MASSIMO = std::chrono::milliseconds(5000);

constexpr const char* ID_SUPERIORE = "##pannello_superiore";
constexpr const char* ID_LATERALE = "##pannello_laterale";
constexpr const char* ID_CENTRALE = "##pannello_centrale";
constexpr float LARGHEZZA_LATERALE = 290.0f;
constexpr float LARGHEZZA_LATERALE_MIN = 96.0f;
constexpr float ALTEZZA_SUPERIORE_MIN = 20.0f;
constexpr float MARGINE_INFERIORE_LATERALE = 14.0f;

constexpr ImGuiWindowFlags FLAG_PANNELLO =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing;

void passo_titolo(Applicazione& app) {
  std::string titolo = titolo_finestra(app.impostazioni.titolo);
  if (app.ultimo_titolo && *app.ultimo_titolo == titolo) return;
  app.servizi->imposta_titolo(titolo);
  app.ultimo_titolo = std::move(titolo);
}

void controlla_file_dati(Applicazione& app) {
  const auto adesso = app.adesso();
  if (adesso - app.ultimo_controllo_dati <= INTERVALLO_CONTROLLO) return;
  app.ultimo_controllo_dati = adesso;
  // Never under an open form: a reload would pull the archive from under its copy.
  if (app.modulo) return;
  model::ricarica_se_cambiato(app);
}

// Open menus, combos and pickers close on Escape, and a right click outside them closes them
// before the widgets run, so that the widget under the pointer opens its own menu at once.
// True when Escape was spent on them.
bool chiudi_popup(const Applicazione& app) {
  ImGuiContext& g = *GImGui;
  if (g.OpenPopupStack.Size == 0) return false;
  if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    ImGui::ClosePopupToLevel(0, true);
    return true;
  }
  // A modal dialog's backdrop takes the pointer: a right click on it opens nothing.
  if (ImGui::IsMouseClicked(ImGuiMouseButton_Right) && !app.da_eliminare && !app.messaggio)
    ImGui::ClosePopupsOverWindow(g.HoveredWindow, true);
  return false;
}

void tasto_esc(Applicazione& app) {
  if (!ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return;
  app.posizionamento.tag = interfaccia::ModoPosizionamento::Nessuno;
  // The hits go; the marker stays.
  app.risultati.clear();
}

// The separator line on a panel's inner edge, drawn over its margin: one whole row or
// column of pixels, so that it is one crisp pixel of its colour.
void linea_bordo(ImVec2 min, ImVec2 max) {
  ImDrawList* dl = ImGui::GetWindowDrawList();
  dl->PushClipRectFullScreen();
  dl->AddRectFilled(min, max, ImGui::GetColorU32(ImGuiCol_Separator));
  dl->PopClipRect();
}

// The top panel's height in whole pixels, so that every panel below starts on a pixel row.
void altezza_intera(ImGuiSizeCallbackData* d) { d->DesiredSize.y = std::ceil(d->DesiredSize.y); }

float pannello_superiore(Applicazione& app, const CorpiPannelli& corpi, const ImGuiViewport* vp) {
  const float w = vp->WorkSize.x;
  ImGui::SetNextWindowPos(vp->WorkPos);
  ImGui::SetNextWindowSizeConstraints(ImVec2(w, ALTEZZA_SUPERIORE_MIN), ImVec2(w, std::max(vp->WorkSize.y, ALTEZZA_SUPERIORE_MIN)),
                                      altezza_intera);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18.0f, 10.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, interfaccia::BIANCO);
  ImGui::Begin(ID_SUPERIORE, nullptr, FLAG_PANNELLO | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  corpi.superiore(app);
  const ImVec2 pos = ImGui::GetWindowPos();
  const float h = ImGui::GetWindowHeight();
  linea_bordo(ImVec2(pos.x, pos.y + h - 1.0f), ImVec2(pos.x + w, pos.y + h));
  ImGui::End();
  return h;
}

float pannello_laterale_finestra(std::vector<AzioneUi>& azioni, Applicazione& app, const CorpiPannelli& corpi,
                                 const ImGuiViewport* vp, float y) {
  // The toolkit keeps the width in the panel's own storage while the program runs.
  ImGuiWindow* precedente = ImGui::FindWindowByName(ID_LATERALE);
  const ImGuiID chiave = ImHashStr("larghezza");
  float larghezza = precedente ? precedente->StateStorage.GetFloat(chiave, LARGHEZZA_LATERALE) : LARGHEZZA_LATERALE;
  larghezza = std::max(std::round(larghezza), LARGHEZZA_LATERALE_MIN);
  const float destra = vp->WorkPos.x + vp->WorkSize.x;
  const float altezza = std::max(vp->WorkPos.y + vp->WorkSize.y - y, 1.0f);

  ImGui::SetNextWindowPos(ImVec2(destra - larghezza, y));
  ImGui::SetNextWindowSize(ImVec2(larghezza, altezza));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(30.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, interfaccia::BIANCO);
  // The body fits the panel (its list scrolls by itself): the panel itself never scrolls.
  ImGui::Begin(ID_LATERALE, nullptr, FLAG_PANNELLO | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  ImGuiWindow* finestra = ImGui::GetCurrentWindow();
  const float x = finestra->Pos.x;
  // Bottom margin: the body's room ends 14 above the panel's bottom edge.
  finestra->ContentRegionRect.Max.y -= MARGINE_INFERIORE_LATERALE;
  finestra->WorkRect.Max.y -= MARGINE_INFERIORE_LATERALE;

  corpi.laterale(azioni, app);

  // The inner edge is the resize handle.
  const ImRect maniglia(ImVec2(x, y), ImVec2(x + 5.0f, y + altezza));
  const ImGuiID id = ImGui::GetID("##bordo_laterale");
  ImGui::PushClipRect(maniglia.Min, maniglia.Max, false);
  if (ImGui::ItemAdd(maniglia, id, nullptr, ImGuiItemFlags_NoNav | ImGuiItemFlags_NoTabStop)) {
    bool passato = false, tenuto = false;
    const bool preso = ImGui::ButtonBehavior(maniglia, id, &passato, &tenuto, ImGuiButtonFlags_PressedOnClick);
    if (passato || tenuto) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    // The edge keeps its distance from the pointer where it was grabbed.
    const ImGuiID chiave_presa = ImHashStr("presa");
    const float mx = ImGui::GetIO().MousePos.x;
    if (preso) finestra->StateStorage.SetFloat(chiave_presa, mx - x);
    if (tenuto) {
      const float presa = finestra->StateStorage.GetFloat(chiave_presa, 0.0f);
      larghezza = std::max(std::round(destra - (mx - presa)), LARGHEZZA_LATERALE_MIN);
    }
  }
  ImGui::PopClipRect();
  finestra->StateStorage.SetFloat(chiave, larghezza);
  linea_bordo(ImVec2(x, y), ImVec2(x + 1.0f, y + altezza));
  ImGui::End();
  return larghezza;
}

void pannello_centrale(std::vector<AzioneUi>& azioni, Applicazione& app, const CorpiPannelli& corpi,
                       const ImGuiViewport* vp, float y, float destra) {
  ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x, y));
  ImGui::SetNextWindowSize(ImVec2(std::max(vp->WorkSize.x - destra, 1.0f), std::max(vp->WorkPos.y + vp->WorkSize.y - y, 1.0f)));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, interfaccia::FONDO_MAPPA);
  ImGui::Begin(ID_CENTRALE, nullptr, FLAG_PANNELLO | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  corpi.centrale(azioni, app);
  ImGui::End();
}

}  // namespace

double zoom_iniziale(double z) {
  return (z >= mappa_widget::ZOOM_MINIMO && z <= mappa_widget::ZOOM_MASSIMO) ? z : 16.0;
}

std::string titolo_finestra(const std::string& titolo) {
  std::string_view t = testo::rifila(titolo);
  if (t.empty()) t = interfaccia::NOME_APPLICAZIONE;
  std::string out(t);
  out += "  \xC2\xB7  v";  // two blanks, a middle dot, two blanks
  out += interfaccia::VERSIONE;
  return out;
}

std::unique_ptr<Applicazione> nuova_app(const ContestoApp& c) {
  auto app = std::make_unique<Applicazione>();
  app->servizi = &c.servizi;
  app->adesso = c.adesso;

  // Fonts (a context that shares an atlas with them already has them).
  ImGuiIO& io = ImGui::GetIO();
  if (!interfaccia::font_caricati(*io.Fonts)) interfaccia::carica_font(*io.Fonts, c.densita);
  // Light theme whatever the system's, the light visuals, text styles and spacing.
  interfaccia::applica_aspetto();
  interfaccia::installa_ombre(ImGui::GetCurrentContext());
  // Settings, with the one-time migration from the legacy folder.
  std::optional<std::string> impostazioni_perse;
  app->impostazioni = model::carica_impostazioni(&impostazioni_perse);
  // Tile layers, all sharing the tile cache folder.
  app->strati = mappa::crea_strati([] { return model::cartella_cache_tiles(); }, c.servizi.ridisegno(),
                                   c.server_tile);
  // No jobs until the data file is loaded below; every category shown.
  app->archivio = model::Archivio{};
  app->ultimo_controllo_dati = app->adesso();
  app->categorie_nascoste.clear();
  // An empty preview cache with a fresh channel.
  app->cache_anteprime = anteprime::CacheAnteprime();
  // The map where the last session left it.
  app->memoria_mappa.stacca({app->impostazioni.ultima_lat, app->impostazioni.ultima_lon});
  app->memoria_mappa.imposta_zoom(zoom_iniziale(app->impostazioni.ultimo_zoom));
  // Every other field keeps its initial value.
  // The automatic update check.
  app->parametri_aggiornamento = c.parametri_aggiornamento;
  if (c.controllo_all_avvio && app->impostazioni.controlla_aggiornamenti)
    avvia_controllo_aggiornamenti(*app, false, c.servizi.ridisegno());
  // First load of the data file; a failure leaves its message for the first frame.
  model::carica_archivio(*app);
  // Once, at start: the settings file could not be read (shown before the data file's own
  // message, when there is one).
  if (impostazioni_perse) {
    if (app->messaggio) {
      app->messaggio->testo = *impostazioni_perse + "\n\n" + app->messaggio->testo;
    } else {
      app->messaggio = model::DialogoMessaggio{std::move(*impostazioni_perse), std::nullopt};
    }
  }
  // A first run (no archive folder yet) opens the settings at once.
  app->impostazioni_aperte = app->impostazioni.archivio_base.empty();
  return app;
}

CorpiPannelli corpi_del_programma() {
  return {barra_superiore, pannello_laterale, pannello_mappa};
}

void aggiorna_frame(Applicazione& app) {
  static const CorpiPannelli corpi = corpi_del_programma();
  aggiorna_frame(app, corpi);
}

static void prendi_ricerca(Applicazione& app) {
  if (auto azione = ricerca::prendi_esito_ricerca(app.ricevitore_ricerca, app.tipo_ricerca))
    applica_ricerca(app, std::move(*azione));
}

void aggiorna_frame(Applicazione& app, const CorpiPannelli& corpi) {
  piattaforma::navigazione_da_tastiera();
  // Place-search reply, routed to the search box or to the form's address lookup.
  prendi_ricerca(app);
  // Decoded previews become textures.
  anteprime::ricevi_anteprime(app.cache_anteprime, *app.servizi);
  // The window title, sent only when it changed.
  passo_titolo(app);
  // Update messages.
  ricevi_esito_aggiornamento(app);
  // The data file's watch: a newer version on disk is loaded.
  controlla_file_dati(app);
  // The watch needs a frame at least every 5 s.
  app.servizi->ridisegno().entro(RIDISEGNO_MASSIMO);
  // Escape closes the front popup, or else ends placing a PIN and clears the hits.
  if (!chiudi_popup(app)) tasto_esc(app);
  // Top, side, central: the list's actions come before the map's.
  std::vector<AzioneUi> azioni;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const float alto = pannello_superiore(app, corpi, vp);
  const float y = vp->WorkPos.y + alto;
  const float laterale = pannello_laterale_finestra(azioni, app, corpi, vp, y);
  pannello_centrale(azioni, app, corpi, vp, y, laterale);
  // The panels' clicks, applied once every panel is drawn.
  applica_azioni(app, azioni);
  // Job form.
  if (app.modulo) finestra_modulo(app);
  // Settings window.
  if (app.impostazioni_aperte) passo_impostazioni(app);
  // Confirmation of a job's removal.
  if (app.da_eliminare) dialogo_eliminazione(app);
  // The message dialog.
  if (app.messaggio) dialogo_messaggio(app);
  // Update dialog, then the install, restart and close it asked for.
  passo_aggiornamento(app);
}

void salva_vista_mappa(Applicazione& app) {
  std::optional<model::Coordinate> centro;
  if (auto c = app.memoria_mappa.centro_staccato()) centro = model::Coordinate{c->lat, c->lon};
  model::salva_vista_mappa(app, centro, app.memoria_mappa.zoom());
}

void salva_all_uscita(Applicazione& app) { salva_vista_mappa(app); }

piattaforma::Ridisegno ridisegno_di(const Applicazione& app) {
  return app.servizi ? app.servizi->ridisegno() : piattaforma::Ridisegno();
}

void cambia_densita(Applicazione&, float densita) {
  interfaccia::carica_font(*ImGui::GetIO().Fonts, densita);
  interfaccia::applica_aspetto();
}

}  // namespace app
