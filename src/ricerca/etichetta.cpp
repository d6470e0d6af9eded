/*
 * Turns a label with HTML tags into one line of plain text, first dropping the tags and then
 * folding the white space they leave.
 */
#include "testo/utf8.h"
#include "ricerca/ricerca.h"

namespace ricerca {

std::string pulisci_etichetta(std::string_view label) {
  // '<' and '>' are ASCII, so a byte walk never splits a UTF-8 character.
  std::string senza_tag;
  senza_tag.reserve(label.size());
  bool in_tag = false;
  for (char c : label) {
    if (c == '<') {
      in_tag = true;
    } else if (c == '>') {
      // "<b>Via Roma</b> 1" becomes " Via Roma  1" here and "Via Roma 1" after the second pass.
      senza_tag.push_back(' ');
      in_tag = false;
    } else if (!in_tag) {
      senza_tag.push_back(c);
    }
  }
  std::string out;
  out.reserve(senza_tag.size());
  std::size_t i = 0;
  bool spazio_in_sospeso = false;
  while (i < senza_tag.size()) {
    const std::size_t inizio = i;
    const char32_t c = testo::decodifica_utf8(senza_tag, i);
    if (testo::spazio_unicode(c)) {
      // Stays false while `out` is empty, which trims the start; a blank still pending at the end
      // is never written.
      spazio_in_sospeso = !out.empty();
      continue;
    }
    if (spazio_in_sospeso) out.push_back(' ');
    spazio_in_sospeso = false;
    out.append(senza_tag, inizio, i - inizio);
  }
  return out;
}

}  // namespace ricerca
