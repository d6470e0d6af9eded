#pragma once
// Job preview pictures: the cache keyed by path, the loader threads that find, decode and
// shrink a picture, and the hand-over of finished pictures to the UI thread as textures.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "immagini/immagine.h"
#include "model/archivio.h"
#include "piattaforma/canale.h"
#include "piattaforma/servizi_ui.h"

namespace anteprime {

// Side of the square every preview is fitted into (small pictures are enlarged).
inline constexpr int LATO_ANTEPRIMA = 360;

struct StatoAnteprima {
  struct Caricamento {};
  struct Pronta {
    piattaforma::TexturePtr texture;  // dropping the last handle frees it
  };
  struct Fallita {};
  using Variante = std::variant<Caricamento, Pronta, Fallita>;

  Variante v;

  template <typename T>
  bool e() const {
    return std::holds_alternative<T>(v);
  }
  template <typename T>
  const T* se() const {
    return std::get_if<T>(&v);
  }
};

// The message of a loader: the path exactly as requested, and the picture when one was
// found and decoded.
struct RisultatoAnteprima {
  std::string percorso;
  std::optional<immagini::Immagine> immagine;
};
using CanaleAnteprime = piattaforma::Canale<RisultatoAnteprima>;

// Runs a loader body on a thread of its own; false when no thread could be started.
using AvviaLoader = std::function<bool(std::function<void()>)>;
bool avvia_thread_staccato(std::function<void()> corpo);

// The key under which a path is kept: "/" and "\" both separate, empty and "." components
// do not count, all else is kept as written (case included). A leading single separator
// (a root) and a leading double one (a network share) stay distinct from each other and
// from a relative path.
std::string chiave_percorso(std::string_view percorso);

// Owned by the UI thread; nothing in it is locked.
class CacheAnteprime {
 public:
  CacheAnteprime();
  // Loaders started through `avvia` in place of detached threads (tests).
  explicit CacheAnteprime(AvviaLoader avvia);

  // The entry of a path, if there is one.
  const StatoAnteprima* cerca(std::string_view percorso) const;
  std::size_t size() const { return voci_.size(); }
  // "⟳ Ricarica": drops every entry and frees every texture; loaders still running deliver
  // their results later all the same.
  void svuota() { voci_.clear(); }

 private:
  friend StatoAnteprima richiedi_anteprima(CacheAnteprime&, const std::string&, const piattaforma::Ridisegno&);
  friend void dimentica_anteprima(CacheAnteprime&, std::string_view);
  friend void ricevi_anteprime(CacheAnteprime&, piattaforma::ServiziUi&);

  std::unordered_map<std::string, StatoAnteprima> voci_;
  CanaleAnteprime::Mittente mittente_;
  CanaleAnteprime::Ricevitore ricevitore_;
  AvviaLoader avvia_;
};

// Where a job's preview comes from: its `immagine` (as it stands when absolute, else inside
// the job folder), or the job folder itself, searched for "anteprima.*"; nothing when both
// are blank.
std::optional<std::string> sorgente_anteprima(std::string_view archivio_base, const model::Lavoro& lavoro);

// The state of a path's preview. A path seen for the first time is recorded as loading
// and gets one loader; a failed one is not retried until it is forgotten.
StatoAnteprima richiedi_anteprima(CacheAnteprime& cache, const std::string& percorso,
                                  const piattaforma::Ridisegno& ridisegno);
// Removes a path's entry (freeing its texture), so that the next request loads it again.
void dimentica_anteprima(CacheAnteprime& cache, std::string_view percorso);
// Forgets the preview of a job's source, if it has one: after a new picture was chosen and
// when the job is saved, so that it is loaded afresh.
void dimentica_anteprima_di(CacheAnteprime& cache, std::string_view archivio_base, const model::Lavoro& lavoro);
// The body of one loader thread: one path, one message, one repaint request.
void lavoratore_anteprime(std::string percorso, CanaleAnteprime::Mittente mittente,
                          piattaforma::Ridisegno ridisegno);
// Every frame on the UI thread: turns the waiting results into textures named
// "anteprima:{path}" (or failed entries), replacing whatever the path had.
void ricevi_anteprime(CacheAnteprime& cache, piattaforma::ServiziUi& servizi);

// What a loader does without its channel: the picture file for a path (a folder is searched
// for "anteprima" with a picture extension), decoded, upright and fitted; nothing on any
// failure.
std::optional<immagini::Immagine> carica_anteprima(const std::string& percorso);

// Whether a directory entry name is a preview name: stem "anteprima" (ASCII case
// ignored) and extension jpg, jpeg, png, webp, bmp or gif (any case).
bool nome_anteprima(std::string_view nome);

}  // namespace anteprime
