// The watcher of the end signals must not stand in the way of exit(): a library that gives
// up (the X library's default error handling does) ends the program with its own code.
#include "piattaforma/finestra/chiusura.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifndef _WIN32

TEST(RichiestaFine, ExitMentreVegliaNonTermina) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        piattaforma::finestra::RichiestaFine fine([] {});
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "^$");
}

#endif
