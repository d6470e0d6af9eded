// Test helper, a program that the program under test starts: writes what it was started
// with to "<its own path>.avviato", then stays while "<its own path>.resta" exists (30 s
// at most), so that a test can act on a running executable.
//   line 1: the number of arguments after the program's own
//   then:   each of those arguments, one a line
//   Windows, last: "riga: " and the command line as the system passed it
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
std::string utf8(const wchar_t* w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  if (!s.empty()) s.pop_back();
  return s;
}

fs::path se_stesso() {
  wchar_t buf[32768];
  const DWORD n = GetModuleFileNameW(nullptr, buf, 32768);
  return fs::path(std::wstring(buf, n));
}
#else
fs::path se_stesso() { return fs::read_symlink("/proc/self/exe"); }
#endif

template <typename Carattere>
int registra(int argc, Carattere** argv) {
  // Taken before anything else: a test may rename the file while it runs.
  const fs::path io = se_stesso();
  fs::path avviato = io, resta = io, provvisorio = io;
  avviato += ".avviato";
  resta += ".resta";
  provvisorio += ".avviato.tmp";
  {
    std::ofstream f(provvisorio, std::ios::binary | std::ios::trunc);
    f << (argc - 1) << '\n';
#ifdef _WIN32
    for (int i = 1; i < argc; ++i) f << utf8(argv[i]) << '\n';
    f << "riga: " << utf8(GetCommandLineW()) << '\n';
#else
    for (int i = 1; i < argc; ++i) f << argv[i] << '\n';
#endif
  }
  // Whole or not at all for the test that waits for it.
  std::error_code ec;
  fs::rename(provvisorio, avviato, ec);
  const auto fine = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (fs::exists(resta, ec) && std::chrono::steady_clock::now() < fine)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return registra(argc, argv); }
#else
int main(int argc, char** argv) { return registra(argc, argv); }
#endif
