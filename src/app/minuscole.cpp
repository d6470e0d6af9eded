#include "app/minuscole.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include <cstddef>

namespace app {

namespace {

bool solo_ascii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

void aggiungi_minuscole(std::string& fuori, std::string_view testo) {
  if (solo_ascii(testo)) {
    std::size_t da = fuori.size();
    fuori.append(testo);
    for (std::size_t i = da; i < fuori.size(); ++i) {
      char c = fuori[i];
      if (c >= 'A' && c <= 'Z') fuori[i] = static_cast<char>(c - 'A' + 'a');
    }
    return;
  }
  // The root locale: no Turkish or Lithuanian tailoring, as the default rules say.
  const std::size_t prima = fuori.size();
  icu::StringByteSink<std::string> sink(&fuori, static_cast<int32_t>(testo.size()));
  UErrorCode err = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(testo.data(), static_cast<int32_t>(testo.size())),
                            sink, nullptr, err);
  if (U_FAILURE(err)) {
    // Only on a failed allocation inside ICU; keep the text as it was rather than lose it.
    fuori.resize(prima);
    fuori.append(testo);
  }
}

std::string minuscole(std::string_view testo) {
  std::string r;
  r.reserve(testo.size());
  aggiungi_minuscole(r, testo);
  return r;
}

}  // namespace app
