#pragma once
// The PIN's tooltip (the job's details), its category chip, and the context menu of a right
// click on the empty map. Laid out inside the tooltip or popup the overlay opens.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interfaccia/azioni.h"
#include "mappa/widget/memoria.h"
#include "model/archivio.h"
#include "piattaforma/servizi_ui.h"

namespace mappa {

// Lays out the preview row of a job's tooltip (spinner, picture or nothing); given by the
// caller, who owns the preview cache.
using RigaAnteprima = std::function<void(std::string_view archivio_base, const model::Lavoro&)>;

// `anteprima` may be empty: then the tooltip begins with the title. The job's category
// comes from the archive's categories.
void suggerimento_pin(std::string_view archivio_base, const model::Lavoro& lavoro,
                      const RigaAnteprima& anteprima, const model::Archivio& archivio);

void chip_categoria(const model::Categoria& categoria);

// "lat, lon" in fixed notation with `decimali` decimals, rounded.
std::string testo_posizione(const mappa_widget::Posizione& p, int decimali);

void menu_mappa(const std::optional<mappa_widget::Posizione>& posizione_menu,
                std::vector<interfaccia::AzioneUi>& azioni, piattaforma::ServiziUi& servizi);

}  // namespace mappa
