/*
 * Starts other programs without a shell, finds programs by name and locates the running
 * executable, with one implementation for Windows and one for Linux. Windows needs the arguments
 * quoted into a single command line, while the other branch hands them over as an array. A
 * successful start says nothing of how the child ends: its exit status is not kept.
 */
#include "piattaforma/processi.h"

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace fs = std::filesystem;

namespace piattaforma {

#ifdef _WIN32

namespace {

// Quotes one argument the way CommandLineToArgvW and the C runtime split it again.
// Commas, semicolons and equals signs are quoted too: explorer reads them as separators
// of its switches.
void aggiungi_argomento(std::wstring& riga, const std::wstring& a) {
  if (!riga.empty()) riga += L' ';
  if (!a.empty() && a.find_first_of(L" \t\n\v\",;=") == std::wstring::npos) {
    riga += a;
    return;
  }
  riga += L'"';
  std::size_t barre = 0;
  for (wchar_t c : a) {
    if (c == L'\\') {
      ++barre;
    } else if (c == L'"') {
      // Backslashes before a quote are doubled and one more escapes the quote itself: a\"b, with
      // one backslash, is written as a\\\"b, with three.
      riga.append(barre * 2 + 1, L'\\');
      riga += L'"';
      barre = 0;
    } else {
      riga.append(barre, L'\\');
      riga += c;
      barre = 0;
    }
  }
  riga.append(barre * 2, L'\\');
  riga += L'"';
}

}  // namespace

std::optional<fs::path> percorso_eseguibile() {
  std::wstring buf(512, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::nullopt;
    // A truncated path returns the full buffer size, so only a smaller count is a complete one;
    // otherwise the buffer doubles, 512 to 1024 and on.
    if (n < buf.size()) {
      buf.resize(n);
      return fs::path(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

std::string gestore_file() {
  std::wstring w(MAX_PATH, L'\0');
  UINT n = GetWindowsDirectoryW(w.data(), static_cast<UINT>(w.size()));
  // When the buffer is too small the call gives the size needed, terminator included; the second
  // call then gives the length without it.
  if (n >= w.size()) {
    w.resize(n);
    n = GetWindowsDirectoryW(w.data(), static_cast<UINT>(w.size()));
  }
  if (n == 0 || n >= w.size()) return "C:\\Windows\\explorer.exe";
  w.resize(n);
  return testo_da_percorso(fs::path(w) / L"explorer.exe");
}

Esito avvia_processo(const std::vector<std::string>& argomenti) {
  if (argomenti.empty()) return Esito::errore(testo_errore_os(ERROR_INVALID_PARAMETER));
  std::wstring riga;
  for (const auto& a : argomenti) aggiungi_argomento(riga, testo_largo(a));
  // A program given by its full path is started from there, not searched for.
  const std::wstring programma = testo_largo(argomenti.front());
  const bool assoluto = fs::path(programma).is_absolute();
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets the mutable buffer of riga.
  if (!CreateProcessW(assoluto ? programma.c_str() : nullptr, riga.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &si, &pi)) {
    return Esito::errore(testo_errore_os(static_cast<int>(GetLastError())));
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return {};
}

bool programma_trovato(const std::string& nome) {
  const std::wstring n = testo_largo(nome);
  wchar_t buf[MAX_PATH];
  return SearchPathW(nullptr, n.c_str(), L".exe", MAX_PATH, buf, nullptr) != 0;
}

#else

std::string gestore_file() { return "xdg-open"; }

std::optional<fs::path> percorso_eseguibile() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec || p.empty()) return std::nullopt;
  return p;
}

Esito avvia_processo(const std::vector<std::string>& argomenti) {
  if (argomenti.empty()) return Esito::errore(testo_errore_os(EINVAL));
  std::vector<char*> argv;
  argv.reserve(argomenti.size() + 1);
  // The pointers borrow the strings of argomenti, which outlive the spawn call.
  for (const auto& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) return Esito::errore(testo_errore_os(rc));
  // A detached thread waits for the child, so that it does not stay a zombie and the caller is not
  // blocked; a wait interrupted by a signal is repeated.
  std::thread([pid] {
    int stato = 0;
    while (waitpid(pid, &stato, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

bool programma_trovato(const std::string& nome) {
  if (nome.empty() || nome.find('/') != std::string::npos) return false;
  const char* path = std::getenv("PATH");
  // An unset PATH is searched as posix_spawnp does with glibc: /bin and /usr/bin.
  std::string_view resto = path ? path : "/bin:/usr/bin";
  for (;;) {
    const std::size_t d = resto.find(':');
    std::string_view cartella = resto.substr(0, d);
    // An empty entry means the current directory: /usr/bin::/bin tries /usr/bin, then the current
    // directory, then /bin.
    if (cartella.empty()) cartella = ".";
    const std::string f = std::string(cartella) + "/" + nome;
    struct stat st{};
    if (::stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(f.c_str(), X_OK) == 0) return true;
    if (d == std::string_view::npos) return false;
    resto.remove_prefix(d + 1);
  }
}

#endif

}  // namespace piattaforma
