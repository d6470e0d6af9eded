#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_prova.h"

namespace prova {

class CartellaProva {
 public:
  CartellaProva() {
    std::random_device rd;
    percorso_ = std::filesystem::temp_directory_path() /
                ("ml-prova-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(percorso_);
  }
  ~CartellaProva() {
    std::error_code ec;
    std::filesystem::remove_all(percorso_, ec);
  }
  CartellaProva(const CartellaProva&) = delete;
  CartellaProva& operator=(const CartellaProva&) = delete;

  const std::filesystem::path& percorso() const { return percorso_; }
  std::filesystem::path operator/(std::string_view nome) const { return percorso_ / nome; }
  // Writes `dati` at `nome` inside the folder, with the folders on the way; the file's path.
  std::string scrivi(std::string_view nome, const std::vector<std::uint8_t>& dati) const {
    return scrivi_file(percorso_ / nome,
                       std::string_view(reinterpret_cast<const char*>(dati.data()), dati.size()))
        .string();
  }

 private:
  std::filesystem::path percorso_;
};

}  // namespace prova
