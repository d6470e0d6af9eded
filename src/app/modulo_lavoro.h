#pragma once
// The job form's working copy.
#include <optional>
#include <string>

#include "model/archivio.h"

namespace app {

struct Applicazione;

struct ModuloLavoro {
  model::Lavoro lavoro;                // the working copy; id 0 for a new job until saved
  std::optional<std::string> errore;   // the form's red line
  bool nuovo = false;                  // a new job (a new id on save)
};

// Opens the form for a new job at the position with the given address: placement mode
// ends, an open form is dropped unsaved.
void nuovo_lavoro_in(Applicazione& app, double lat, double lon, std::string indirizzo);

// The form window and its requests, while `modulo` holds a form.
void finestra_modulo(Applicazione& app);

}  // namespace app
