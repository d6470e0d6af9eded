// Native file dialogs: modal, blocking the UI thread until closed.
#include "piattaforma/finestra/finestra.h"
#include "piattaforma/finestra/chiusura.h"

#ifdef _WIN32

#include <windows.h>

#include "piattaforma/file.h"
#include <shobjidl.h>

#include <string>
#include <vector>

namespace piattaforma::finestra {
namespace {


HWND g_proprietario = nullptr;

// The main window owns the dialog: it stays above it and is centred on it.
HWND proprietario() { return g_proprietario ? g_proprietario : GetActiveWindow(); }

struct Com {
  bool ok;
  Com() : ok(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~Com() {
    if (ok) CoUninitialize();
  }
};

void cartella_iniziale(IFileDialog* d, const std::optional<std::string>& inizio) {
  if (!inizio || inizio->empty()) return;
  IShellItem* item = nullptr;
  if (SUCCEEDED(SHCreateItemFromParsingName(testo_largo(*inizio).c_str(), nullptr, IID_PPV_ARGS(&item)))) {
    d->SetFolder(item);
    item->Release();
  }
}

struct Filtri {
  std::vector<std::wstring> nomi, schemi;
  std::vector<COMDLG_FILTERSPEC> spec;
  explicit Filtri(const std::vector<FiltroFile>& filtri) {
    for (const FiltroFile& f : filtri) {
      std::wstring s;
      for (const std::string& e : f.estensioni) {
        if (!s.empty()) s += L';';
        s += L"*." + testo_largo(e);
      }
      nomi.push_back(testo_largo(f.nome));
      schemi.push_back(s);
    }
    for (std::size_t i = 0; i < nomi.size(); ++i) spec.push_back({nomi[i].c_str(), schemi[i].c_str()});
  }
};

std::optional<std::string> risultato(IFileDialog* d) {
  IShellItem* item = nullptr;
  if (FAILED(d->GetResult(&item))) return std::nullopt;
  PWSTR p = nullptr;
  std::optional<std::string> r;
  if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &p))) {
    r = testo_da_largo(p);
    CoTaskMemFree(p);
  }
  item->Release();
  return r;
}

std::optional<std::string> apri(const std::string& titolo, const std::vector<FiltroFile>& filtri,
                                const std::optional<std::string>& inizio, bool cartelle) {
  Com com;
  IFileOpenDialog* d = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&d))))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS opz = 0;
  d->GetOptions(&opz);
  opz |= FOS_FORCEFILESYSTEM | (cartelle ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST);
  d->SetOptions(opz);
  if (!titolo.empty()) d->SetTitle(testo_largo(titolo).c_str());
  Filtri f(filtri);
  if (!f.spec.empty()) d->SetFileTypes(static_cast<UINT>(f.spec.size()), f.spec.data());
  cartella_iniziale(d, inizio);
  std::optional<std::string> r;
  if (SUCCEEDED(d->Show(proprietario()))) r = risultato(d);
  d->Release();
  return r;
}

}  // namespace

std::optional<std::string> dialogo_cartella(const std::string& titolo, const std::optional<std::string>& inizio) {
  return apri(titolo, {}, inizio, true);
}

std::optional<std::string> dialogo_apri_file(const std::string& titolo, const std::vector<FiltroFile>& filtri,
                                             const std::optional<std::string>& inizio) {
  return apri(titolo, filtri, inizio, false);
}

std::optional<std::string> dialogo_salva_file(const FiltroFile& filtro, const std::string& nome_proposto) {
  Com com;
  IFileSaveDialog* d = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&d))))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS opz = 0;
  d->GetOptions(&opz);
  d->SetOptions(opz | FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT);
  Filtri f({filtro});
  d->SetFileTypes(static_cast<UINT>(f.spec.size()), f.spec.data());
  if (!filtro.estensioni.empty()) d->SetDefaultExtension(testo_largo(filtro.estensioni.front()).c_str());
  d->SetFileName(testo_largo(nome_proposto).c_str());
  std::optional<std::string> r;
  if (SUCCEEDED(d->Show(proprietario()))) r = risultato(d);
  d->Release();
  return r;
}

// Windows groups a program's windows by its executable.
void imposta_nome_programma(const std::string&) {}

void dialoghi_sopra(std::uintptr_t finestra_nativa) { g_proprietario = reinterpret_cast<HWND>(finestra_nativa); }

}  // namespace piattaforma::finestra

#else  // Linux: GTK 3

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <clocale>

namespace piattaforma::finestra {
namespace {

std::string& nome_programma() {
  static std::string n;
  return n;
}

bool gtk_pronto() {
  static const bool ok = [] {
    // Otherwise GTK switches the process to the user's locale, and numbers would be read
    // and written with a decimal comma.
    gtk_disable_setlocale();
    // GTK's own texts still in the user's language.
    std::setlocale(LC_MESSAGES, "");
    if (gtk_init_check(nullptr, nullptr) == FALSE) return false;
    riprendi_fine_improvvisa();
    if (!nome_programma().empty()) gdk_set_program_class(nome_programma().c_str());
    return true;
  }();
  return ok;
}

// "jpg" → "*.[jJ][pP][gG]": the patterns are case-sensitive.
std::string schema(const std::string& estensione) {
  std::string s = "*.";
  for (char c : estensione) {
    const char lo = g_ascii_tolower(c), up = g_ascii_toupper(c);
    if (lo != up) {
      s += '[';
      s += lo;
      s += up;
      s += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      s += '[';
      s += c;
      s += ']';
    } else {
      s += c;
    }
  }
  return s;
}

void aggiungi_filtro(GtkFileChooser* d, const FiltroFile& f) {
  GtkFileFilter* filtro = gtk_file_filter_new();
  gtk_file_filter_set_name(filtro, f.nome.c_str());
  for (const std::string& e : f.estensioni) gtk_file_filter_add_pattern(filtro, schema(e).c_str());
  gtk_file_chooser_add_filter(d, filtro);
}

std::uintptr_t g_madre = 0;  // the main window's X id

void sopra_la_madre(GtkWidget* dialogo, gpointer) {
  GdkDisplay* display = gdk_display_get_default();
  GdkWindow* propria = gtk_widget_get_window(dialogo);
  if (!g_madre || !propria || !GDK_IS_X11_DISPLAY(display)) return;
  // One foreign window for the process: GDK keeps it for as long as it is a parent.
  static GdkWindow* madre = nullptr;
  static std::uintptr_t id_madre = 0;
  if (!madre || id_madre != g_madre) {
    madre = gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(g_madre));
    id_madre = g_madre;
  }
  if (!madre) return;
  gdk_window_set_transient_for(propria, madre);
  int x = 0, y = 0, w = 0, h = 0;
  gdk_window_get_origin(madre, &x, &y);
  gtk_window_get_size(GTK_WINDOW(dialogo), &w, &h);
  gtk_window_move(GTK_WINDOW(dialogo), x + (gdk_window_get_width(madre) - w) / 2,
                  y + (gdk_window_get_height(madre) - h) / 2);
}

// Without a portal a GtkFileChooserNative shows a GtkWindow of its own, made with it: the
// toplevel that was not there before. It becomes transient for the main window, which is
// no GtkWindow, once it has a window of its own.
GtkFileChooserNative* nuovo_dialogo(const char* titolo, GtkFileChooserAction azione, const char* accetta) {
  GList* prima = gtk_window_list_toplevels();
  GtkFileChooserNative* d = gtk_file_chooser_native_new(titolo, nullptr, azione, accetta, "_Annulla");
  GList* dopo = gtk_window_list_toplevels();
  for (GList* l = dopo; l; l = l->next)
    if (!g_list_find(prima, l->data)) g_signal_connect(l->data, "realize", G_CALLBACK(sopra_la_madre), nullptr);
  g_list_free(dopo);
  g_list_free(prima);
  return d;
}

void smaltisci_eventi() {
  while (gtk_events_pending()) gtk_main_iteration();
}

std::optional<std::string> esegui_dialogo(GtkFileChooserNative* d) {
  std::optional<std::string> r;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(d)) == GTK_RESPONSE_ACCEPT) {
    if (gchar* nome = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
      r = nome;
      g_free(nome);
    }
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(d));
  g_object_unref(d);
  smaltisci_eventi();
  return r;
}

std::optional<std::string> apri(const std::string& titolo, const std::vector<FiltroFile>& filtri,
                                const std::optional<std::string>& inizio, GtkFileChooserAction azione) {
  if (!gtk_pronto()) return std::nullopt;
  GtkFileChooserNative* d = nuovo_dialogo(titolo.c_str(), azione, "_Apri");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(d), TRUE);
  for (const FiltroFile& f : filtri) aggiungi_filtro(GTK_FILE_CHOOSER(d), f);
  if (inizio && !inizio->empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), inizio->c_str());
  return esegui_dialogo(d);
}

}  // namespace

void imposta_nome_programma(const std::string& nome) {
  // The default would be taken from argv[0], and the class GTK derives from it is
  // capitalised: the dialogs would not share the main window's class. The class is set
  // again once GTK is up, which overwrites it with its default.
  nome_programma() = nome;
  g_set_prgname(nome.c_str());
}

void dialoghi_sopra(std::uintptr_t finestra_nativa) { g_madre = finestra_nativa; }

std::optional<std::string> dialogo_cartella(const std::string& titolo, const std::optional<std::string>& inizio) {
  return apri(titolo, {}, inizio, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER);
}

std::optional<std::string> dialogo_apri_file(const std::string& titolo, const std::vector<FiltroFile>& filtri,
                                             const std::optional<std::string>& inizio) {
  return apri(titolo, filtri, inizio, GTK_FILE_CHOOSER_ACTION_OPEN);
}

std::optional<std::string> dialogo_salva_file(const FiltroFile& filtro, const std::string& nome_proposto) {
  if (!gtk_pronto()) return std::nullopt;
  GtkFileChooserNative* d = nuovo_dialogo("", GTK_FILE_CHOOSER_ACTION_SAVE, "_Salva");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(d), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
  aggiungi_filtro(GTK_FILE_CHOOSER(d), filtro);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), nome_proposto.c_str());
  return esegui_dialogo(d);
}

}  // namespace piattaforma::finestra

#endif
