/*
 * Writes a file through the system's own calls, with a Windows and a POSIX body for the same
 * methods. crea opens the handle that scrivi and sincronizza use, so it must succeed first. A
 * failed write leaves the file open until chiudi, the next crea or the destructor.
 */
#include "piattaforma/file_in_scrittura.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <string>

namespace piattaforma {

namespace {
const char* const NIENTE_SCRITTO = "nessun byte scritto nel file";
}

FileInScrittura::~FileInScrittura() { chiudi(); }

#ifdef _WIN32

Esito FileInScrittura::crea(const std::filesystem::path& p) {
  chiudi();
  // Share mode 0 keeps others from opening the file while this handle is open.
  HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Esito::errore(testo_errore_os(static_cast<int>(GetLastError())));
  h_ = h;
  return {};
}

Esito FileInScrittura::scrivi(const char* dati, std::size_t n) {
  while (n > 0) {
    // WriteFile takes a 32-bit count, so data goes in pieces of at most 1 GiB: 5 GiB needs at
    // least five calls.
    const DWORD parte = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
    DWORD scritti = 0;
    if (!WriteFile(static_cast<HANDLE>(h_), dati, parte, &scritti, nullptr))
      return Esito::errore(testo_errore_os(static_cast<int>(GetLastError())));
    if (scritti == 0) return Esito::errore(std::string(NIENTE_SCRITTO));
    dati += scritti;
    n -= scritti;
  }
  return {};
}

Esito FileInScrittura::sincronizza() {
  if (!FlushFileBuffers(static_cast<HANDLE>(h_))) return Esito::errore(testo_errore_os(static_cast<int>(GetLastError())));
  return {};
}

void FileInScrittura::chiudi() {
  if (h_) CloseHandle(static_cast<HANDLE>(h_));
  h_ = nullptr;
}

#else

Esito FileInScrittura::crea(const std::filesystem::path& p) {
  chiudi();
  fd_ = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return Esito::errore(testo_errore_os(errno));
  return {};
}

Esito FileInScrittura::scrivi(const char* dati, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd_, dati, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return Esito::errore(testo_errore_os(errno));
    }
    if (w == 0) return Esito::errore(std::string(NIENTE_SCRITTO));
    // A short write leaves the rest for the next pass: 4 bytes taken of 10 leave 6.
    dati += w;
    n -= static_cast<std::size_t>(w);
  }
  return {};
}

Esito FileInScrittura::sincronizza() {
  if (::fsync(fd_) != 0) return Esito::errore(testo_errore_os(errno));
  return {};
}

void FileInScrittura::chiudi() {
  if (fd_ >= 0) ::close(fd_);
  // The system reuses descriptor numbers: a repeated call must not close another file's.
  fd_ = -1;
}

#endif

}  // namespace piattaforma
