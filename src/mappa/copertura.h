#pragma once
// The device pixels that something drawn later paints opaque: a PIN whose every pixel is
// among them need not be drawn at all. In a dense cluster that is most PINs.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace mappa {

// Half-open rectangle of device pixels.
struct RettangoloPixel {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool vuoto() const { return x1 <= x0 || y1 <= y0; }
};

class Copertura {
 public:
  // Nothing covered within `campo`; outside it everything counts as covered (clipped away).
  void inizia(RettangoloPixel campo);
  // Every pixel of `r` covered (an empty `r` is).
  bool coperto(RettangoloPixel r) const {
    for (int y = r.y0; y < r.y1; ++y)
      if (!riga_coperta(y, r.x0, r.x1)) return false;
    return true;
  }
  void copri(RettangoloPixel r) {
    for (int y = r.y0; y < r.y1; ++y) copri_riga(y, r.x0, r.x1);
  }

  // The pixels [x0, x1) of row y.
  bool riga_coperta(int y, int x0, int x1) const {
    std::uint64_t* riga;
    int w0, w1;
    std::uint64_t m0, m1;
    if (!parole(y, x0, x1, riga, w0, w1, m0, m1)) return true;
    if (w0 == w1) return (riga[w0] & (m0 & m1)) == (m0 & m1);
    if ((riga[w0] & m0) != m0 || (riga[w1] & m1) != m1) return false;
    for (int w = w0 + 1; w < w1; ++w)
      if (riga[w] != ~0ull) return false;
    return true;
  }
  void copri_riga(int y, int x0, int x1) {
    std::uint64_t* riga;
    int w0, w1;
    std::uint64_t m0, m1;
    if (!parole(y, x0, x1, riga, w0, w1, m0, m1)) return;
    if (w0 == w1) {
      riga[w0] |= m0 & m1;
      return;
    }
    riga[w0] |= m0;
    riga[w1] |= m1;
    for (int w = w0 + 1; w < w1; ++w) riga[w] = ~0ull;
  }

 private:
  // The words of row y that [x0, x1) touches within the field, with the masks of the
  // first and last; false when no pixel of it is in the field.
  bool parole(int y, int x0, int x1, std::uint64_t*& riga, int& w0, int& w1, std::uint64_t& m0,
              std::uint64_t& m1) const {
    if (y < campo_.y0 || y >= campo_.y1) return false;
    x0 = std::max(x0, campo_.x0) - campo_.x0;
    x1 = std::min(x1, campo_.x1) - campo_.x0;
    if (x1 <= x0) return false;
    riga = const_cast<std::uint64_t*>(&bit_[static_cast<std::size_t>(y - campo_.y0) * static_cast<std::size_t>(parole_)]);
    w0 = x0 >> 6;
    w1 = (x1 - 1) >> 6;
    m0 = ~0ull << (x0 & 63);
    const int alto = ((x1 - 1) & 63) + 1;
    m1 = alto == 64 ? ~0ull : (1ull << alto) - 1;
    return true;
  }

  RettangoloPixel campo_;
  int parole_ = 0;  // 64-pixel words a row
  std::vector<std::uint64_t> bit_;
};

}  // namespace mappa
