#pragma once
// The settings window: title and subtitle, archive base folder, data file, categories,
// update options, the tile cache folder. Text fields edit the settings in place; the
// other requests of the window are applied right after it, in the frame that made them.
#include <optional>
#include <string>

namespace app {

struct Applicazione;

struct SceltaFileDati {
  std::string percorso;
  bool sposta = false;  // "Sposta i dati in…"; otherwise "Apri file esistente…"
};

// What the window asks for in one frame.
struct RichiesteImpostazioni {
  bool finestra_impostazioni_aperta = true;  // false: the title bar's close button
  bool richiesta_controllo = false;           // "Controlla ora"
  std::optional<SceltaFileDati> scelta_file_dati;
};

// "⚠ Cartella non raggiungibile" is shown: a base folder is set and is not a directory.
bool archivio_irraggiungibile(const std::string& archivio_base);

// The window itself; edits the settings and the categories copy in place.
RichiesteImpostazioni finestra_impostazioni(Applicazione& app);
void applica_richieste_impostazioni(Applicazione& app, const RichiesteImpostazioni& r);

// Step of the frame while `impostazioni_aperte` is set: the window, then its requests.
void passo_impostazioni(Applicazione& app);

}  // namespace app
