/*
 * Reads, probes and atomically replaces files, with a Windows half and a POSIX half behind the
 * same functions and shared code for temporary names after them. scrivi_atomico ties the parts
 * together: it resolves links, probes the target, fills a new file beside it, flushes it, takes
 * its identity from the open handle and renames it over the target. Only after that does it sweep
 * old temporary files, whose age is measured against the file just written. Reads and probes
 * return a variant, so that callers can tell a missing file from one that could not be reached.
 */
#include "piattaforma/file.h"

#include "testo/utf8.h"

#include <new>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace piattaforma {

namespace {
std::string nome_host();
unsigned long numero_processo();
void rimuovi_abbandonati(const fs::path& finale, const fs::path& vecchio, OraFile riferimento);
}  // namespace

std::string testo_errore(const std::error_code& ec) {
  return ec.message() + " (os error " + std::to_string(ec.value()) + ")";
}

#ifdef _WIN32

std::wstring testo_largo(std::string_view utf8) {
  if (utf8.empty()) return {};
  // The first call has no output buffer and only returns the length in UTF-16 units; the second
  // fills a string of that size. The length is passed explicitly because a string_view need not
  // end in a null. Empty text has to return earlier, since the API treats a length of zero as an
  // error.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
  return w;
}

std::string testo_da_largo(std::wstring_view w) {
  if (w.empty()) return {};
  const int n = static_cast<int>(w.size());
  const int len = WideCharToMultiByte(CP_UTF8, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), n, s.data(), len, nullptr, nullptr);
  return s;
}

namespace {

// Call it straight after the failed call: another API call in between, CloseHandle included, may
// change the last error.
std::string errore_ultimo() { return testo_errore_os(static_cast<int>(GetLastError())); }

}  // namespace

std::string testo_errore_os(int codice) {
  wchar_t* buf = nullptr;
  // The system allocates the text and stores its address in buf, hence the cast of a pointer to a
  // pointer and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 as they are,
  // because no arguments are passed for them.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(codice), 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string msg = buf ? testo_da_largo(std::wstring_view(buf, n)) : std::string();
  if (buf) LocalFree(buf);
  // System messages usually end in a line break, which would separate the text from the number
  // added below.
  while (!msg.empty() && (msg.back() == '\r' || msg.back() == '\n' || msg.back() == ' ')) {
    msg.pop_back();
  }
  if (msg.empty()) msg = "Unknown error " + std::to_string(codice);
  return msg + " (os error " + std::to_string(codice) + ")";
}

fs::path percorso_da_testo(std::string_view utf8) {
  // char8_t makes the constructor read the bytes as UTF-8; the encoding assumed for plain char
  // depends on the system.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

fs::path percorso_locale(std::string_view testo) { return percorso_da_testo(testo); }

std::string percorso_per_c(const fs::path& p) { return testo_da_percorso(p); }

std::string testo_da_percorso(const fs::path& p) {
  // Lone surrogates become U+FFFD in the conversion.
  return testo_da_largo(p.native());
}

namespace {

OraFile ora_da_filetime(const FILETIME& ft) {
  using namespace std::chrono;
  // 100 ns ticks since 1601.
  const std::int64_t t =
      static_cast<std::int64_t>((std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime);
  // Subtracts the ticks between 1601 and 1970, so a file time equal to the constant becomes the
  // Unix epoch and one tick more becomes 100 ns after it.
  const std::int64_t dal_1970 = t - 116444736000000000LL;
  return file_clock::from_sys(sys_time<nanoseconds>(nanoseconds(dal_1970 * 100)));
}

bool identita_da_handle(HANDLE h, IdentitaFile& id) {
  BY_HANDLE_FILE_INFORMATION i{};
  if (!GetFileInformationByHandle(h, &i)) return false;
  id.dispositivo = i.dwVolumeSerialNumber;
  // The high half is widened before the shift, which would otherwise lose it in 32 bits: high 1
  // and low 5 give 4294967301.
  id.indice = (std::uint64_t{i.nFileIndexHigh} << 32) | i.nFileIndexLow;
  id.dimensione = (std::uint64_t{i.nFileSizeHigh} << 32) | i.nFileSizeLow;
  id.ora = ora_da_filetime(i.ftLastWriteTime);
  return true;
}

bool non_trovato(DWORD e) { return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND; }

}  // namespace

Sonda sonda_file(const fs::path& p) {
  // Asking only for attributes and sharing every access keeps the probe out of the way of programs
  // that read, write or rename the file. FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be
  // opened, so folders can be probed too.
  HANDLE h = CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (non_trovato(e)) return FileAssente{};
    return ErroreFile{testo_errore_os(static_cast<int>(e))};
  }
  IdentitaFile identita;
  // The error text is built before CloseHandle, while the last error still belongs to the failed
  // query.
  Sonda s = identita_da_handle(h, identita) ? Sonda(identita) : Sonda(ErroreFile{errore_ultimo()});
  CloseHandle(h);
  return s;
}

Lettura leggi_file(const fs::path& p, std::uint64_t massimo) {
  HANDLE h = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD e = GetLastError();
    if (non_trovato(e)) return FileAssente{};
    return ErroreFile{testo_errore_os(static_cast<int>(e))};
  }
  std::string errore;
  LARGE_INTEGER size{};
  // Pipes and consoles are refused before the size is asked, since they have no meaningful one.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    errore = NON_FILE_REGOLARE;
  } else if (!GetFileSizeEx(h, &size)) {
    errore = errore_ultimo();
  } else if (static_cast<std::uint64_t>(size.QuadPart) > massimo) {
    errore = testo_errore_os(ERROR_FILE_TOO_LARGE);
  }
  if (!errore.empty()) {
    CloseHandle(h);
    return ErroreFile{std::move(errore)};
  }
  FileLetto l;
  bool letto = false;
  try {
    // The whole file in one read; one byte more shows the end (or a file still growing).
    l.contenuto.resize(static_cast<std::size_t>(size.QuadPart) + 1);
    std::size_t letti = 0;
    // A file of 100 bytes gets a buffer of 101: the first read gives 100, the second 0, and the
    // buffer shrinks to 100. If the file has grown to 101, the buffer is full and doubles to 202
    // before the next read. There must be free space at each read, because asking for zero bytes
    // would look like the end of the file.
    for (;;) {
      const std::size_t spazio = l.contenuto.size() - letti;
      DWORD n = 0;
      // ReadFile takes a 32-bit count, so a request is cut at 1 GiB; n tells how much arrived and
      // the loop asks for the rest.
      if (!ReadFile(h, l.contenuto.data() + letti,
                    static_cast<DWORD>(spazio > (1u << 30) ? (1u << 30) : spazio), &n, nullptr)) {
        errore = errore_ultimo();
        break;
      }
      if (n == 0) {
        l.contenuto.resize(letti);
        letto = true;
        break;
      }
      letti += n;
      // The size was tested before reading, but the file can grow meanwhile, so the limit is
      // applied again to the bytes received. Exactly `massimo` bytes are still accepted.
      if (letti > massimo) {
        errore = testo_errore_os(ERROR_FILE_TOO_LARGE);
        break;
      }
      if (letti == l.contenuto.size()) l.contenuto.resize(l.contenuto.size() * 2);
    }
  } catch (const std::bad_alloc&) {
    // Caught here so that the handle is still closed below and the caller gets an error text
    // instead of an exception.
    errore = testo_errore_os(ERROR_NOT_ENOUGH_MEMORY);
  }
  // Queried after the last read and before closing, so it describes the file that was read even if
  // its name now leads to another. If the query fails, the content is still returned and the
  // identity keeps its default values.
  if (letto) (void)identita_da_handle(h, l.identita);
  CloseHandle(h);
  if (!letto) return ErroreFile{std::move(errore)};
  return l;
}

Esito copia_sostituendo(const fs::path& da, const fs::path& a) {
  // The last argument means "fail if the target exists", so FALSE allows overwriting.
  if (!CopyFileW(da.c_str(), a.c_str(), FALSE)) return Esito::errore(errore_ultimo());
  return {};
}

Esito rinomina_sostituendo(const fs::path& da, const fs::path& a) {
  // A reader that opened the target without FILE_SHARE_DELETE (a virus scanner, a backup
  // tool, a colleague's program on the share) blocks the rename while it holds the file,
  // usually for a moment: try again with growing pauses for about two seconds.
  const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // The pauses are 10, 20, 40, 80, 160 and then 250 ms, as 320 is cut. The deadline is tested only
  // after a failed attempt, so there is at least one attempt and the last pause may run slightly
  // past it.
  DWORD pausa = 10;
  for (;;) {
    if (MoveFileExW(da.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD e = GetLastError();
    if ((e != ERROR_SHARING_VIOLATION && e != ERROR_ACCESS_DENIED) ||
        std::chrono::steady_clock::now() >= fine) {
      return Esito::errore(testo_errore_os(static_cast<int>(e)));
    }
    Sleep(pausa);
    pausa = pausa * 2 > 250 ? 250 : pausa * 2;
  }
}

Esito rimuovi_file(const fs::path& p) {
  if (!DeleteFileW(p.c_str())) return Esito::errore(errore_ultimo());
  return {};
}

Esito rendi_eseguibile(const fs::path&) { return {}; }

fs::path destinazione_finale(const fs::path& p) {
  // Ordinary files skip the open below, and a path whose attributes cannot be read comes back
  // unchanged, which lets a new file be created there.
  const DWORD a = GetFileAttributesW(p.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return p;
  // Opening follows the links; the handle then names the final file.
  HANDLE h = CreateFileW(p.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return p;
  std::wstring buf(1024, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), 0);
  // On success n is the length without the final null; when the buffer is too small it is the size
  // needed with it. So n >= buf.size() means "too small", and one retry with the larger buffer
  // follows. If that fails as well, the original path is returned.
  if (n >= buf.size()) {
    buf.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), 0);
  }
  CloseHandle(h);
  if (n == 0 || n >= buf.size()) return p;
  buf.resize(n);
  return fs::path(buf);
}

namespace {

std::string nome_host() {
  wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // Goes in as the buffer's size with the final null and comes out as the length without it.
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(buf, &n)) return {};
  return testo_da_largo(std::wstring_view(buf, n));
}

unsigned long numero_processo() { return GetCurrentProcessId(); }

}  // namespace

Esito scrivi_atomico(const fs::path& destinazione, std::string_view contenuto,
                      IdentitaFile* scritto, const fs::path& vecchio_temporaneo) {
  // All later steps use the resolved target: renaming over the link would replace the link itself.
  // It also puts the temporary file in the target's own folder, so the rename does not have to
  // cross volumes.
  const fs::path finale = destinazione_finale(destinazione);
  const Sonda prima = sonda_file(finale);
  // A target that cannot be probed is never replaced.
  if (const auto* e = std::get_if<ErroreFile>(&prima)) return Esito::errore(e->testo);
  // The new version keeps the attributes of the one it replaces that a rename drops.
  DWORD attributi = FILE_ATTRIBUTE_NORMAL;
  if (std::holds_alternative<IdentitaFile>(prima)) {
    const DWORD a = GetFileAttributesW(finale.c_str());
    const DWORD tenuti = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                         FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it gives way as soon as one of the kept
    // attributes is set.
    if (a != INVALID_FILE_ATTRIBUTES && (a & tenuti)) attributi = a & tenuti;
  }
  const fs::path temporaneo = nome_temporaneo(finale);
  // CREATE_NEW fails if the name is taken, so two writers cannot fill the same temporary file, and
  // share mode 0 keeps other programs out while it is incomplete.
  HANDLE h = CreateFileW(temporaneo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributi,
                         nullptr);
  // Returns without deleting: nothing was created here, and a file of that name would belong to
  // someone else.
  if (h == INVALID_HANDLE_VALUE) return Esito::errore(errore_ultimo());

  Esito err;
  const char* p = contenuto.data();
  std::size_t resto = contenuto.size();
  while (resto > 0 && err.riuscito()) {
    const DWORD pezzo = static_cast<DWORD>(resto > (1u << 30) ? (1u << 30) : resto);
    DWORD scritti = 0;
    if (!WriteFile(h, p, pezzo, &scritti, nullptr)) {
      err = Esito::errore(errore_ultimo());
    } else {
      p += scritti;
      resto -= scritti;
    }
  }
  // The flush has to precede the rename; otherwise a power failure could leave the target's name
  // on a file whose data never reached the disk.
  if (err.riuscito() && !FlushFileBuffers(h)) err = Esito::errore(errore_ultimo());
  IdentitaFile id;
  if (err.riuscito() && !identita_da_handle(h, id)) err = Esito::errore(errore_ultimo());
  // Closing has to precede the rename, because this handle shares nothing and would block it.
  if (!CloseHandle(h) && err.riuscito()) err = Esito::errore(errore_ultimo());
  if (err.riuscito()) err = rinomina_sostituendo(temporaneo, finale);
  if (err.fallito()) {
    DeleteFileW(temporaneo.c_str());
    return err;
  }
  // Set only once the rename has succeeded; after a failure the caller's value is unchanged.
  if (scritto) *scritto = id;
  rimuovi_abbandonati(finale, vecchio_temporaneo, id.ora);
  return {};
}

#else  // POSIX

namespace {

// Room for a large file, asking for huge pages where the system has them: filling the
// buffer then takes a few page faults instead of one per 4 KiB, a large part of a load.
void riserva_per_file(std::string& s, std::size_t n) {
  s.reserve(n);
#ifdef MADV_HUGEPAGE
  // Huge pages of 2 MiB. From 4 MiB up, a buffer contains at least one whole aligned block
  // wherever it starts; smaller ones are skipped.
  constexpr std::uintptr_t grande = std::uintptr_t{2} << 20;
  if (n < 2 * grande) return;
  const auto da = reinterpret_cast<std::uintptr_t>(s.data());
  // Rounds the start up and the end down, so the advice stays inside the buffer: 5 MiB starting at
  // address 3 MiB gives the range from 4 to 8 MiB. The result is ignored because the advice
  // affects only speed.
  const std::uintptr_t inizio = (da + grande - 1) & ~(grande - 1);
  const std::uintptr_t fine = (da + n) & ~(grande - 1);
  if (fine > inizio) (void)::madvise(reinterpret_cast<void*>(inizio), fine - inizio, MADV_HUGEPAGE);
#endif
}

}  // namespace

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

std::string testo_da_percorso(const fs::path& p) { return testo::utf8_sostituito(p.native()); }

std::string percorso_per_c(const fs::path& p) { return p.native(); }

namespace {

OraFile ora_da_timespec(const timespec& t) {
  using namespace std::chrono;
  return file_clock::from_sys(sys_time<nanoseconds>(seconds(t.tv_sec) + nanoseconds(t.tv_nsec)));
}

IdentitaFile identita_da_stat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size), ora_da_timespec(st.st_mtim)};
}

}  // namespace

Sonda sonda_file(const fs::path& p) {
  struct stat st{};
  // stat follows links, so a link whose target is missing counts as absent. A path that runs
  // through a plain file (ENOTDIR) is an error, not an absence.
  if (::stat(p.c_str(), &st) != 0) {
    if (errno == ENOENT) return FileAssente{};
    return ErroreFile{testo_errore_os(errno)};
  }
  return identita_da_stat(st);
}

Lettura leggi_file(const fs::path& p, std::uint64_t massimo) {
  // Non-blocking, so that opening a FIFO does not wait for a writer.
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return FileAssente{};
    return ErroreFile{testo_errore_os(errno)};
  }
  std::string errore;
  struct stat st{};
  // Asks the open descriptor, not the path, so kind and size belong to the file about to be read
  // even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    errore = testo_errore_os(errno);
  } else if (S_ISDIR(st.st_mode)) {
    // Opening a folder read-only succeeds on POSIX systems, so the refusal has to come from here.
    errore = testo_errore_os(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    errore = NON_FILE_REGOLARE;
  } else if (static_cast<std::uint64_t>(st.st_size) > massimo) {
    errore = testo_errore_os(EFBIG);
  }
  if (!errore.empty()) {
    ::close(fd);
    return ErroreFile{std::move(errore)};
  }
  FileLetto l;
  bool letto = false;
  try {
    // The whole file in one read; one byte more shows the end (or a file still growing).
    std::size_t atteso = static_cast<std::size_t>(st.st_size);
    // Must come before resize, which writes to the memory: the advice helps only for pages not yet
    // touched.
    riserva_per_file(l.contenuto, atteso + 1);
    l.contenuto.resize(atteso + 1);
    std::size_t letti = 0;
    for (;;) {
      const ssize_t n = ::read(fd, l.contenuto.data() + letti, l.contenuto.size() - letti);
      if (n < 0) {
        // A signal interrupted the call before any data arrived, so the same read is simply
        // repeated.
        if (errno == EINTR) continue;
        errore = testo_errore_os(errno);
        break;
      }
      if (n == 0) {
        l.contenuto.resize(letti);
        letto = true;
        break;
      }
      letti += static_cast<std::size_t>(n);
      if (letti > massimo) {
        errore = testo_errore_os(EFBIG);
        break;
      }
      // This also serves files that report size 0 yet have content, as many under /proc do: the
      // buffer starts at 1 byte and grows to 2, 4, 8 until a read returns 0.
      if (letti == l.contenuto.size()) l.contenuto.resize(l.contenuto.size() * 2);
    }
  } catch (const std::bad_alloc&) {
    errore = testo_errore_os(ENOMEM);
  }
  if (letto && ::fstat(fd, &st) == 0) l.identita = identita_da_stat(st);
  ::close(fd);
  if (!letto) return ErroreFile{std::move(errore)};
  return l;
}

Esito copia_sostituendo(const fs::path& da, const fs::path& a) {
  std::error_code ec;
  fs::copy_file(da, a, fs::copy_options::overwrite_existing, ec);
  if (ec) return Esito::errore(testo_errore(ec));
  return {};
}

Esito rinomina_sostituendo(const fs::path& da, const fs::path& a) {
  // rename() replaces an existing target in one step even while others have it open, so the
  // retries of the Windows half are not needed.
  if (::rename(da.c_str(), a.c_str()) != 0) return Esito::errore(testo_errore_os(errno));
  return {};
}

Esito rimuovi_file(const fs::path& p) {
  if (::unlink(p.c_str()) != 0) return Esito::errore(testo_errore_os(errno));
  return {};
}

Esito rendi_eseguibile(const fs::path& p) {
  std::error_code ec;
  fs::permissions(p, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  if (ec) return Esito::errore(testo_errore(ec));
  return {};
}

fs::path destinazione_finale(const fs::path& p) {
  fs::path q = p;
  // As many links as the system itself follows; a longer chain is left to fail on open.
  for (int i = 0; i < 40; ++i) {
    char buf[4096];
    const ssize_t n = ::readlink(q.c_str(), buf, sizeof buf);
    // readlink fails on whatever is not a link, and on a missing name, which is how the walk
    // normally ends. A result that fills the buffer may have been cut, so it is not followed.
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buf) return q;
    const fs::path t(std::string(buf, static_cast<std::size_t>(n)));
    // A relative target counts from the link's own folder: /a/link pointing to ../b/f gives
    // /a/../b/f.
    q = t.is_absolute() ? t : q.parent_path() / t;
  }
  return q;
}

namespace {

std::string nome_host() {
  char buf[256] = {};
  // The last byte of the zeroed buffer is left out of the call, so a name that was cut still ends
  // in a null.
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

unsigned long numero_processo() { return static_cast<unsigned long>(::getpid()); }

}  // namespace

Esito scrivi_atomico(const fs::path& destinazione, std::string_view contenuto,
                      IdentitaFile* scritto, const fs::path& vecchio_temporaneo) {
  const fs::path finale = destinazione_finale(destinazione);
  // A link loop or a target that cannot be probed is never replaced.
  struct stat vecchio{};
  const bool esiste = ::stat(finale.c_str(), &vecchio) == 0;
  if (!esiste && errno != ENOENT) return Esito::errore(testo_errore_os(errno));
  // A link chain whose end is missing is written through, as the system would.
  const fs::path temporaneo = nome_temporaneo(finale);
  // O_EXCL refuses an existing name. The umask reduces 0666 (022 gives 0644), which is what a new
  // target keeps; for an existing one fchmod then sets the old mode, which the umask does not
  // touch.
  const int fd = ::open(temporaneo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Esito::errore(testo_errore_os(errno));
  // The new version keeps the permissions of the one it replaces.
  if (esiste) (void)::fchmod(fd, vecchio.st_mode & 07777);

  Esito err;
  const char* p = contenuto.data();
  std::size_t resto = contenuto.size();
  // write may take fewer bytes than asked: if it takes 4096 of 10000, p moves forward and 5904
  // remain. Empty content skips the loop and publishes an empty file.
  while (resto > 0) {
    const ssize_t n = ::write(fd, p, resto);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = Esito::errore(testo_errore_os(errno));
      break;
    }
    p += n;
    resto -= static_cast<std::size_t>(n);
  }
  if (err.riuscito() && ::fsync(fd) != 0) err = Esito::errore(testo_errore_os(errno));
  struct stat st{};
  if (err.riuscito() && ::fstat(fd, &st) != 0) err = Esito::errore(testo_errore_os(errno));
  // close stands first in the condition so that it runs after an earlier failure too; err keeps
  // the first error, which is the one reported.
  if (::close(fd) != 0 && err.riuscito()) err = Esito::errore(testo_errore_os(errno));
  if (err.riuscito()) err = rinomina_sostituendo(temporaneo, finale);
  if (err.fallito()) {
    ::unlink(temporaneo.c_str());
    return err;
  }
  const IdentitaFile id = identita_da_stat(st);
  if (scritto) *scritto = id;
  rimuovi_abbandonati(finale, vecchio_temporaneo, id.ora);
  return {};
}

#endif

fs::path nome_temporaneo(const fs::path& destinazione) {
  // Only letters, digits and '-' of the host name, so that the name stays a plain file name
  // everywhere and the parts can be told apart again.
  std::string host;
  for (const char c : nome_host()) {
    const bool semplice = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Dots become '-' too, since dots separate the parts: "PC_1.lan" gives "PC-1-lan". The test is
    // made per byte, so a letter of two UTF-8 bytes gives "--".
    host += semplice ? c : '-';
    if (host.size() == 40) break;
  }
  if (host.empty()) host = "host";
  // Threads of one process share host and process number, so only the random part tells their
  // names apart. Each thread seeds its own generator once, joining two 32-bit draws into 64 bits.
  static thread_local std::mt19937_64 caso([] {
    std::random_device rd;
    return (std::uint64_t{rd()} << 32) ^ rd();
  }());
  const std::uint64_t r = caso();
  static constexpr char HEX[] = "0123456789abcdef";
  std::string parte(16, '0');
  // Takes four bits at a time from the top: i = 0 shifts by 60, i = 15 by 0. Leading zeros stay,
  // so 0xab ends in "00ab" and the part has the 16 digits that temporaneo_di counts on.
  for (int i = 0; i < 16; ++i) parte[static_cast<std::size_t>(i)] = HEX[(r >> (60 - 4 * i)) & 15];
  fs::path t = destinazione;
  t += "." + host + "." + std::to_string(numero_processo()) + "." + parte + ".tmp";
  return t;
}

bool temporaneo_di(const fs::path& nome, const fs::path& destinazione) {
  const std::string n = testo_da_percorso(nome.filename());
  // The added dot keeps the temporary files of "lavori.json2" from matching "lavori.json".
  const std::string d = testo_da_percorso(destinazione.filename()) + ".";
  constexpr std::string_view fine = ".tmp";
  // The length test comes first so that the prefix and the ".tmp" ending cannot overlap in a short
  // name.
  if (n.size() < d.size() + fine.size() || n.compare(0, d.size(), d) != 0 ||
      n.compare(n.size() - fine.size(), fine.size(), fine) != 0) {
    return false;
  }
  // host "." process "." 16 hexadecimal digits
  const std::string_view m(n.data() + d.size(), n.size() - d.size() - fine.size());
  // The shortest middle part has 20 characters, such as "a.7.0123456789abcdef"; the substr and
  // back() calls below rely on this minimum.
  if (m.size() < 16 + 1 + 1 + 1 + 1) return false;
  const std::string_view parte = m.substr(m.size() - 16);
  for (const char c : parte) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  // Taken apart from the right: "pc-studio.4242." loses its last dot, then the last remaining dot
  // separates "pc-studio" from "4242". An empty host or an empty number is refused.
  std::string_view resto = m.substr(0, m.size() - 16);
  if (resto.back() != '.') return false;
  resto.remove_suffix(1);
  const std::size_t punto = resto.rfind('.');
  if (punto == std::string_view::npos || punto == 0 || punto + 1 == resto.size()) return false;
  for (const char c : resto.substr(punto + 1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

namespace {

bool abbandonato(const fs::path& p, OraFile riferimento) {
  const Sonda s = sonda_file(p);
  const auto* identita = std::get_if<IdentitaFile>(&s);
  // A file stamped 10:00 is abandoned once the new one is stamped later than 10:10; at exactly
  // 10:10 it stays. One that is missing or cannot be probed does not count as abandoned.
  return identita && identita->ora + TEMPORANEO_ABBANDONATO < riferimento;
}

// Leftovers of writers that died mid-save; a failure here never fails the save.
void rimuovi_abbandonati(const fs::path& finale, const fs::path& vecchio, OraFile riferimento) {
  std::error_code ec;
  fs::path cartella = finale.parent_path();
  // A bare file name has an empty parent path, which cannot be listed; "." is the same folder.
  if (cartella.empty()) cartella = ".";
  // The error_code forms do not throw on a system error: a folder that cannot be listed, or an
  // error midway, just ends the sweep.
  for (fs::directory_iterator it(cartella, ec), fine; !ec && it != fine; it.increment(ec)) {
    const fs::path& p = it->path();
    // The name is tested first, so unrelated files in the folder are not probed.
    if (temporaneo_di(p, finale) && abbandonato(p, riferimento)) (void)rimuovi_file(p);
  }
  if (!vecchio.empty() && abbandonato(vecchio, riferimento)) (void)rimuovi_file(vecchio);
}

}  // namespace

std::optional<OraFile> ora_modifica(const fs::path& p) {
#ifdef _WIN32
  // The C++ library of mingw-w64 reads file times through _wstat, in whole seconds: a
  // colleague's save within the same second would go unnoticed.
  const Sonda s = sonda_file(p);
  if (const auto* identita = std::get_if<IdentitaFile>(&s)) return identita->ora;
  return std::nullopt;
#else
  std::error_code ec;
  const auto t = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  return t;
#endif
}

Esito crea_cartelle(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
  // Success is judged by ec alone, because create_directories also returns false when the folder
  // already exists.
  if (ec) return Esito::errore(testo_errore(ec));
  return {};
}

}  // namespace piattaforma
