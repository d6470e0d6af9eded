#include "piattaforma/file.h"

#include "piattaforma/utf8.h"

#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace piattaforma {

std::string testo_errore(const std::error_code& ec) {
  return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

#ifdef _WIN32

namespace {

std::string da_wide(const wchar_t* w, int n) {
  if (n <= 0) return {};
  const int len = WideCharToMultiByte(CP_UTF8, 0, w, n, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, n, s.data(), len, nullptr, nullptr);
  return s;
}

Errore errore_ultimo() { return testo_errore_os(static_cast<int>(GetLastError())); }

}  // namespace

std::string testo_errore_os(int codice) {
  wchar_t* buf = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(codice), 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string msg = buf ? da_wide(buf, static_cast<int>(n)) : std::string();
  if (buf) LocalFree(buf);
  while (!msg.empty() && (msg.back() == '\r' || msg.back() == '\n' || msg.back() == ' ')) {
    msg.pop_back();
  }
  if (msg.empty()) msg = "Unknown error " + std::to_string(codice);
  return msg + " (os error " + std::to_string(codice) + ")";
}

fs::path percorso_da_testo(std::string_view utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

fs::path percorso_locale(std::string_view testo) { return percorso_da_testo(testo); }

std::string percorso_per_c(const fs::path& p) { return testo_da_percorso(p); }

std::string testo_da_percorso(const fs::path& p) {
  const std::wstring& w = p.native();
  // Lone surrogates become U+FFFD in the conversion.
  return da_wide(w.data(), static_cast<int>(w.size()));
}

Lettura leggi_file(const fs::path& p) {
  Lettura l;
  HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) {
      l.esito = Lettura::NonTrovato;
    } else {
      l.errore = testo_errore_os(static_cast<int>(e));
    }
    return l;
  }
  LARGE_INTEGER size{};
  const bool con_dimensione = GetFileSizeEx(h, &size) != 0;
  if (con_dimensione && static_cast<std::uint64_t>(size.QuadPart) > LETTURA_MASSIMA) {
    l.errore = testo_errore_os(ERROR_FILE_TOO_LARGE);
    CloseHandle(h);
    return l;
  }
  try {
    if (con_dimensione && size.QuadPart > 0) {
      l.contenuto.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    char buf[1 << 16];
    for (;;) {
      DWORD letti = 0;
      if (!ReadFile(h, buf, sizeof buf, &letti, nullptr)) {
        l.errore = *errore_ultimo();
        break;
      }
      if (letti == 0) {
        l.esito = Lettura::Letto;
        break;
      }
      if (l.contenuto.size() + letti > LETTURA_MASSIMA) {
        l.errore = testo_errore_os(ERROR_FILE_TOO_LARGE);
        break;
      }
      l.contenuto.append(buf, letti);
    }
  } catch (const std::bad_alloc&) {
    l.errore = testo_errore_os(ERROR_NOT_ENOUGH_MEMORY);
  }
  if (l.esito != Lettura::Letto) std::string().swap(l.contenuto);
  CloseHandle(h);
  return l;
}

Errore copia_sostituendo(const fs::path& da, const fs::path& a) {
  if (!CopyFileW(da.c_str(), a.c_str(), FALSE)) return errore_ultimo();
  return std::nullopt;
}

Errore rinomina_sostituendo(const fs::path& da, const fs::path& a) {
  // A reader that opened the target without FILE_SHARE_DELETE (a virus scanner, a backup
  // tool, a colleague's program on the share) blocks the rename while it holds the file,
  // usually for a moment: try again with growing pauses for about two seconds.
  const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  DWORD pausa = 10;
  for (;;) {
    if (MoveFileExW(da.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return std::nullopt;
    }
    const DWORD e = GetLastError();
    if ((e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED) ||
        std::chrono::steady_clock::now() >= fine) {
      return testo_errore_os(static_cast<int>(e));
    }
    Sleep(pausa);
    pausa = pausa * 2 > 250 ? 250 : pausa * 2;
  }
}

Errore rimuovi_file(const fs::path& p) {
  if (!DeleteFileW(p.c_str())) return errore_ultimo();
  return std::nullopt;
}

Errore rendi_eseguibile(const fs::path&) { return std::nullopt; }

namespace {

// Creates the file only when it does not exist yet.
HANDLE crea_esclusivo(const fs::path& p) {
  return CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

Errore scrivi_atomico(const fs::path& destinazione, const fs::path& temporaneo,
                      std::string_view contenuto, std::chrono::seconds scaduto) {
  HANDLE h = crea_esclusivo(temporaneo);
  if (h == INVALID_HANDLE_VALUE && (GetLastError() == ERROR_FILE_EXISTS ||
                                    GetLastError() == ERROR_ALREADY_EXISTS)) {
    const DWORD esiste = GetLastError();
    std::error_code ec;
    const auto t = fs::last_write_time(temporaneo, ec);
    if (!ec && fs::is_regular_file(temporaneo, ec) &&
        OraFile::clock::now() - t > scaduto) {
      DeleteFileW(temporaneo.c_str());
      h = crea_esclusivo(temporaneo);
    } else {
      SetLastError(esiste);
    }
  }
  if (h == INVALID_HANDLE_VALUE) return errore_ultimo();

  Errore err;
  const char* p = contenuto.data();
  std::size_t resto = contenuto.size();
  while (resto > 0 && !err) {
    const DWORD pezzo = static_cast<DWORD>(resto > (1u << 30) ? (1u << 30) : resto);
    DWORD scritti = 0;
    if (!WriteFile(h, p, pezzo, &scritti, nullptr)) {
      err = errore_ultimo();
    } else {
      p += scritti;
      resto -= scritti;
    }
  }
  if (!err && !FlushFileBuffers(h)) err = errore_ultimo();
  if (!CloseHandle(h) && !err) err = errore_ultimo();
  if (!err) err = rinomina_sostituendo(temporaneo, destinazione);
  if (err) DeleteFileW(temporaneo.c_str());
  return err;
}

#else  // POSIX

std::string testo_errore_os(int codice) {
  return std::system_category().message(codice) + " (os error " + std::to_string(codice) + ")";
}

fs::path percorso_da_testo(std::string_view utf8) { return fs::path(std::string(utf8)); }

fs::path percorso_locale(std::string_view testo) {
  std::string t(testo);
  for (char& c : t) {
    if (c == '\\') c = '/';
  }
  return fs::path(std::move(t));
}

std::string testo_da_percorso(const fs::path& p) { return utf8_sostituito(p.native()); }

std::string percorso_per_c(const fs::path& p) { return p.native(); }

Lettura leggi_file(const fs::path& p) {
  Lettura l;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      l.esito = Lettura::NonTrovato;
    } else {
      l.errore = testo_errore_os(errno);
    }
    return l;
  }
  struct stat st{};
  const bool regolare = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regolare && static_cast<std::uint64_t>(st.st_size) > LETTURA_MASSIMA) {
    l.errore = testo_errore_os(EFBIG);
    ::close(fd);
    return l;
  }
  try {
    if (regolare && st.st_size > 0) l.contenuto.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        l.errore = testo_errore_os(errno);
        break;
      }
      if (n == 0) {
        l.esito = Lettura::Letto;
        break;
      }
      if (l.contenuto.size() + static_cast<std::size_t>(n) > LETTURA_MASSIMA) {
        l.errore = testo_errore_os(EFBIG);
        break;
      }
      l.contenuto.append(buf, static_cast<std::size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    l.errore = testo_errore_os(ENOMEM);
  }
  if (l.esito != Lettura::Letto) std::string().swap(l.contenuto);
  ::close(fd);
  return l;
}

Errore copia_sostituendo(const fs::path& da, const fs::path& a) {
  std::error_code ec;
  fs::copy_file(da, a, fs::copy_options::overwrite_existing, ec);
  if (ec) return testo_errore(ec);
  return std::nullopt;
}

Errore rinomina_sostituendo(const fs::path& da, const fs::path& a) {
  if (::rename(da.c_str(), a.c_str()) != 0) return testo_errore_os(errno);
  return std::nullopt;
}

Errore rimuovi_file(const fs::path& p) {
  if (::unlink(p.c_str()) != 0) return testo_errore_os(errno);
  return std::nullopt;
}

Errore rendi_eseguibile(const fs::path& p) {
  std::error_code ec;
  fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  if (ec) return testo_errore(ec);
  return std::nullopt;
}

namespace {

int crea_esclusivo(const fs::path& p) {
  return ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

}  // namespace

Errore scrivi_atomico(const fs::path& destinazione, const fs::path& temporaneo,
                      std::string_view contenuto, std::chrono::seconds scaduto) {
  int fd = crea_esclusivo(temporaneo);
  if (fd < 0 && errno == EEXIST) {
    std::error_code ec;
    const auto t = fs::last_write_time(temporaneo, ec);
    if (!ec && fs::is_regular_file(temporaneo, ec) && OraFile::clock::now() - t > scaduto) {
      ::unlink(temporaneo.c_str());
      fd = crea_esclusivo(temporaneo);
    } else {
      errno = EEXIST;
    }
  }
  if (fd < 0) return testo_errore_os(errno);

  Errore err;
  const char* p = contenuto.data();
  std::size_t resto = contenuto.size();
  while (resto > 0) {
    const ssize_t n = ::write(fd, p, resto);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = testo_errore_os(errno);
      break;
    }
    p += n;
    resto -= static_cast<std::size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = testo_errore_os(errno);
  if (::close(fd) != 0 && !err) err = testo_errore_os(errno);
  if (!err) err = rinomina_sostituendo(temporaneo, destinazione);
  if (err) ::unlink(temporaneo.c_str());
  return err;
}

#endif

#ifdef _WIN32

namespace {

// FILETIME counts 100 ns from 1601; the system clock counts from 1970.
constexpr std::int64_t DA_1601_A_1970 = 116444736000000000;

}  // namespace

std::optional<OraFile> ora_modifica(const fs::path& p) {
  // The C++ library of mingw-w64 reads file times through _wstat, in whole seconds: a
  // colleague's save within the same second would go unnoticed.
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!GetFileAttributesExW(p.c_str(), GetFileExInfoStandard, &a)) return std::nullopt;
  if (a.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // A link: the time of what it points to.
    HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    const BOOL ok = GetFileTime(h, nullptr, nullptr, &a.ftLastWriteTime);
    CloseHandle(h);
    if (!ok) return std::nullopt;
  }
  const std::int64_t tick = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime);
  const auto dal_1970 = std::chrono::nanoseconds((tick - DA_1601_A_1970) * 100);
  return std::chrono::file_clock::from_sys(
      std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(dal_1970)));
}

#else

std::optional<OraFile> ora_modifica(const fs::path& p) {
  std::error_code ec;
  const auto t = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  return t;
}

#endif

Errore crea_cartelle(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) return testo_errore(ec);
  return std::nullopt;
}

}  // namespace piattaforma
