/*
 * Finds the user's roaming and local data folders, taken from the system or from values the
 * program has set. Both lookups first test one shared replacement record: when it is active its
 * value is the answer, even an empty one, and the system is not asked. A second record holds what
 * a restore goes back to; it starts inactive, so a restore normally leads back to the system's
 * folders.
 */
#include "piattaforma/cartelle.h"

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#else
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>
#endif

namespace fs = std::filesystem;

namespace piattaforma {

namespace {

struct Sostituzione {
  bool attiva = false;
  std::optional<fs::path> roaming, locali;
};

// A static inside a function is built at first use, so a call made while other files' globals are
// being initialised still finds it ready.
Sostituzione& sostituzione() {
  static Sostituzione s;
  return s;
}

Sostituzione& base() {
  static Sostituzione s;
  return s;
}

std::optional<fs::path> roaming_di_sistema();
std::optional<fs::path> locali_di_sistema();

}  // namespace

void sostituisci_cartelle_note(std::optional<fs::path> roaming, std::optional<fs::path> locali) {
  sostituzione() = Sostituzione{true, std::move(roaming), std::move(locali)};
}

void ripristina_cartelle_note() { sostituzione() = base(); }

void imposta_cartelle_note_di_base(fs::path roaming, fs::path locali) {
  base() = Sostituzione{true, std::move(roaming), std::move(locali)};
  sostituzione() = base();
}

std::optional<fs::path> cartella_dati_roaming() {
  if (sostituzione().attiva) return sostituzione().roaming;
  return roaming_di_sistema();
}

std::optional<fs::path> cartella_dati_locali() {
  if (sostituzione().attiva) return sostituzione().locali;
  return locali_di_sistema();
}

#ifdef _WIN32

namespace {

std::optional<fs::path> nota(REFKNOWNFOLDERID id) {
  PWSTR p = nullptr;
  std::optional<fs::path> r;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &p)) && p) r = fs::path(p);
  // Runs after a failure too: CoTaskMemFree accepts null.
  CoTaskMemFree(p);
  return r;
}

std::optional<fs::path> roaming_di_sistema() { return nota(FOLDERID_RoamingAppData); }
std::optional<fs::path> locali_di_sistema() { return nota(FOLDERID_LocalAppData); }

}  // namespace

#else

namespace {

// HOME wins when set and not empty; otherwise the folder comes from the password database, by real
// user id.
std::optional<fs::path> casa() {
  const char* h = std::getenv("HOME");
  if (h && *h) return fs::path(h);
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* ris = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &ris) == 0 && ris && ris->pw_dir &&
      *ris->pw_dir) {
    return fs::path(ris->pw_dir);
  }
  return std::nullopt;
}

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> xdg(const char* variabile, const char* sotto_casa) {
  const char* v = std::getenv(variabile);
  if (v && *v == '/') return fs::path(v);
  auto h = casa();
  if (!h) return std::nullopt;
  // With HOME=/home/u and no usable variable, ".config" gives /home/u/.config.
  return *h / sotto_casa;
}

std::optional<fs::path> roaming_di_sistema() { return xdg("XDG_CONFIG_HOME", ".config"); }
std::optional<fs::path> locali_di_sistema() { return xdg("XDG_CACHE_HOME", ".cache"); }

}  // namespace

#endif

}  // namespace piattaforma
