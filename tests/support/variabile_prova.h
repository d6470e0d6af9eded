#pragma once
// Sets an environment variable of the test process to a path (in UTF-16 on Windows, so that
// any path survives).
#include <cstdlib>
#include <filesystem>

namespace prova {

inline void imposta_variabile(const char* nome, const std::filesystem::path& valore) {
#ifdef _WIN32
  _wputenv_s(std::filesystem::path(nome).c_str(), valore.c_str());
#else
  ::setenv(nome, valore.c_str(), 1);
#endif
}

}  // namespace prova
