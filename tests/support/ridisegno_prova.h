#pragma once
// A repaint target that counts the requests, so a test can wait for a worker's message.
#include <chrono>
#include <condition_variable>
#include <functional>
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
  // Waits for a request not seen by the last call (or a short while); the caller re-checks
  // its own condition.
  void attendi_poco() {
    std::unique_lock<std::mutex> l(m_);
    cv_.wait_for(l, std::chrono::milliseconds(50), [&] { return n_ != visti_; });
    visti_ = n_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  int n_ = 0, visti_ = 0;
};

// Repeats `passo` until `fatto` holds, waking on repaint requests; false after 20 s, which
// only a broken worker reaches.
inline bool finche(RidisegnoProva& r, const std::function<bool()>& fatto, const std::function<void()>& passo) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    passo();
    if (fatto()) return true;
    if (std::chrono::steady_clock::now() > limite) return false;
    r.attendi_poco();
  }
}

// A handle on a fresh counting target.
struct Ridisegni {
  std::shared_ptr<RidisegnoProva> bersaglio = std::make_shared<RidisegnoProva>();
  piattaforma::Ridisegno handle() const { return piattaforma::Ridisegno(bersaglio); }
};

}  // namespace prova
