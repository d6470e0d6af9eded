#pragma once
// The main window and what runs in it, as the program opens them; the real-window tests
// open the same, with their own tile server.
#include <memory>

#include "app/applicazione.h"
#include "piattaforma/finestra/finestra.h"

namespace app {

// Class, title, sizes and icons of the main window.
piattaforma::finestra::Opzioni opzioni_finestra();

// The application built from `contesto`, as the window's client: one frame, the save at
// exit, fonts again on a change of density.
std::unique_ptr<piattaforma::finestra::Cliente> cliente_finestra(const ContestoApp& contesto);

}  // namespace app
