#pragma once
// The earliest frame anyone asked for. Worker threads ask through the repaint handle; when
// that brings the deadline forward, the sleeping main loop is woken. The UI thread's own
// requests need no wake-up: the loop reads the deadline before it sleeps.
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "piattaforma/servizi_ui.h"

namespace piattaforma::finestra {

class Scadenza : public BersaglioRidisegno {
 public:
  using Orologio = std::chrono::steady_clock;

  Scadenza(std::thread::id thread_ui, std::function<void()> sveglia,
           std::function<Orologio::time_point()> adesso = [] { return Orologio::now(); })
      : ui_(thread_ui), sveglia_(std::move(sveglia)), adesso_(std::move(adesso)) {}

  void richiedi(std::chrono::milliseconds entro) override {
    const auto t = adesso_() + std::max(entro, std::chrono::milliseconds(0));
    bool sveglia = false;
    {
      std::lock_guard<std::mutex> l(m_);
      if (!prossima_ || t < *prossima_) {
        prossima_ = t;
        sveglia = std::this_thread::get_id() != ui_;
      }
    }
    if (sveglia && sveglia_) sveglia_();
  }

  std::optional<Orologio::time_point> prossima() const {
    std::lock_guard<std::mutex> l(m_);
    return prossima_;
  }

  // Before each frame: the frame asks again for what it needs.
  void azzera() {
    std::lock_guard<std::mutex> l(m_);
    prossima_.reset();
  }

 private:
  mutable std::mutex m_;
  std::optional<Orologio::time_point> prossima_;
  std::thread::id ui_;
  std::function<void()> sveglia_;
  std::function<Orologio::time_point()> adesso_;
};

}  // namespace piattaforma::finestra
