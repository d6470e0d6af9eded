#pragma once
// The top bar: the search row and the map commands.
namespace app {
struct Applicazione;
}

namespace ricerca {
void barra_superiore(app::Applicazione& app);
}  // namespace ricerca
