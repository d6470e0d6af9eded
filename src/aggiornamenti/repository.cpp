/*
 * Turns the repository setting into the API addresses that the check requests. It cuts the text
 * into views and copies them only when the result is built, so `testo` must stay alive during the
 * call. On return either `indirizzi` is set or `errore` holds the reason.
 */
#include "aggiornamenti/repository.h"

#include <vector>

#include "testo/utf8.h"

namespace aggiornamenti {

namespace {

// "https" in any ASCII case.
bool https(std::string_view schema) {
  constexpr std::string_view atteso = "https";
  if (schema.size() != atteso.size()) return false;
  for (std::size_t i = 0; i < atteso.size(); ++i) {
    const char c = schema[i] >= 'A' && schema[i] <= 'Z' ? static_cast<char>(schema[i] - 'A' + 'a') : schema[i];
    if (c != atteso[i]) return false;
  }
  return true;
}

}  // namespace

EsitoIndirizzi indirizzi_repository(std::string_view testo) {
  std::string_view t = testo::rifila(testo);
  while (!t.empty() && t.back() == '/') t.remove_suffix(1);
  while (t.size() >= 4 && t.substr(t.size() - 4) == ".git") t.remove_suffix(4);

  EsitoIndirizzi esito;
  const auto sep = t.find("://");
  if (sep == std::string_view::npos) {
    esito.errore = "URL del repository non valido";
    return esito;
  }
  const std::string_view schema = t.substr(0, sep);
  // The executable and its checksum come from here: over plain http anyone on the network
  // could replace both, so only https is accepted.
  if (!https(schema)) {
    esito.errore = "URL del repository non valido (atteso https://server/utente/repo)";
    return esito;
  }
  std::string_view resto = t.substr(sep + 3);
  std::vector<std::string_view> pezzi;
  // On the last piece find returns npos and substr takes all that is left, so the piece is stored
  // before the loop ends. Empty pieces between two slashes are stored and counted too.
  for (;;) {
    const auto barra = resto.find('/');
    pezzi.push_back(resto.substr(0, barra));
    if (barra == std::string_view::npos) break;
    resto.remove_prefix(barra + 1);
  }
  if (pezzi.size() < 3) {
    esito.errore = "URL del repository non valido (atteso https://server/utente/repo)";
    return esito;
  }
  std::string server;
  // For server/git/utente/repo the loop joins the first two pieces into "server/git", and the API
  // path follows that sub-path. Writing i + 2 < size avoids an unsigned subtraction.
  for (std::size_t i = 0; i + 2 < pezzi.size(); ++i) {
    if (i) server += '/';
    server += pezzi[i];
  }
  const std::string_view owner = pezzi[pezzi.size() - 2];
  const std::string_view repo = pezzi.back();
  IndirizziRepository ind;
  ind.schema = std::string(schema);
  ind.repository = ind.schema + "://" + server + "/api/v1/repos/" + std::string(owner) + "/" +
                   std::string(repo);
  ind.release = ind.repository + "/releases/latest";
  esito.indirizzi = std::move(ind);
  return esito;
}

}  // namespace aggiornamenti
