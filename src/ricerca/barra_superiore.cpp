#include "ricerca/barra_superiore.h"

#include <imgui.h>

#include "app/applicazione.h"
#include "app/barra_comandi.h"

namespace ricerca {

// The search row comes first on the left; the commands take the right end of the row.
void barra_superiore(app::Applicazione& app) { app::barra_comandi(app); }

}  // namespace ricerca
