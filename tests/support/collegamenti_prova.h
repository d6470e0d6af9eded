#pragma once
// Tests that make symbolic links skip themselves on Windows: the C++ library of mingw-w64
// cannot create them, nor can Wine.
#include <gtest/gtest.h>

#ifdef _WIN32
#define SALTA_SENZA_COLLEGAMENTI() \
  GTEST_SKIP() << "symbolic links: the C++ library of mingw-w64 cannot create them, nor Wine"
#else
#define SALTA_SENZA_COLLEGAMENTI() static_cast<void>(0)
#endif
