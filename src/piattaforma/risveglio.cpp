/*
 * Runs toolkit frames until the window layout stops changing, feeding queued key and button
 * transitions into them. risveglio calls the frame function, asks assestato whether that frame
 * matched the one before, and goes on while input is still queued. The frame function is expected
 * to call applica before the toolkit's NewFrame, because applica writes the io state that the
 * frame reads. The last fingerprint stays in the Assestamento object, so it carries over from one
 * wake-up to the next.
 */
#include "piattaforma/risveglio.h"

#include <imgui_internal.h>

#include <cstring>

namespace piattaforma {
namespace {

// FNV-1a over the bytes of each value.
struct Impronta {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void operator()(const T& v) {
    // The raw bytes go in, so padding would make equal values hash differently; callers pass
    // scalars, and vectors go through vec.
    bytes(&v, sizeof v);
  }
  void vec(ImVec2 v) {
    (*this)(v.x);
    (*this)(v.y);
  }
};

// The content sizes the next frame will size the window for: the toolkit takes them, at
// the window's next Begin, from what this frame's items reached.
void contenuto_prossimo(const ImGuiWindow* w, ImVec2& attuale, ImVec2& ideale) {
  const ImVec2 esplicito = w->ContentSizeExplicit;
  const ImVec2 inizio = w->DC.CursorStartPos, massimo = w->DC.CursorMaxPos, ideale_max = w->DC.IdealMaxPos;
  // A non-zero explicit size wins on its own axis. Otherwise the measured extent is rounded down:
  // from 8 to 108.6 gives 100. assestato compares exactly, so the rounding matters.
  attuale.x = esplicito.x != 0.0f ? esplicito.x : IM_FLOOR(massimo.x - inizio.x);
  attuale.y = esplicito.y != 0.0f ? esplicito.y : IM_FLOOR(massimo.y - inizio.y);
  ideale.x = esplicito.x != 0.0f ? esplicito.x : IM_FLOOR(ImMax(massimo.x, ideale_max.x) - inizio.x);
  ideale.y = esplicito.y != 0.0f ? esplicito.y : IM_FLOOR(ImMax(massimo.y, ideale_max.y) - inizio.y);
}

}  // namespace

bool Assestamento::assestato() {
  ImGuiContext& g = *GImGui;
  bool in_corso = false;
  Impronta f;
  for (const ImGuiWindow* w : g.Windows) {
    if (!w->Active) continue;
    // FLT_MAX marks an axis with no scroll request. The loop goes on after finding movement,
    // because the fingerprint has to cover every active window for the next call to compare.
    if (w->HiddenFramesCanSkipItems > 0 || w->HiddenFramesCannotSkipItems > 0 || w->HiddenFramesForRenderOnly > 0 ||
        w->AutoFitFramesX > 0 || w->AutoFitFramesY > 0 || w->ScrollTarget.x != FLT_MAX ||
        w->ScrollTarget.y != FLT_MAX)
      in_corso = true;
    // A collapsed window keeps its old content sizes.
    if (!w->Collapsed) {
      ImVec2 attuale, ideale;
      contenuto_prossimo(w, attuale, ideale);
      if (attuale.x != w->ContentSize.x || attuale.y != w->ContentSize.y || ideale.x != w->ContentSizeIdeal.x ||
          ideale.y != w->ContentSizeIdeal.y)
        in_corso = true;
    }
    f(w->ID);
    f.vec(w->Pos);
    f.vec(w->SizeFull);
    f.vec(w->Scroll);
    f(w->ScrollbarX);
    f(w->ScrollbarY);
    f(w->Hidden);
  }
  f(g.HoveredWindow ? g.HoveredWindow->ID : 0);
  f(g.HoveredId);
  f(g.ActiveId);
  f(g.NavId);
  f(g.NavWindow ? g.NavWindow->ID : 0);
  f(g.OpenPopupStack.Size);
  for (const ImGuiPopupData& p : g.OpenPopupStack) f(p.PopupId);
  f(g.MouseCursor);
  if (g.NavInitRequest || g.NavMoveSubmitted || g.NavMoveScoringItems) in_corso = true;

  // With no stored fingerprint the answer is false, so at least two frames are needed after
  // dimentica. The new one is stored even when unsettled, so each call compares neighbouring
  // frames.
  const bool uguale = impronta_ && *impronta_ == f.h;
  impronta_ = f.h;
  return uguale && !in_corso;
}

void CodaInput::tasto(int indice, bool giu) {
  // Indices out of range are dropped here, which lets applica index its arrays unchecked.
  if (indice >= 0 && indice < IM_ARRAYSIZE(ImGuiIO::KeysDown)) coda_.push_back({false, indice, giu});
}

void CodaInput::bottone_mouse(int indice, bool giu) {
  if (indice >= 0 && indice < IM_ARRAYSIZE(mouse_giu_)) coda_.push_back({true, indice, giu});
}

void CodaInput::applica(ImGuiIO& io) {
  bool tasti_mossi[IM_ARRAYSIZE(io.KeysDown)] = {};
  bool bottoni_mossi[IM_ARRAYSIZE(mouse_giu_)] = {};
  while (!coda_.empty()) {
    const Transizione t = coda_.front();
    // With A down, A up, B down queued, the first frame takes only A down; B waits behind A up to
    // keep the order. The first entry is never blocked, so each call shortens a non-empty queue.
    bool& mosso = t.mouse ? bottoni_mossi[t.indice] : tasti_mossi[t.indice];
    if (mosso) break;  // the rest in the next frame, in order
    mosso = true;
    if (t.mouse)
      mouse_giu_[t.indice] = t.giu;
    else
      io.KeysDown[t.indice] = t.giu;
    coda_.pop_front();
  }
  // Held buttons are copied whole from mouse_giu_ on each frame, while held keys simply stay in
  // io.KeysDown.
  for (int i = 0; i < IM_ARRAYSIZE(mouse_giu_); ++i) io.MouseDown[i] = mouse_giu_[i];
  auto tenuto = [&](const int (&k)[2]) {
    for (int i : k)
      if (i >= 0 && io.KeysDown[i]) return true;
    return false;
  };
  io.KeyCtrl = tenuto(modificatori.ctrl);
  io.KeyShift = tenuto(modificatori.shift);
  io.KeyAlt = tenuto(modificatori.alt);
  io.KeySuper = tenuto(modificatori.super);
}

void CodaInput::svuota(ImGuiIO& io) {
  coda_.clear();
  for (bool& b : mouse_giu_) b = false;
  for (bool& b : io.MouseDown) b = false;
  for (bool& k : io.KeysDown) k = false;
  io.KeyCtrl = io.KeyShift = io.KeyAlt = io.KeySuper = false;
}

int risveglio(Assestamento& a, const CodaInput* coda, const std::function<void()>& frame, int massimo) {
  int n = 0;
  for (;;) {
    frame();
    ++n;
    const bool assestato = a.assestato();
    // Tested before the limit, so queued input can run past `massimo`. It ends only if `frame`
    // drains this queue through applica.
    if (coda && !coda->vuota()) continue;
    if (assestato || n >= massimo) return n;
  }
}

}  // namespace piattaforma
