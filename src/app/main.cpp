// The program: clean-up, the window, the application inside it.
#include <memory>
#include <optional>
#include <string>

#include "app/applicazione.h"
#include "app/avvio.h"
#include "app/icona.h"
#include "app/versione.h"
#include "piattaforma/finestra/finestra.h"
#include "piattaforma/processi.h"

namespace {

// What the window runs: the per-frame update and the exit hook of the application.
class ClienteApp : public piattaforma::finestra::Cliente {
 public:
  explicit ClienteApp(std::unique_ptr<app::Applicazione> a) : app_(std::move(a)) {}
  void aggiorna_frame() override { app::aggiorna_frame(*app_); }
  void all_uscita() override { app::salva_all_uscita(*app_); }
  void densita_cambiata(float densita) override { app::cambia_densita(*app_, densita); }

 private:
  std::unique_ptr<app::Applicazione> app_;
};

std::unique_ptr<piattaforma::finestra::Cliente> crea_app(piattaforma::ServiziUi& servizi, float densita) {
  app::ContestoApp c{servizi};
  c.densita = densita;
  return std::make_unique<ClienteApp>(app::nuova_app(c));
}

piattaforma::Esito avvio() {
  if (std::optional<std::filesystem::path> exe = piattaforma::percorso_eseguibile())
    app::rimuovi_residui_aggiornamento(*exe);
  piattaforma::finestra::Opzioni o;
  o.nome_applicazione = app::CLASSE_FINESTRA;
  o.titolo = app::NOME_APPLICAZIONE;
  o.larghezza = app::LARGHEZZA_FINESTRA;
  o.altezza = app::ALTEZZA_FINESTRA;
  o.larghezza_min = app::LARGHEZZA_FINESTRA_MIN;
  o.altezza_min = app::ALTEZZA_FINESTRA_MIN;
  for (immagini::Immagine& i : app::icone_finestra())
    o.icone.push_back({i.larghezza, i.altezza, std::move(i.rgba)});
  return piattaforma::finestra::esegui(o, crea_app);
}

}  // namespace

int main() {
  if (const piattaforma::Esito e = avvio(); e.fallito()) {
    piattaforma::finestra::segnala_errore_avvio(app::NOME_APPLICAZIONE, e.messaggio());
    return 1;
  }
  return 0;
}
