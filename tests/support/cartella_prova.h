#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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
    const std::filesystem::path p = percorso_ / nome;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(dati.data()), static_cast<std::streamsize>(dati.size()));
    return p.string();
  }

 private:
  std::filesystem::path percorso_;
};

inline void scrivi_file(const std::filesystem::path& p, std::string_view contenuto) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(contenuto.data(), static_cast<std::streamsize>(contenuto.size()));
}

inline std::string leggi_tutto(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace prova
