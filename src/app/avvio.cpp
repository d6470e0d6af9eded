#include "app/avvio.h"

#include "piattaforma/file.h"

namespace app {

void rimuovi_residui_aggiornamento(const std::filesystem::path& eseguibile) {
  for (const char* suffisso : {".old", ".new"}) {
    std::filesystem::path p = eseguibile;
    p += suffisso;
    (void)piattaforma::rimuovi_file(p);
  }
}

}  // namespace app
