// The program: clean-up, the window, the application inside it.
#include <filesystem>
#include <optional>

#include "aggiornamenti/installazione.h"
#include "app/programma.h"
#include "interfaccia/versione.h"
#include "piattaforma/processi.h"

namespace {

piattaforma::Esito avvio() {
  // The clean-up runs before the window opens and is skipped when the executable's own path is not
  // known.
  if (std::optional<std::filesystem::path> exe = piattaforma::percorso_eseguibile())
    aggiornamenti::rimuovi_residui_aggiornamento(*exe);
  return piattaforma::finestra::esegui(app::opzioni_finestra(), [](piattaforma::ServiziUi& servizi, float densita) {
    app::ContestoApp c{servizi};
    c.densita = densita;
    return app::cliente_finestra(c);
  });
}

}  // namespace

int main() {
  // A failed start is reported in a message carrying the program's name and ends with exit code 1;
  // a normal run returns 0.
  if (const piattaforma::Esito e = avvio(); e.fallito()) {
    piattaforma::finestra::segnala_errore_avvio(interfaccia::NOME_APPLICAZIONE, e.messaggio());
    return 1;
  }
  return 0;
}
