#pragma once
// A repaint target that counts the requests, so a test can wait for a worker's message.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "piattaforma/servizi_ui.h"

namespace prova {

class RidisegnoProva : public piattaforma::BersaglioRidisegno {
 public:
  void richiedi(std::chrono::milliseconds) override {
    {
      std::lock_guard<std::mutex> l(m_);
      ++n_;
    }
    cv_.notify_all();
  }
  int richieste() {
    std::lock_guard<std::mutex> l(m_);
    return n_;
  }
  // Waits until `n` requests have come; false after a generous safety limit, so a broken
  // worker fails the test instead of hanging it.
  bool attendi(int n) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::seconds(60), [&] { return n_ >= n; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int n_ = 0;
};

// A handle on a fresh counting target.
struct Ridisegni {
  std::shared_ptr<RidisegnoProva> bersaglio = std::make_shared<RidisegnoProva>();
  piattaforma::Ridisegno handle() const { return piattaforma::Ridisegno(bersaglio); }
};

}  // namespace prova
