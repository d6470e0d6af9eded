/*
 * Decides whether a release tag is newer than the current version. Both texts are stripped of
 * blanks, leading v's and any suffix, split at the dots by repeated calls to prossima, and
 * compared number by number from the left. Since the suffix is dropped, "1.2.0-beta" and "1.2.0"
 * count as equal.
 */
#include "aggiornamenti/versione_release.h"

#include <algorithm>

#include "testo/utf8.h"

namespace aggiornamenti {

std::optional<std::uint64_t> PartiVersione::prossima() {
  if (finito_) return std::nullopt;
  std::string_view pezzo;
  const auto punto = resto_.find('.');
  if (punto == std::string_view::npos) {
    pezzo = resto_;
    // A flag marks the end, not an empty rest: "1." must still give its last piece, 0.
    finito_ = true;
  } else {
    pezzo = resto_.substr(0, punto);
    resto_.remove_prefix(punto + 1);
  }
  if (pezzo.empty()) return 0;
  std::uint64_t v = 0;
  for (char c : pezzo) {
    if (c < '0' || c > '9') return 0;
    const std::uint64_t cifra = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying, so v * 10 + cifra cannot wrap round.
    if (v > (UINT64_MAX - cifra) / 10) return 0;
    v = v * 10 + cifra;
  }
  return v;
}

std::vector<std::uint64_t> analizza_versione(std::string_view testo) {
  std::string_view t = testo::rifila(testo);
  while (!t.empty() && (t.front() == 'v' || t.front() == 'V')) t.remove_prefix(1);
  const auto taglio = t.find_first_of("-+");
  if (taglio != std::string_view::npos) t = t.substr(0, taglio);
  std::vector<std::uint64_t> parti;
  auto it = parti_versione(t);
  while (auto p = it.prossima()) parti.push_back(*p);
  return parti;
}

bool versione_piu_recente_di(std::string_view tag, std::string_view attuale) {
  const auto a = analizza_versione(tag);
  const auto b = analizza_versione(attuale);
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Missing pieces count as 0, so "1.2" equals "1.2.0".
    const std::uint64_t x = i < a.size() ? a[i] : 0;
    const std::uint64_t y = i < b.size() ? b[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

}  // namespace aggiornamenti
