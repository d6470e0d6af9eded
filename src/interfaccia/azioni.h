#pragma once
// Deferred actions of the main window: widgets that must change shared state while the
// window is being laid out push one of these; the frame applies them after the panels, in
// the order pushed.
#include <cstdint>

#include "mappa/widget/memoria.h"

namespace interfaccia {

struct AzioneUi {
  enum Tipo : std::uint8_t {
    ApriCartella = 0,
    Modifica = 1,
    ChiediEliminazione = 2,
    SpostaPin = 3,
    PinPosizionato = 4,
    NuovoQui = 5,
    Seleziona = 6,
    ZoomAvanti = 7,
    ZoomIndietro = 8,
    TuttaLaRegione = 9,
  };

  Tipo tipo = ApriCartella;
  bool centra = false;                 // Seleziona only
  std::uint64_t id = 0;                // kinds 0 to 4 and 6
  mappa_widget::Posizione punto{};     // PinPosizionato, NuovoQui

  static AzioneUi apri_cartella(std::uint64_t id) { return {ApriCartella, false, id, {}}; }
  static AzioneUi modifica(std::uint64_t id) { return {Modifica, false, id, {}}; }
  static AzioneUi chiedi_eliminazione(std::uint64_t id) { return {ChiediEliminazione, false, id, {}}; }
  static AzioneUi sposta_pin(std::uint64_t id) { return {SpostaPin, false, id, {}}; }
  static AzioneUi pin_posizionato(std::uint64_t id, mappa_widget::Posizione p) { return {PinPosizionato, false, id, p}; }
  static AzioneUi nuovo_qui(mappa_widget::Posizione p) { return {NuovoQui, false, 0, p}; }
  static AzioneUi seleziona(std::uint64_t id, bool centra) { return {Seleziona, centra, id, {}}; }
  static AzioneUi zoom_avanti() { return {ZoomAvanti, false, 0, {}}; }
  static AzioneUi zoom_indietro() { return {ZoomIndietro, false, 0, {}}; }
  static AzioneUi tutta_la_regione() { return {TuttaLaRegione, false, 0, {}}; }
};

// The map's placement mode. The id means something only with SpostaPin; changing the tag
// alone leaves it as it was.
struct ModoPosizionamento {
  enum Tag : std::uint8_t { Nessuno = 0, NuovoLavoro = 1, SpostaPin = 2 };
  Tag tag = Nessuno;
  std::uint64_t id = 0;

  static ModoPosizionamento sposta_pin(std::uint64_t id) { return {SpostaPin, id}; }
  bool operator==(const ModoPosizionamento&) const = default;
};

}  // namespace interfaccia
