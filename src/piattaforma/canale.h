#pragma once
// One channel type for every worker thread: an unbounded queue with copyable senders
// and one receiver. Once the receiver is gone, sends fail quietly: dropping the
// receiver is how the UI abandons a search or a check.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace piattaforma {

template <typename T>
class Canale {
  struct Stato {
    std::mutex m;
    std::deque<T> coda;
    bool ricevitore_vivo = true;
  };

 public:
  class Mittente {
   public:
    Mittente() = default;
    // Returns false when the receiver no longer exists; the value is then dropped.
    bool invia(T valore) const {
      if (!s_) return false;
      std::lock_guard<std::mutex> l(s_->m);
      if (!s_->ricevitore_vivo) return false;
      s_->coda.push_back(std::move(valore));
      return true;
    }
    explicit operator bool() const { return s_ != nullptr; }

   private:
    friend class Canale;
    explicit Mittente(std::shared_ptr<Stato> s) : s_(std::move(s)) {}
    std::shared_ptr<Stato> s_;
  };

  class Ricevitore {
   public:
    Ricevitore() = default;
    Ricevitore(const Ricevitore&) = delete;
    Ricevitore& operator=(const Ricevitore&) = delete;
    Ricevitore(Ricevitore&& o) noexcept : s_(std::move(o.s_)) {}
    Ricevitore& operator=(Ricevitore&& o) noexcept {
      if (this != &o) {
        chiudi();
        s_ = std::move(o.s_);
      }
      return *this;
    }
    ~Ricevitore() { chiudi(); }

    // Never blocks.
    std::optional<T> prova_ricevi() {
      if (!s_) return std::nullopt;
      std::lock_guard<std::mutex> l(s_->m);
      if (s_->coda.empty()) return std::nullopt;
      T v = std::move(s_->coda.front());
      s_->coda.pop_front();
      return v;
    }
    explicit operator bool() const { return s_ != nullptr; }

   private:
    friend class Canale;
    explicit Ricevitore(std::shared_ptr<Stato> s) : s_(std::move(s)) {}
    void chiudi() {
      if (!s_) return;
      std::lock_guard<std::mutex> l(s_->m);
      s_->ricevitore_vivo = false;
      s_->coda.clear();
      // s_ itself is released after the lock, by the caller's reset/destruction.
    }
    std::shared_ptr<Stato> s_;
  };

  static std::pair<Mittente, Ricevitore> nuovo() {
    auto s = std::make_shared<Stato>();
    return {Mittente(s), Ricevitore(s)};
  }
};

}  // namespace piattaforma
