#include "app/pannello_mappa.h"

#include <algorithm>
#include <optional>
#include <string>

#include "anteprime/vista.h"
#include "app/applicazione.h"
#include "app/lista_lavori.h"
#include "mappa/overlay.h"
#include "mappa/strati.h"
#include "mappa/widget/mappa.h"

namespace app {

// The panel's own fill (rgb(238,238,236)) is drawn by the frame; the map goes on top.
void pannello_mappa(std::vector<interfaccia::AzioneUi>& azioni, Applicazione& app) {
  // The background on screen and its attribution.
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(app.impostazioni.sfondo),
                                              mappa::ATTRIBUZIONI.size() - 1);
  const mappa::AttribuzioneSfondo& attribuzione = mappa::ATTRIBUZIONI[i];
  // What the overlay reads of the application, taken before the map moves it.
  const interfaccia::ModoPosizionamento posizionamento = app.posizionamento;
  const std::optional<std::uint64_t> selezione = app.selezione;
  const bool mostra_etichette = app.impostazioni.mostra_etichette;
  // The visible jobs by the job list's rule, in archive order, as references.
  std::vector<const model::Lavoro*> visibili;
  visibili.reserve(app.archivio.lavori.size());
  for (const model::Lavoro& l : app.archivio.lavori)
    if (lavoro_visibile(app.filtro, app.categorie_nascoste, l)) visibili.push_back(&l);
  const std::optional<ricerca::RisultatoRicerca> segnaposto = app.segnaposto;
  const std::string archivio_base = app.impostazioni.archivio_base;
  // The layer of that background; without it (or the services) there is no map to draw.
  mappa_widget::StratoTile* strato = app.strati[i].get();
  if (!strato || !app.servizi) return;
  // The map over the whole panel; the gestures move `memoria_mappa`.
  const mappa_widget::Mappa m =
      mappa_widget::mostra_mappa("mappa", *app.servizi, *strato, app.memoria_mappa,
                                 {model::CENTRO_REGIONE.lat, model::CENTRO_REGIONE.lon});
  // What lies on top of it, painted in the map's rectangle.
  mappa::IngressiOverlay in;
  in.posizionamento = posizionamento;
  in.posizione_menu = &app.posizione_menu;
  if (segnaposto) in.segnaposto = mappa::Segnaposto{segnaposto->label, segnaposto->lat, segnaposto->lon};
  in.lavori = &visibili;
  in.selezione = selezione;
  in.archivio = &app.archivio;
  in.mostra_etichette = mostra_etichette;
  in.archivio_base = archivio_base;
  in.anteprima = [&app](std::string_view base, const model::Lavoro& l) {
    anteprime::anteprima_tooltip(app.cache_anteprime, base, l, app.servizi->ridisegno());
  };
  in.attribuzione = attribuzione.testo;
  in.link_attribuzione = attribuzione.link;
  in.servizi = app.servizi;
  in.cache = &app.cache_overlay;
  const std::vector<interfaccia::AzioneUi> nuove =
      mappa::disegna_mappa(ImGui::GetWindowDrawList(), m.risposta, m.proiettore, in);
  // After the actions already pushed by the other panels, in their order.
  azioni.insert(azioni.end(), nuove.begin(), nuove.end());
}

}  // namespace app
