// Test helper, a second process: holds a file open without FILE_SHARE_DELETE, as a virus
// scanner or a colleague's program on a share does, then lets it go.
//   tieni_aperto FILE MILLISECONDI
// "FILE.aperto" appears once the file is held.
#include <windows.h>

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  HANDLE h = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  const std::wstring segnale = std::wstring(argv[1]) + L".aperto";
  HANDLE s = CreateFileW(segnale.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s != INVALID_HANDLE_VALUE) CloseHandle(s);
  Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
  CloseHandle(h);
  return 0;
}
