/*
 * Checks the rules that decide whether a published release is newer than the installed one and
 * where to ask about it. Version text goes through two steps, tested separately: one cleans the
 * tag, the other splits it into numbers. The comparison is then tested on whole tags. The last
 * test turns the single repository setting into the addresses used for requests, or into an error
 * text. Each test is a table of cases, with the input added to the failure message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aggiornamenti/repository.h"
#include "aggiornamenti/versione_release.h"

namespace ag = aggiornamenti;

namespace {

// The splitter yields one number per dot-separated piece, and a piece that is not purely digits
// counts as 0. So "1.3." ends with an extra 0, and the empty text still gives one part. A number
// past 64 bits becomes 0 instead of wrapping.
TEST(Versione, PartiEValori) {
  struct Caso {
    std::string testo;
    std::vector<std::uint64_t> parti;
  } casi[] = {
      {"", {0}},
      {"1.3.2", {1, 3, 2}},
      {"1.3.", {1, 3, 0}},
      {".", {0, 0}},
      {"1.x.5", {1, 0, 5}},
      {"abc", {0}},
      {"18446744073709551615", {18446744073709551615ull}},
      {"18446744073709551616", {0}},  // beyond 64 bits
      {"1. 2", {1, 0}},
      {"+1", {0}},
  };
  for (const auto& c : casi) {
    std::vector<std::uint64_t> v;
    auto it = ag::parti_versione(c.testo);
    while (auto p = it.prossima()) v.push_back(*p);
    EXPECT_EQ(v, c.parti) << c.testo;
  }
}

// Cleaning trims blanks, drops leading v or V letters and cuts at the first "-" or "+". For "-1"
// nothing is left before the cut, which reads as version 0.
TEST(Versione, Analisi) {
  EXPECT_EQ(ag::analizza_versione("  vV1.4.0-rc1+x \n"), (std::vector<std::uint64_t>{1, 4, 0}));
  EXPECT_EQ(ag::analizza_versione("1.3.2+build7"), (std::vector<std::uint64_t>{1, 3, 2}));
  // U+00A0 and U+3000 are blanks outside ASCII, so trimming has to work on characters, not single
  // bytes.
  EXPECT_EQ(ag::analizza_versione("\u00a0v2\u3000"), (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(ag::analizza_versione("-1"), (std::vector<std::uint64_t>{0}));
}

TEST(Versione, PiuRecenteDella132) {
  struct Caso {
    const char* tag;
    bool nuova;
  } casi[] = {
      {"v1.3.2", false}, {"V1.3.2", false},  {"1.3.2.0", false}, {"1.3.2+build7", false},
      {"1.3", false},    {"1.x.5", false},   {"", false},        {"abc", false},
      {"1.3.1", false},  {"0.9.9", false},   {"1.3.10", true},   {"1.4.0-rc1", true},
      {"2", true},       {"1.3.2.1", true},  {"vv1.4", true},    {" 1.3.3 ", true},
      {"1.3.2-1", false},
  };
  for (const auto& c : casi) EXPECT_EQ(ag::versione_piu_recente_di(c.tag, "1.3.2"), c.nuova) << c.tag;
}

// The last two path segments are owner and repository, and whatever precedes them stays in front
// of "/api/v1".
TEST(Repository, IndirizziDaUnaImpostazione) {
  struct Caso {
    const char* testo;
    const char* release;  // null: error
    const char* errore;
  } casi[] = {
      {"https://server/owner/repo.git/", "https://server/api/v1/repos/owner/repo/releases/latest", ""},
      {"  https://server/owner/repo/ \t", "https://server/api/v1/repos/owner/repo/releases/latest", ""},
      {"https://server/owner/repo.git.git", "https://server/api/v1/repos/owner/repo/releases/latest", ""},
      {"https://server/sub/owner/repo", "https://server/sub/api/v1/repos/owner/repo/releases/latest", ""},
      {"https://server/owner/repo/.git", "https://server/owner/api/v1/repos/repo//releases/latest", ""},
      {"HTTPS://server/a/b", "HTTPS://server/api/v1/repos/a/b/releases/latest", ""},  // as written
      // The executable must not come over a channel anyone on the network can rewrite.
      {"http://127.0.0.1:8080/a/b", nullptr, "URL del repository non valido (atteso https://server/utente/repo)"},
      {"HTTP://server/a/b", nullptr, "URL del repository non valido (atteso https://server/utente/repo)"},
      {"ftp://x/a/b", nullptr, "URL del repository non valido (atteso https://server/utente/repo)"},
      {"httpss://x/a/b", nullptr, "URL del repository non valido (atteso https://server/utente/repo)"},
      {"server/owner/repo", nullptr, "URL del repository non valido"},
      {"", nullptr, "URL del repository non valido"},
      {"https://server/repo", nullptr, "URL del repository non valido (atteso https://server/utente/repo)"},
      {"https://", nullptr, "URL del repository non valido"},  // the "/" go first
      {"https://a//", nullptr, "URL del repository non valido (atteso https://server/utente/repo)"},
      {"https://a/b/", nullptr, "URL del repository non valido (atteso https://server/utente/repo)"},
  };
  for (const auto& c : casi) {
    auto e = ag::indirizzi_repository(c.testo);
    if (c.release) {
      // Stops here on failure, because the lines below dereference the optional.
      ASSERT_TRUE(e.indirizzi) << c.testo << ": " << e.errore;
      EXPECT_EQ(e.indirizzi->release, c.release) << c.testo;
      EXPECT_EQ(e.indirizzi->release, e.indirizzi->repository + "/releases/latest");
    } else {
      EXPECT_FALSE(e.indirizzi) << c.testo;
      EXPECT_EQ(e.errore, c.errore) << c.testo;
    }
  }
  EXPECT_EQ(ag::indirizzi_repository("https://s/o/r").indirizzi->schema, "https");
}

}  // namespace
