/*
 * Supplies the window's options and a client that owns the application and forwards the frame,
 * exit and density callbacks to free functions of app.
 */
#include "app/programma.h"

#include <utility>

#include "app/avvio.h"
#include "app/icona.h"
#include "interfaccia/versione.h"

namespace app {

namespace {

class ClienteApp : public piattaforma::finestra::Cliente {
 public:
  // Takes sole ownership; the pointer must not be null, since the overrides dereference it
  // unchecked.
  explicit ClienteApp(std::unique_ptr<Applicazione> a) : app_(std::move(a)) {}
  // The app:: prefix is needed: unqualified, the name would find this parameterless member and not
  // compile.
  void aggiorna_frame() override { app::aggiorna_frame(*app_); }
  void all_uscita() override { app::salva_all_uscita(*app_); }
  void densita_cambiata(float densita) override { app::cambia_densita(*app_, densita); }

 private:
  std::unique_ptr<Applicazione> app_;
};

}  // namespace

piattaforma::finestra::Opzioni opzioni_finestra() {
  piattaforma::finestra::Opzioni o;
  o.nome_applicazione = interfaccia::CLASSE_FINESTRA;
  o.titolo = interfaccia::NOME_APPLICAZIONE;
  o.larghezza = LARGHEZZA_FINESTRA;
  o.altezza = ALTEZZA_FINESTRA;
  o.larghezza_min = LARGHEZZA_FINESTRA_MIN;
  o.altezza_min = ALTEZZA_FINESTRA_MIN;
  // The non-const reference lets each icon's pixels be moved into the options instead of copied.
  for (immagini::Immagine& i : icone_finestra()) o.icone.push_back({i.larghezza, i.altezza, std::move(i.rgba)});
  return o;
}

std::unique_ptr<piattaforma::finestra::Cliente> cliente_finestra(const ContestoApp& contesto) {
  return std::make_unique<ClienteApp>(nuova_app(contesto));
}

}  // namespace app
