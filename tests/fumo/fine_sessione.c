/* Tells the program's window, as Windows does at logoff, that the session ends:
 * WM_QUERYENDSESSION, then WM_ENDSESSION with wParam TRUE. The window is the top-level
 * window whose title begins with the first argument. Exit status 0 when it was found and
 * agreed to end the session. */
#include <windows.h>
#include <wchar.h>

static const wchar_t* g_inizio;
static HWND g_trovata;

static BOOL CALLBACK guarda(HWND h, LPARAM l) {
  (void)l;
  wchar_t t[256];
  if (GetWindowTextW(h, t, 256) > 0 && wcsncmp(t, g_inizio, wcslen(g_inizio)) == 0) {
    g_trovata = h;
    return FALSE;
  }
  return TRUE;
}

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  g_inizio = argv[1];
  for (int i = 0; i < 100 && !g_trovata; ++i) {
    EnumWindows(guarda, 0);
    if (!g_trovata) Sleep(100);
  }
  if (!g_trovata) return 3;
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(g_trovata, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &r)) return 4;
  if (!r) return 5;
  if (!SendMessageTimeoutW(g_trovata, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &r)) return 6;
  return 0;
}
