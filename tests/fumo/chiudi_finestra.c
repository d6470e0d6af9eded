/* Asks the X window with this exact title to close, as a window manager does
 * (WM_DELETE_WINDOW), once it exists; exit status 0 when it was found and asked.
 * With "attendi" it only waits for the window.
 *   chiudi_finestra TITLE SECONDS [attendi] */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Window cerca(Display* d, Window w, const char* titolo, Atom nome_utf8, Atom utf8) {
  Atom tipo;
  int formato;
  unsigned long n, resto;
  unsigned char* v = NULL;
  if (XGetWindowProperty(d, w, nome_utf8, 0, 1024, False, utf8, &tipo, &formato, &n, &resto, &v) == Success && v) {
    const int uguale = strcmp((const char*)v, titolo) == 0;
    XFree(v);
    if (uguale) return w;
  }
  Window radice, padre, *figli = NULL;
  unsigned int k;
  Window trovata = 0;
  if (XQueryTree(d, w, &radice, &padre, &figli, &k)) {
    for (unsigned int i = 0; i < k && !trovata; ++i) trovata = cerca(d, figli[i], titolo, nome_utf8, utf8);
    if (figli) XFree(figli);
  }
  return trovata;
}

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 3;
  const Atom nome_utf8 = XInternAtom(d, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  const time_t fine = time(NULL) + atoi(argv[2]);
  Window w = 0;
  while (!(w = cerca(d, DefaultRootWindow(d), argv[1], nome_utf8, utf8))) {
    if (time(NULL) > fine) return 1;
    usleep(100000);
  }
  if (argc == 4 && strcmp(argv[3], "attendi") == 0) {
    XCloseDisplay(d);
    return 0;
  }
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}
