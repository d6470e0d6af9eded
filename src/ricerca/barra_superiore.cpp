/*
 * Draws the search row with the results panel under it, then applies the panel's choice to the
 * marker, the map and the list.
 */
#include "ricerca/barra_superiore.h"

#include <imgui.h>

#include "app/applicazione.h"
#include "ricerca/pannello_risultati.h"
#include "ricerca/riga_ricerca.h"

namespace ricerca {

void applica_scelta_risultato(app::Applicazione& app, std::optional<std::uint64_t> scelta) {
  if (!scelta) return;
  if (*scelta < app.risultati.size()) {
    const RisultatoRicerca& r = app.risultati[static_cast<std::size_t>(*scelta)];
    app.segnaposto = r;
    app.memoria_mappa.stacca(mappa_widget::Posizione{r.lat, r.lon});
    app.memoria_mappa.imposta_zoom(ZOOM_RISULTATO);
  }
  // Comes last, because r refers to an element of this list.
  app.risultati.clear();
}

void barra_superiore(app::Applicazione& app) {
  riga_ricerca(app);
  if (app.risultati.empty()) return;
  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  applica_scelta_risultato(app, pannello_risultati(app.risultati));
}

}  // namespace ricerca
