#pragma once
// Sets a file's last-write time exactly. On Windows the C++ library of mingw-w64 sets whole
// seconds only, so there the time goes through SetFileTime at its full 100 ns resolution.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace prova {

inline void imposta_ora(const std::filesystem::path& p, std::filesystem::file_time_type t) {
#ifdef _WIN32
  using namespace std::chrono;
  const auto sys = file_clock::to_sys(t);
  // 100 ns ticks since 1601.
  const std::int64_t tick = duration_cast<nanoseconds>(sys.time_since_epoch()).count() / 100 + 116444736000000000LL;
  const FILETIME ft{static_cast<DWORD>(tick), static_cast<DWORD>(static_cast<std::uint64_t>(tick) >> 32)};
  HANDLE h = CreateFileW(p.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << p;
  const BOOL ok = SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
  ASSERT_TRUE(ok) << p;
#else
  std::filesystem::last_write_time(p, t);
#endif
}

}  // namespace prova
