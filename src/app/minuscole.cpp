#include "app/minuscole.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include <cstddef>
#include <string>

#include "testo/utf8.h"

namespace app {

namespace {

void minuscole_icu(std::string& fuori, std::string_view testo) {
  // The root locale: no Turkish or Lithuanian tailoring, as the default rules say. ICU's
  // sink reserves exactly what it needs on the string it writes to, which would reallocate
  // a long `fuori` at every call: it writes to a scratch string instead.
  thread_local std::string scratch;
  scratch.clear();
  icu::StringByteSink<std::string> sink(&scratch, static_cast<int32_t>(testo.size()));
  UErrorCode err = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(testo.data(), static_cast<int32_t>(testo.size())),
                            sink, nullptr, err);
  // A failure is only a failed allocation inside ICU: keep the text as it was.
  fuori.append(U_FAILURE(err) ? testo : std::string_view(scratch));
}

// The lower case of every two-byte character (U+0080 to U+07FF) whose mapping is one
// character and needs no context, taken from ICU itself; 0 for the others (capital sigma,
// whose form depends on its neighbours, and the few that become two characters), which
// send the whole text to ICU.
struct TabellaDueByte {
  char32_t minuscola[0x800] = {};
  TabellaDueByte() {
    std::string u, l;
    for (char32_t c = 0x80; c < 0x800; ++c) {
      if (c == 0x3A3) continue;
      u.clear();
      l.clear();
      testo::aggiungi_utf8(u, c);
      minuscole_icu(l, u);
      if (l.empty()) continue;
      std::size_t n = 0;
      const char32_t m = testo::decodifica_utf8(l, n);
      if (n == l.size()) minuscola[c] = m;
    }
  }
};

const TabellaDueByte& tabella() {
  static const TabellaDueByte t;
  return t;
}

// ASCII and the two-byte characters of the table whose lower case is two bytes too,
// mapped in place; false (with `fuori` as it was) when the text needs ICU.
bool minuscole_veloci(std::string& fuori, std::string_view testo) {
  const std::size_t prima = fuori.size();
  fuori.append(testo);
  char* p = fuori.data() + prima;
  char* const fine = fuori.data() + fuori.size();
  const TabellaDueByte* t = nullptr;
  while (p < fine) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (c >= 'A' && c <= 'Z') *p = static_cast<char>(c - 'A' + 'a');
      ++p;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF && p + 1 < fine && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
      if (!t) t = &tabella();
      const char32_t cp = (static_cast<char32_t>(c & 0x1F) << 6) | (static_cast<unsigned char>(p[1]) & 0x3F);
      const char32_t m = t->minuscola[cp];
      if (m >= 0x80 && m < 0x800) {
        p[0] = static_cast<char>(0xC0 | (m >> 6));
        p[1] = static_cast<char>(0x80 | (m & 0x3F));
        p += 2;
        continue;
      }
    }
    fuori.resize(prima);
    return false;
  }
  return true;
}

}  // namespace

void aggiungi_minuscole(std::string& fuori, std::string_view testo) {
  if (!minuscole_veloci(fuori, testo)) minuscole_icu(fuori, testo);
}

std::string minuscole(std::string_view testo) {
  std::string r;
  r.reserve(testo.size());
  aggiungi_minuscole(r, testo);
  return r;
}

}  // namespace app
