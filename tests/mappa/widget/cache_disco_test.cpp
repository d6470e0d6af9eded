#include "mappa/widget/cache_disco.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "supporto.h"
#include "support/file_prova.h"

using namespace mappa_widget;
using prova::CartellaProva;

TEST(CacheDisco, ScriveERileggeConValidatori) {
  CartellaProva d;
  // Accents in the folder's name: wide names on Windows all the way down.
  const std::filesystem::path cartella = d.percorso() / std::filesystem::path(u8"tile à ł Ω");
  CacheDisco c(cartella);
  const std::string url = "https://example.test/1.0.0/x/default/current/3857/5/16/11.jpeg";
  EXPECT_FALSE(c.leggi(url).has_value());
  VoceCache v{{1, 2, 3, 0, 255}, "\"abc\"", "Wed, 21 Oct 2015 07:28:00 GMT", 1'700'000'123, 3600};
  ASSERT_TRUE(c.scrivi(url, v));
  auto l = c.leggi(url);
  ASSERT_TRUE(l.has_value());
  EXPECT_EQ(l->corpo, v.corpo);
  EXPECT_EQ(l->etag, v.etag);
  EXPECT_EQ(l->ultima_modifica, v.ultima_modifica);
  EXPECT_EQ(l->scadenza, v.scadenza);
  EXPECT_EQ(l->durata, 3600);

  // The file name comes from the hash alone; no text of the URL reaches the disk's names.
  const auto p = c.percorso(url);
  EXPECT_EQ(p.filename().string(), sha256_esadecimale(url) + ".tile");
  EXPECT_EQ(p.parent_path().parent_path(), cartella);
  EXPECT_EQ(c.percorso("https://x/../../etc/passwd").parent_path().parent_path(), cartella);
  EXPECT_EQ(sha256_esadecimale("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

  // Replacing leaves no temporary file behind.
  v.corpo = {9, 9};
  ASSERT_TRUE(c.scrivi(url, v));
  int file = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(d.percorso()))
    file += e.is_regular_file();
  EXPECT_EQ(file, 1);
  EXPECT_EQ(c.leggi(url)->corpo, (std::vector<std::uint8_t>{9, 9}));
}

// Files of the first format (no lifetime) written by earlier versions are still tiles.
TEST(CacheDisco, VoceDelPrimoFormatoSenzaDurata) {
  const std::string url = "http://t/5/16/11.png";
  std::vector<std::uint8_t> b = {'M', 'L', 'T', 'I', 'L', 'E', '1', '\n'};
  auto u32 = [&](std::uint32_t x) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  };
  auto u64 = [&](std::uint64_t x) {
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
  };
  auto testo = [&](std::string_view t) {
    u32(static_cast<std::uint32_t>(t.size()));
    b.insert(b.end(), t.begin(), t.end());
  };
  testo(url);
  u64(1'700'000'000);
  testo("\"e\"");
  testo("");
  u64(3);
  b.insert(b.end(), {7, 8, 9});
  const auto v = decodifica_voce(b, url);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->scadenza, 1'700'000'000);
  EXPECT_EQ(v->durata, -1);
  EXPECT_EQ(v->etag, "\"e\"");
  EXPECT_EQ(v->corpo, (std::vector<std::uint8_t>{7, 8, 9}));
}

TEST(CacheDisco, FileRovinatoOAltruiENonTrovato) {
  CartellaProva d;
  CacheDisco c(d.percorso());
  const std::string a = "http://t/a.png", b = "http://t/b.png";
  VoceCache v{std::vector<std::uint8_t>(1000, 7), "e", "", 5};
  ASSERT_TRUE(c.scrivi(a, v));
  const auto pa = c.percorso(a);
  const auto n = std::filesystem::file_size(pa);
  // Every truncation of the file is a miss, never a shorter tile.
  for (std::uintmax_t k : {std::uintmax_t{0}, std::uintmax_t{5}, std::uintmax_t{20}, n - 1}) {
    ASSERT_TRUE(c.scrivi(a, v));
    std::filesystem::resize_file(pa, k);
    EXPECT_FALSE(c.leggi(a).has_value()) << k;
  }
  // One byte too many is corrupt as well.
  ASSERT_TRUE(c.scrivi(a, v));
  { std::ofstream(pa, std::ios::app | std::ios::binary) << 'x'; }
  EXPECT_FALSE(c.leggi(a).has_value());
  // A file holding another URL's entry (a hash collision, a copied file) is not that URL's.
  ASSERT_TRUE(c.scrivi(a, v));
  std::filesystem::create_directories(c.percorso(b).parent_path());
  std::filesystem::copy_file(pa, c.percorso(b));
  EXPECT_FALSE(c.leggi(b).has_value());
  c.rimuovi(a);
  EXPECT_FALSE(std::filesystem::exists(pa));
#ifndef _WIN32
  // A FIFO where a tile should be is a miss at once, not a fetch thread blocked for good.
  ASSERT_EQ(::mkfifo(pa.c_str(), 0600), 0);
  EXPECT_FALSE(c.leggi(a).has_value());
#endif
}

TEST(CacheDisco, DiscoInutilizzabileNonFallisceMaiForte) {
  CartellaProva d;
  const auto file = d.percorso() / "un-file";
  prova::scrivi_file(file, "x");
  CacheDisco c(file / "tiles");  // its parent is a file: nothing can be created there
  EXPECT_FALSE(c.scrivi("http://t/a.png", VoceCache{{1}, "", "", 0}));
  EXPECT_FALSE(c.leggi("http://t/a.png").has_value());
  c.rimuovi("http://t/a.png");
  // The entry's place is a directory: the write fails and the directory stays.
  CacheDisco c2(d.percorso() / "c2");
  std::filesystem::create_directories(c2.percorso("http://t/b.png"));
  EXPECT_FALSE(c2.scrivi("http://t/b.png", VoceCache{{1}, "", "", 0}));
  EXPECT_FALSE(c2.leggi("http://t/b.png").has_value());
}

TEST(CacheDisco, FreschezzaDalleIntestazioni) {
  const std::int64_t t = 1'700'000'000;  // Tue, 14 Nov 2023 22:13:20 GMT
  struct Caso {
    const char* cache_control;
    const char* expires;
    const char* age;
    std::int64_t scadenza;
    bool salvabile;
  };
  const Caso casi[] = {
      {"max-age=3600", "", "", t + 3600, true},
      {"public, MAX-AGE=\"60\"", "", "", t + 60, true},
      {"max-age=3600", "", "600", t + 3000, true},
      {"max-age=10", "", "600", t, true},
      {"max-age=3600", "Tue, 14 Nov 2023 22:13:30 GMT", "", t + 3600, true},
      {"", "Tue, 14 Nov 2023 23:13:20 GMT", "", t + 3600, true},
      {"", "Tue, 14 Nov 2023 21:13:20 GMT", "", t, true},
      {"", "0", "", t, true},
      {"max-age=3600, no-cache", "", "", t, true},
      {"no-store", "", "", t, false},
      {"max-age=abc", "", "", t, true},
      {"max-age=-5", "", "", t, true},
      {"", "", "", t, true},
  };
  for (const Caso& c : casi) {
    const Freschezza f = freschezza_da_intestazioni(c.cache_control, c.expires, c.age, t);
    EXPECT_EQ(f.scadenza, c.scadenza) << c.cache_control << " | " << c.expires << " | " << c.age;
    EXPECT_EQ(f.salvabile, c.salvabile) << c.cache_control;
  }
  // A huge max-age stays a huge but defined time.
  EXPECT_GT(freschezza_da_intestazioni("max-age=99999999999999999999999", "", "", t).scadenza, t);
}
