#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "anteprime/anteprime.h"
#include "piattaforma/file.h"

namespace anteprime {
namespace fs = std::filesystem;
namespace {

// No picture within the pixel budget comes near this; a bigger file is not read into memory.
constexpr std::uintmax_t BYTE_MASSIMI = 512ull * 1024 * 1024;

bool uguale_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Stem and extension split at the last dot; a name whose only dot leads it is all stem.
std::pair<std::string_view, std::string_view> stem_ed_estensione(std::string_view nome) {
  const std::size_t punto = nome.rfind('.');
  if (punto == std::string_view::npos || punto == 0) return {nome, {}};
  return {nome.substr(0, punto), nome.substr(punto + 1)};
}

// The first entry, in the order the system lists them, that is a regular file (links
// followed) with a preview name.
std::optional<fs::path> cerca_nella_cartella(const fs::path& cartella) {
  std::error_code ec;
  fs::directory_iterator it(cartella, fs::directory_options::skip_permission_denied, ec);
  if (ec) return std::nullopt;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    const fs::path& p = it->path();
    if (!nome_anteprima(piattaforma::testo_da_percorso(p.filename()))) continue;
    std::error_code ec2;
    if (fs::is_regular_file(fs::status(p, ec2)) && !ec2) return p;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> leggi(const fs::path& p) {
  std::error_code ec;
  const std::uintmax_t n = fs::file_size(p, ec);
  if (ec || n > BYTE_MASSIMI) return std::nullopt;
  std::ifstream f(p, std::ios::binary);
  if (!f) return std::nullopt;
  std::vector<std::uint8_t> dati(static_cast<std::size_t>(n));
  f.read(reinterpret_cast<char*>(dati.data()), static_cast<std::streamsize>(n));
  if (static_cast<std::uintmax_t>(f.gcount()) != n) return std::nullopt;
  return dati;
}

}  // namespace

bool nome_anteprima(std::string_view nome) {
  auto [stem, est] = stem_ed_estensione(nome);
  if (!uguale_ascii(stem, "anteprima")) return false;
  for (std::string_view e : {"jpg", "jpeg", "png", "webp", "bmp", "gif"})
    if (uguale_ascii(est, e)) return true;
  return false;
}

std::optional<immagini::Immagine> carica_anteprima(const std::string& percorso) {
  // Stored as Windows text (cartella_lavoro builds it with backslashes): as a local path.
  fs::path file = piattaforma::percorso_locale(percorso);
  std::error_code ec;
  if (fs::is_directory(fs::status(file, ec)) && !ec) {
    auto trovato = cerca_nella_cartella(file);
    if (!trovato) return std::nullopt;
    file = std::move(*trovato);
  }
  auto dati = leggi(file);
  if (!dati) return std::nullopt;
  const std::string nome = piattaforma::testo_da_percorso(file.filename());
  return immagini::anteprima(*dati, stem_ed_estensione(nome).second, LATO_ANTEPRIMA);
}

void lavoratore_anteprime(std::string percorso, CanaleAnteprime::Mittente mittente,
                          piattaforma::Ridisegno ridisegno) {
  RisultatoAnteprima r;
  try {
    r.immagine = carica_anteprima(percorso);
  } catch (...) {
    // Out of memory or a stream failure: the preview fails, the program goes on.
    r.immagine.reset();
  }
  r.percorso = std::move(percorso);
  mittente.invia(std::move(r));
  ridisegno.ora();
}

}  // namespace anteprime
