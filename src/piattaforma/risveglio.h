#pragma once
// What one wake-up of the main loop draws. The toolkit lays a window out from what it held
// in the frame before (an auto-fitting window, popup or tooltip takes its size from the
// last frame's content; a new one is hidden for its first frame; hover follows the last
// frame's rectangles), so one frame after a change can show a window at a provisional size.
// A wake-up therefore runs frames until another frame would lay the windows out the same,
// and only that last one reaches the screen. Key and button transitions that came in
// together are fed one per key a frame, so none is lost; the wake-up drains them.
// The real window and the headless driver of the tests share this.
#include <imgui.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace piattaforma {

// Whether the frame just rendered (after ImGui::Render) is the settled one.
class Assestamento {
 public:
  // True when another frame with the same input would lay the windows out as this one:
  // nothing hidden for a first frame or waiting to fit, the content every window measured
  // is the one it was sized for, and windows, hover, focus and popups are those of the
  // frame before.
  bool assestato();
  // The next frame starts from scratch (a new context, a resized display).
  void dimentica() { impronta_.reset(); }

 private:
  std::optional<std::uint64_t> impronta_;
};

// Key and mouse-button transitions from the window system, in their order. Each frame takes
// them in order and stops before a second transition of a key it already moved, so that a
// press and release within one frame reach the toolkit in two frames.
class CodaInput {
 public:
  void tasto(int indice, bool giu);           // index into io.KeysDown
  void bottone_mouse(int indice, bool giu);   // index into io.MouseDown
  // Before the toolkit's NewFrame: applies this frame's share to io (KeysDown, MouseDown
  // and the modifier flags from `modificatori`), keeping what is held otherwise.
  void applica(ImGuiIO& io);
  bool vuota() const { return coda_.empty(); }
  // Drops what is queued and releases everything held (after a modal native dialog).
  void svuota(ImGuiIO& io);

  // Key indices of the modifiers (left and right), so that io.KeyCtrl and the others follow
  // the keys; -1 where there is none.
  struct Modificatori {
    int ctrl[2] = {-1, -1}, shift[2] = {-1, -1}, alt[2] = {-1, -1}, super[2] = {-1, -1};
  };
  Modificatori modificatori;

 private:
  struct Transizione {
    bool mouse;
    int indice;
    bool giu;
  };
  std::deque<Transizione> coda_;
  bool mouse_giu_[5] = {};
};

// One wake-up: runs `frame` (one whole toolkit frame, input to Render) until the windows
// are settled and the queue is empty; at most `massimo` frames for settling (a layout that
// never settles still ends), any number for the queue. Gives the number of frames run.
int risveglio(Assestamento& a, const CodaInput* coda, const std::function<void()>& frame, int massimo = 8);

}  // namespace piattaforma
