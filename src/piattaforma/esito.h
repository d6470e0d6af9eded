#pragma once
// The outcome of an operation that gives nothing back: success, or the error's text for
// the user. It has no conversion to bool, so a call site says which case it tests:
// `if (rinomina(a, b).fallito())`.
#include <ostream>
#include <string>
#include <utility>

namespace piattaforma {

class [[nodiscard]] Esito {
 public:
  // Success.
  Esito() = default;
  static Esito errore(std::string messaggio) {
    Esito e;
    e.fallito_ = true;
    e.messaggio_ = std::move(messaggio);
    return e;
  }

  bool riuscito() const noexcept { return !fallito_; }
  bool fallito() const noexcept { return fallito_; }
  // The error's text; empty after a success.
  const std::string& messaggio() const& noexcept { return messaggio_; }
  std::string messaggio() && noexcept { return std::move(messaggio_); }

  friend bool operator==(const Esito&, const Esito&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Esito& e) {
    return e.fallito_ ? os << "errore: " << e.messaggio_ : os << "riuscito";
  }

 private:
  bool fallito_ = false;
  std::string messaggio_;
};

}  // namespace piattaforma
