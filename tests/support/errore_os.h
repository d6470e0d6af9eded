#pragma once
// Error texts of the system in tests. On Linux the exact text is checked; on Windows only
// the number, since the messages depend on the system's language (and Wine's differ from
// Windows' own).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "piattaforma/esito.h"

namespace prova {

inline ::testing::AssertionResult errore_os(const std::optional<std::string>& e,
                                            [[maybe_unused]] const std::string& testo_linux,
                                            [[maybe_unused]] int numero_windows) {
  if (!e) return ::testing::AssertionFailure() << "no error";
#ifdef _WIN32
  const std::string coda = "(os error " + std::to_string(numero_windows) + ")";
  if (e->size() >= coda.size() && e->compare(e->size() - coda.size(), coda.size(), coda) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << *e << "\" does not end with \"" << coda << "\"";
#else
  if (*e == testo_linux) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << *e << "\" is not \"" << testo_linux << "\"";
#endif
}

inline ::testing::AssertionResult errore_os(const piattaforma::Esito& e, const std::string& testo_linux,
                                            int numero_windows) {
  if (!e.fallito()) return ::testing::AssertionFailure() << "no error";
  return errore_os(std::optional<std::string>(e.messaggio()), testo_linux, numero_windows);
}

}  // namespace prova
