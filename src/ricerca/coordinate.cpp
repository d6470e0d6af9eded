/*
 * Recognises a pair of typed coordinates, so that the worker can answer without a request. The
 * text is split into terms, each term is parsed as a number, and two numbers in range become a hit
 * labelled with five decimals. An empty optional at any step means the text is not a coordinate
 * pair, and the worker then asks the service.
 */
#include <charconv>
#include <cmath>
#include <limits>

#include "testo/utf8.h"
#include "ricerca/ricerca.h"

namespace ricerca {

// The term is a view into the caller's text, which must outlive it. From "46.01, 8.95" the first
// call returns "46.01" and leaves ", 8.95"; the second skips the comma and blank and returns
// "8.95"; the third returns nothing.
std::optional<std::string_view> Termini::prossimo() {
  auto separatore = [](char32_t c) { return c == ',' || c == ';' || testo::spazio_unicode(c); };
  std::size_t i = 0;
  while (i < resto_.size()) {
    std::size_t j = i;
    if (!separatore(testo::decodifica_utf8(resto_, j))) break;
    i = j;
  }
  if (i == resto_.size()) {
    resto_ = {};
    return std::nullopt;
  }
  std::size_t fine = i;
  while (fine < resto_.size()) {
    std::size_t j = fine;
    if (separatore(testo::decodifica_utf8(resto_, j))) break;
    fine = j;
  }
  const std::string_view t = resto_.substr(i, fine - i);
  resto_.remove_prefix(fine);
  return t;
}

namespace {

// Only `a` is folded, and only in ASCII, so `b` must be given in lower case.
bool uguale_senza_maiuscole(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

bool cifra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> numero_digitato(std::string_view t) {
  bool negativo = false;
  std::string_view corpo = t;
  // The sign is taken off here because std::from_chars refuses a leading '+'. A second sign then
  // fails for want of digits.
  if (!corpo.empty() && (corpo[0] == '+' || corpo[0] == '-')) {
    negativo = corpo[0] == '-';
    corpo.remove_prefix(1);
  }
  if (uguale_senza_maiuscole(corpo, "inf") || uguale_senza_maiuscole(corpo, "infinity"))
    return negativo ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (uguale_senza_maiuscole(corpo, "nan")) return std::numeric_limits<double>::quiet_NaN();

  // Syntax first, so the conversion below only ever sees what the field accepts.
  std::size_t i = 0;
  // Counted on both sides of the point, so "5." and ".5" pass but "." does not.
  std::size_t cifre_intere = 0, cifre_decimali = 0;
  long long zeri_iniziali = 0;  // of the integer part, or after the point when it is 0
  bool visto_non_zero = false;
  long long scala = 0;  // decimal position of the first significant digit
  while (i < corpo.size() && cifra(corpo[i])) {
    if (corpo[i] != '0') visto_non_zero = true;
    // "120" ends with scala 3, "0.5" with 0 and "0.003" with -2.
    if (visto_non_zero) ++scala;
    ++cifre_intere;
    ++i;
  }
  if (i < corpo.size() && corpo[i] == '.') {
    ++i;
    while (i < corpo.size() && cifra(corpo[i])) {
      if (!visto_non_zero) {
        if (corpo[i] == '0') {
          ++zeri_iniziali;
        } else {
          visto_non_zero = true;
          scala = -zeri_iniziali;
        }
      }
      ++cifre_decimali;
      ++i;
    }
  }
  if (cifre_intere + cifre_decimali == 0) return std::nullopt;
  long long esponente = 0;
  if (i < corpo.size() && (corpo[i] == 'e' || corpo[i] == 'E')) {
    ++i;
    bool esp_neg = false;
    if (i < corpo.size() && (corpo[i] == '+' || corpo[i] == '-')) {
      esp_neg = corpo[i] == '-';
      ++i;
    }
    std::size_t cifre_esp = 0;
    while (i < corpo.size() && cifra(corpo[i])) {
      // Growth stops once six digits are reached, at most 999999, so a long exponent cannot
      // overflow.
      if (esponente < 100000) esponente = esponente * 10 + (corpo[i] - '0');
      ++cifre_esp;
      ++i;
    }
    if (cifre_esp == 0) return std::nullopt;
    if (esp_neg) esponente = -esponente;
  }
  if (i != corpo.size()) return std::nullopt;

  double v = 0.0;
  const auto r = std::from_chars(corpo.data(), corpo.data() + corpo.size(), v, std::chars_format::general);
  // The error does not tell overflow from underflow, so the magnitude decides: "1e400" has 1 + 400
  // > 0 and gives infinity, "1e-400" has 1 - 400 and gives zero.
  if (r.ec == std::errc::result_out_of_range) {
    // Too large gives infinity, too small zero, as the nearest double would.
    v = (visto_non_zero && scala + esponente > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc() || r.ptr != corpo.data() + corpo.size()) {
    return std::nullopt;
  }
  return negativo ? -v : v;
}

namespace {

void aggiungi_cinque_decimali(std::string& out, double v) {
  // The longest finite double needs 309 integer digits, a sign, the point and five decimals: 316
  // characters.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  // A negative value that rounds to zero keeps its sign.
  if (std::signbit(v) && (s.empty() || s[0] != '-')) out.push_back('-');
  out.append(s);
}

}  // namespace

std::optional<RisultatoRicerca> coordinate_digitate(std::string_view testo) {
  auto termini = dividi_termini(testo);
  const auto a = termini.prossimo();
  const auto b = termini.prossimo();
  // Exactly two terms are accepted. Decimal commas do not work: "46,01 8,95" splits into four
  // terms.
  if (!a || !b || termini.prossimo()) return std::nullopt;
  const auto lat = numero_digitato(*a);
  const auto lon = numero_digitato(*b);
  if (!lat || !lon) return std::nullopt;
  // NaN fails both comparisons.
  if (!(std::fabs(*lat) <= 90.0) || !(std::fabs(*lon) <= 180.0)) return std::nullopt;
  RisultatoRicerca r;
  r.lat = *lat;
  r.lon = *lon;
  aggiungi_cinque_decimali(r.label, *lat);
  r.label += ", ";
  aggiungi_cinque_decimali(r.label, *lon);
  return r;
}

}  // namespace ricerca
