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
  if (a.ok()) {
    model::normalizza_archivio(*a.value);
    const std::string scritto = model::scrivi_archivio(*a.value);
    auto di_nuovo = model::leggi_archivio(scritto);
    if (!di_nuovo.ok() || model::scrivi_archivio(*di_nuovo.value) != scritto) std::abort();
  } else if (a.error.find(" at line ") == std::string::npos) {
    std::abort();
  }

  auto i = model::leggi_impostazioni(testo);
  if (i.ok()) {
    const std::string scritto = model::scrivi_impostazioni(*i.value);
    auto di_nuovo = model::leggi_impostazioni(scritto);
    if (!di_nuovo.ok() || model::scrivi_impostazioni(*di_nuovo.value) != scritto) std::abort();
  }
  return 0;
}
