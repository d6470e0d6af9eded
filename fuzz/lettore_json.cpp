// Any bytes as a data file or a settings file: no crash, and whatever reads back writes
// a text that reads to the same records again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/archivio.h"
#include "model/impostazioni.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view testo(reinterpret_cast<const char*>(data), size);

  auto a = model::leggi_archivio(testo);
  if (model::Archivio* archivio = json::value(a)) {
    model::normalizza_archivio(*archivio);
    const std::string scritto = model::scrivi_archivio(*archivio);
    const auto di_nuovo = model::leggi_archivio(scritto);
    const model::Archivio* riletto = json::value(di_nuovo);
    if (!riletto || model::scrivi_archivio(*riletto) != scritto) std::abort();
  } else if (json::error(a).find(" at line ") == std::string::npos) {
    std::abort();
  }

  auto i = model::leggi_impostazioni(testo);
  if (const model::Impostazioni* impostazioni = json::value(i)) {
    const std::string scritto = model::scrivi_impostazioni(*impostazioni);
    const auto di_nuovo = model::leggi_impostazioni(scritto);
    const model::Impostazioni* riletto = json::value(di_nuovo);
    if (!riletto || model::scrivi_impostazioni(*riletto) != scritto) std::abort();
  }
  return 0;
}
