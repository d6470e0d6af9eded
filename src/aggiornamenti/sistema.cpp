/*
 * Wraps the system calls of an install so that failures come back as text: an empty Errore is
 * success, a filled one holds the system's message and number. FileInScrittura owns a single
 * descriptor, with -1 for closed; crea must succeed before scrivi or sincronizza, and the
 * destructor closes what is still open.
 */
#include "aggiornamenti/sistema.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace aggiornamenti::sistema {
namespace {

std::string testo_errno(int e) {
  return std::generic_category().message(e) + " (os error " + std::to_string(e) + ")";
}
std::string testo_ec(const std::error_code& ec) {
  return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

}  // namespace

std::string testo_percorso(const fs::path& p) {
  const auto u = p.u8string();
  return std::string(reinterpret_cast<const char*>(u.data()), u.size());
}

EsitoPercorso percorso_eseguibile() {
  EsitoPercorso e;
  std::error_code ec;
  // On Linux this link names the running program's file, independently of argv[0] and the working
  // directory.
  auto p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    e.errore = testo_ec(ec);
  } else {
    e.percorso = p;
  }
  return e;
}

Errore rinomina_sostituendo(const fs::path& da, const fs::path& a) {
  std::error_code ec;
  fs::rename(da, a, ec);
  if (ec) return testo_ec(ec);
  return std::nullopt;
}

Errore rimuovi_file(const fs::path& p) {
  std::error_code ec;
  // remove returns false with no error set when the file does not exist, so a missing file counts
  // as success.
  if (!fs::remove(p, ec) && ec) return testo_ec(ec);
  return std::nullopt;
}

Errore copia_sostituendo(const fs::path& da, const fs::path& a) {
  std::error_code ec;
  fs::copy_file(da, a, fs::copy_options::overwrite_existing, ec);
  if (ec) return testo_ec(ec);
  return std::nullopt;
}

Errore rendi_eseguibile(const fs::path& p) {
  std::error_code ec;
  // The add option keeps the other permission bits: 0644 becomes 0755.
  fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  if (ec) return testo_ec(ec);
  return std::nullopt;
}

Errore avvia_programma(const fs::path& programma) {
  const std::string s = programma.string();
  char* argv[] = {const_cast<char*>(s.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawn returns the error number directly, so `rc` and not errno goes into the text.
  const int rc = posix_spawn(&pid, s.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) return testo_errno(rc);
  // Waiting for the child keeps it from staying a zombie if this process lives on. `pid` is
  // captured by value because the function returns first.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return std::nullopt;
}

FileInScrittura::~FileInScrittura() { chiudi(); }

Errore FileInScrittura::crea(const fs::path& p) {
  chiudi();
  // O_CLOEXEC keeps the descriptor from being inherited by a program started meanwhile.
  fd_ = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return testo_errno(errno);
  return std::nullopt;
}

Errore FileInScrittura::scrivi(const char* dati, std::size_t n) {
  while (n > 0) {
    // A write may take fewer bytes than asked: when 4 of 10 are taken, `dati` moves on by 4 and 6
    // remain for the next round.
    const ssize_t w = ::write(fd_, dati, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return testo_errno(errno);
    }
    if (w == 0) return std::string("nessun byte scritto nel file");
    dati += w;
    n -= static_cast<std::size_t>(w);
  }
  return std::nullopt;
}

Errore FileInScrittura::sincronizza() {
  if (::fsync(fd_) != 0) return testo_errno(errno);
  return std::nullopt;
}

void FileInScrittura::chiudi() {
  if (fd_ >= 0) ::close(fd_);
  // Back to -1, so a second call does nothing; crea and the destructor both rely on this.
  fd_ = -1;
}

}  // namespace aggiornamenti::sistema
