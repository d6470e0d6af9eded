#pragma once
// Whole-file write and read for the tests' fixtures.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace prova {

// Writes `contenuto` at `p` (replacing it), with the folders on the way; the file's path.
inline std::filesystem::path scrivi_file(const std::filesystem::path& p, std::string_view contenuto) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
  return p;
}

// What the file at `p` holds; empty when it cannot be read.
inline std::string leggi_tutto(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace prova
