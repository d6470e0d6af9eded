#pragma once
// The version rule of the self-update: dotted numbers compared piece by piece.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace aggiornamenti {

// The pieces of a text between "." characters, each as its value: every piece counts (an
// empty text is one empty piece, a trailing "." gives an empty last one); a piece that is
// empty, holds anything but the digits 0-9 or exceeds 64 bits is 0.
class PartiVersione {
 public:
  explicit PartiVersione(std::string_view testo) : resto_(testo) {}
  std::optional<std::uint64_t> prossima();

 private:
  std::string_view resto_;
  bool finito_ = false;
};
inline PartiVersione parti_versione(std::string_view testo) { return PartiVersione(testo); }

// Trimmed, leading "v"/"V" removed, cut at the first "-" or "+", then the pieces' values.
std::vector<std::uint64_t> analizza_versione(std::string_view testo);

// True when `tag` is newer than `attuale`.
bool versione_piu_recente_di(std::string_view tag, std::string_view attuale);

}  // namespace aggiornamenti
