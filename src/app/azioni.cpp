#include <cmath>

#include "app/applicazione.h"
#include "app/dialoghi.h"
#include "mappa/widget/proiezione.h"
#include "model/file_dati.h"
#include "model/percorsi.h"
#include "piattaforma/file.h"
#include "testo/utf8.h"

namespace app {

using interfaccia::AzioneUi;
namespace {

model::Lavoro* trova_lavoro(Applicazione& app, std::uint64_t id) {
  for (model::Lavoro& l : app.archivio.lavori)
    if (l.id == id) return &l;
  return nullptr;
}

void apri_cartella_di(Applicazione& app, std::uint64_t id) {
  app.selezione = id;
  const model::Lavoro* l = trova_lavoro(app, id);
  if (!l) return;
  if (testo::rifila(l->cartella).empty()) {
    app.messaggio = DialogoMessaggio{"Il lavoro «" + model::titolo_lavoro(*l) +
                                         "» non ha una cartella associata.\nUsa «Modifica» per impostarla.",
                                     std::nullopt};
    return;
  }
  // Stored as Windows text; opened and tested as a path of this system.
  const std::filesystem::path percorso =
      piattaforma::percorso_locale(model::cartella_lavoro(app.impostazioni.archivio_base, l->cartella));
  if (auto e = apri_cartella(piattaforma::testo_da_percorso(percorso)); e.fallito()) {
    std::error_code ec;
    const bool esiste = std::filesystem::exists(percorso, ec);
    app.messaggio = DialogoMessaggio{
        std::move(e).messaggio(), esiste ? std::nullopt : std::optional<std::string>(piattaforma::testo_da_percorso(percorso))};
  }
}

void pin_posizionato(Applicazione& app, std::uint64_t id, mappa_widget::Posizione p) {
  app.posizionamento.tag = interfaccia::ModoPosizionamento::Nessuno;
  // Reloads first when another program changed the file, then moves the PIN (when the
  // job is still there) and writes the archive in any case.
  model::salva_con_ricarica(app, [&](model::Archivio& a) {
    for (model::Lavoro& l : a.lavori) {
      if (l.id != id) continue;
      l.lat = p.lat;
      l.lon = p.lon;
      break;
    }
  });
}

}  // namespace

// The marker's label when the point is the marker's own position (within 1e-9 degrees in
// both coordinates), else nothing.
std::string indirizzo_del_segnaposto(const std::string& etichetta, mappa_widget::Posizione segnaposto,
                                     mappa_widget::Posizione punto) {
  if (std::fabs(segnaposto.lat - punto.lat) < 1e-9 && std::fabs(segnaposto.lon - punto.lon) < 1e-9) return etichetta;
  return {};
}

namespace {

void nuovo_qui(Applicazione& app, mappa_widget::Posizione p) {
  std::string indirizzo;
  if (app.segnaposto)
    indirizzo = indirizzo_del_segnaposto(app.segnaposto->label, {app.segnaposto->lat, app.segnaposto->lon}, p);
  nuovo_lavoro_in(app, p.lat, p.lon, std::move(indirizzo));
}

void seleziona(Applicazione& app, std::uint64_t id, bool centra) {
  app.selezione = id;
  if (!centra) return;
  const model::Lavoro* l = trova_lavoro(app, id);
  if (!l) return;
  app.memoria_mappa.stacca({l->lat, l->lon});
  if (app.memoria_mappa.zoom() < 14.0) app.memoria_mappa.imposta_zoom(15.0);
}

// Stored only within the pyramid's levels; never clamped.
void zoom_di(Applicazione& app, double passo) {
  const double z = app.memoria_mappa.zoom() + passo;
  if (z >= mappa_widget::ZOOM_MINIMO && z <= mappa_widget::ZOOM_MASSIMO) app.memoria_mappa.imposta_zoom(z);
}

}  // namespace

void applica_azione(Applicazione& app, const AzioneUi& a) {
  switch (a.tipo) {
    case AzioneUi::ApriCartella:
      apri_cartella_di(app, a.id);
      break;
    case AzioneUi::Modifica:
      if (const model::Lavoro* l = trova_lavoro(app, a.id)) app.modulo = ModuloLavoro{*l, std::nullopt, false};
      break;
    case AzioneUi::ChiediEliminazione:
      app.da_eliminare = a.id;
      break;
    case AzioneUi::SpostaPin:
      app.posizionamento = interfaccia::ModoPosizionamento::sposta_pin(a.id);
      break;
    case AzioneUi::PinPosizionato:
      pin_posizionato(app, a.id, a.punto);
      break;
    case AzioneUi::NuovoQui:
      nuovo_qui(app, a.punto);
      break;
    case AzioneUi::Seleziona:
      seleziona(app, a.id, a.centra);
      break;
    case AzioneUi::ZoomAvanti:
      zoom_di(app, 1.0);
      break;
    case AzioneUi::ZoomIndietro:
      zoom_di(app, -1.0);
      break;
    case AzioneUi::TuttaLaRegione:
      app.memoria_mappa.stacca({model::CENTRO_REGIONE.lat, model::CENTRO_REGIONE.lon});
      app.memoria_mappa.imposta_zoom(9.0);
      break;
  }
}

void applica_azioni(Applicazione& app, const std::vector<AzioneUi>& azioni) {
  for (const AzioneUi& a : azioni) applica_azione(app, a);
}

}  // namespace app
