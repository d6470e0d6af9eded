#include "piattaforma/canale.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using piattaforma::Canale;

TEST(Canale, ConsegnaInOrdineDaPiuThreadESenzaAttesa) {
  auto [tx, rx] = Canale<int>::nuovo();
  EXPECT_FALSE(rx.prova_ricevi().has_value());
  std::vector<std::thread> t;
  for (int k = 0; k < 4; ++k)
    t.emplace_back([tx = tx, k] {
      for (int i = 0; i < 1000; ++i) tx.invia(k * 1000 + i);
    });
  for (auto& x : t) x.join();
  std::vector<int> ultimo(4, -1);
  int n = 0;
  while (auto v = rx.prova_ricevi()) {
    int k = *v / 1000;
    EXPECT_GT(*v, ultimo[k]);  // each sender's values keep their order
    ultimo[k] = *v;
    ++n;
  }
  EXPECT_EQ(n, 4000);
}

TEST(Canale, InvioDopoLaChiusuraDelRicevitoreFallisceInSilenzio) {
  auto [tx, rx] = Canale<std::string>::nuovo();
  EXPECT_TRUE(tx.invia("a"));
  {
    auto preso = std::move(rx);  // the new owner is dropped at the end of this block
  }
  EXPECT_FALSE(tx.invia("b"));
  EXPECT_FALSE(rx.prova_ricevi().has_value());

  // Replacing a receiver abandons the old channel.
  auto [tx2, rx2] = Canale<int>::nuovo();
  auto [tx3, rx3] = Canale<int>::nuovo();
  rx2 = std::move(rx3);
  EXPECT_FALSE(tx2.invia(1));
  EXPECT_TRUE(tx3.invia(2));
  EXPECT_EQ(rx2.prova_ricevi(), 2);
}
