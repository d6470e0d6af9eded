// Job folders against the archive base folder, on Windows path text.
#include <gtest/gtest.h>

#include "model/percorsi.h"

using model::cartella_lavoro;
using model::percorso_relativo;

namespace {

// Separator style, doubled or trailing separators and the case of a drive letter do not count, but
// the case of names, the leading root and the number of names do. So "C:\Dati\lavori.json" equals
// "c:/Dati/lavori.json", while "/home/u/x" differs from both "/home/u/X" and "home/u/x".
TEST(StessoPercorso, NomePerNomeConEntrambiISeparatori) {
  const struct {
    const char* a;
    const char* b;
    bool uguali;
  } casi[] = {
      {"/home/u/.config/x/lavori.json", "/home/u/.config/x\\lavori.json", true},
      {"/home/u/x/", "/home/u/x", true},
      {"/home/u//x", "\\home\\u\\x", true},
      {"C:\\Dati\\lavori.json", "c:/Dati/lavori.json", true},
      {"\\\\server\\share\\a", "//server/share/a", true},
      {"/home/u/x", "/home/u/X", false},
      {"/home/u/x", "home/u/x", false},
      {"/home/u/x", "/home/u/x/y", false},
      {"C:\\a", "D:\\a", false},
  };
  // The rows share this one assertion, so the printed pair tells which one failed.
  for (const auto& c : casi) EXPECT_EQ(model::stesso_percorso(c.a, c.b), c.uguali) << c.a << " | " << c.b;
}

// A folder with its own drive or server replaces the base, even the drive-relative "D:rel". One
// that starts with a single backslash keeps only the drive or share of the base:
// "\\server\share\Archivio" with "\Altro" gives "\\server\share\Altro". Outer blanks go, the
// no-break space included, and an empty folder leaves the base with a closing backslash.
TEST(CartellaLavoro, RegoleDiUnione) {
  const struct {
    const char* base;
    const char* cartella;
    const char* atteso;
  } casi[] = {
      {"\\\\server\\share", "2024/017 Casa", "\\\\server\\share\\2024\\017 Casa"},
      {"\\\\server\\share\\", "a", "\\\\server\\share\\a"},
      {"//server/share/Archivio", "a/b", "\\\\server\\share\\Archivio\\a\\b"},
      {"C:\\Archivio", "D:\\Altro\\x", "D:\\Altro\\x"},
      {"C:\\Archivio", "\\\\nas", "\\\\nas"},
      {"C:\\Archivio", "\\\\server\\share\\x", "\\\\server\\share\\x"},
      {"C:\\Archivio", "\\\\?\\C:\\x", "\\\\?\\C:\\x"},
      {"", "lavori\\x", "lavori\\x"},
      {"  C:\\Archivio \t", "\u00a0 x ", "C:\\Archivio\\x"},
      {"C:\\Archivio", "", "C:\\Archivio\\"},
      {"C:", "x", "C:x"},
      {"C:\\Archivio", "\\Altro", "C:\\Altro"},
      {"\\\\server\\share\\Archivio", "\\Altro", "\\\\server\\share\\Altro"},
      {"Archivio\\sotto", "\\Altro", "\\Altro"},
      {"C:\\Archivio", "D:rel", "D:rel"},
      {"C:\\Archivio\\", "x", "C:\\Archivio\\x"},
      {"relativa", "x", "relativa\\x"},
      {"\\\\?\\C:\\Archivio", "a\\.\\b\\..\\c", "\\\\?\\C:\\Archivio\\a\\c"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(cartella_lavoro(c.base, c.cartella), c.atteso) << c.base << " + " << c.cartella;
  }
}

// The base must match whole names, so "C:\ArchivioBis\x" is not inside "C:\Archivio". Only the
// case of the drive letter is forgiven. A choice outside the base, or equal to it, comes back as
// it was given. Inside it, a trailing separator is dropped and inner ones stay: "C:\Archivio\x/y\"
// gives "x/y".
TEST(PercorsoRelativo, DentroLaBaseOppureIntero) {
  const struct {
    const char* base;
    const char* scelto;
    const char* atteso;
  } casi[] = {
      {"C:\\Archivio", "C:\\Archivio\\2024\\Casa", "2024\\Casa"},
      {"C:/Archivio/", "C:\\Archivio\\2024\\Casa", "2024\\Casa"},
      {"c:\\Archivio", "C:\\Archivio\\x", "x"},
      {"C:\\archivio", "C:\\Archivio\\x", "C:\\Archivio\\x"},
      {"C:\\Archivio", "C:\\Archivio", "C:\\Archivio"},
      {"C:\\Archivio", "C:\\Archivio\\", "C:\\Archivio\\"},
      {"C:\\Archivio", "C:\\ArchivioBis\\x", "C:\\ArchivioBis\\x"},
      {"", "C:\\Archivio\\x", "C:\\Archivio\\x"},
      {"  C:\\Archivio  ", "C:\\Archivio\\x/y\\", "x/y"},
      {"\\\\server\\share", "\\\\server\\share\\Lavori\\1", "Lavori\\1"},
      {"\\\\SERVER\\share", "\\\\server\\share\\Lavori\\1", "\\\\server\\share\\Lavori\\1"},
      {"/home/studio/Archivio", "/home/studio/Archivio/2024/Casa", "2024/Casa"},
      {"C:\\Archivio\\Job", "C:\\Archivio\\Job\\foto.jpg", "foto.jpg"},
      {"C:\\Archivio", "C:\\Archivio\\\xff.jpg", "\uFFFD.jpg"},
      {"C:\\Archivio", "D:\\Archivio\\x", "D:\\Archivio\\x"},
  };
  for (const auto& c : casi) {
    EXPECT_EQ(percorso_relativo(c.base, c.scelto), c.atteso) << c.base << " | " << c.scelto;
  }
}

}  // namespace
