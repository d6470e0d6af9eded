#pragma once
// The release server's addresses, built from the `repo_aggiornamenti` setting.
#include <optional>
#include <string>
#include <string_view>

namespace aggiornamenti {

struct IndirizziRepository {
  std::string schema;      // as written, e.g. "https"
  std::string repository;  // scheme://server/api/v1/repos/owner/repo
  std::string release;     // the repository address + "/releases/latest"
};

struct EsitoIndirizzi {
  std::optional<IndirizziRepository> indirizzi;
  std::string errore;
};

// Trims, drops every trailing "/" and then every trailing ".git", splits at the first
// "://" and at every "/" after it: the last piece is the repository, the one before the
// owner, the rest the server (a sub-path included). The scheme must be https (any case).
EsitoIndirizzi indirizzi_repository(std::string_view testo);

}  // namespace aggiornamenti
