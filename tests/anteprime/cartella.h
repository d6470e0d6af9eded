/*
 * Gives a test real files to work on: the constructor makes a uniquely named directory, scrivi
 * fills it and returns full paths, and the destructor deletes the tree.
 */
#pragma once
// A fresh temporary folder, removed with everything in it at the end of the test.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct CartellaTemporanea {
  std::filesystem::path p;
  CartellaTemporanea() {
    // mkdtemp replaces the six X in place, so the template must be a writable string.
    std::string modello = (std::filesystem::temp_directory_path() / "anteprime-XXXXXX").string();
    p = ::mkdtemp(modello.data());
  }
  ~CartellaTemporanea() {
    // With an error code remove_all reports failures without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(p, ec);
  }
  std::filesystem::path operator/(const std::string& nome) const { return p / nome; }
  std::string scrivi(const std::string& nome, const std::vector<std::uint8_t>& dati) const {
    // Lets a name such as "a/b.png" create its sub-folder.
    std::filesystem::create_directories((p / nome).parent_path());
    std::ofstream(p / nome, std::ios::binary).write(reinterpret_cast<const char*>(dati.data()),
                                                    std::streamsize(dati.size()));
    return (p / nome).string();
  }
};
