/*
 * Maps the server's JSON reply onto plain structs: each json::Record specialisation ties the keys
 * to the members, so a member added to a struct is not read until it is listed there too.
 */
#pragma once
// The release record of the Gitea API, as the check reads it.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "model/json.h"

namespace aggiornamenti {

struct ApiAsset {
  std::string name;
  std::string browser_download_url;
  std::uint64_t size = 0;
};

struct ApiRelease {
  std::string tag_name;
  std::string body;
  std::string html_url;
  std::vector<ApiAsset> assets;
};

json::Result<ApiRelease> leggi_release(std::string_view testo);

}  // namespace aggiornamenti

template <>
struct json::Record<aggiornamenti::ApiAsset> {
  static constexpr std::string_view name = "ApiAsset";
  static constexpr auto fields() {
    using A = aggiornamenti::ApiAsset;
    // The size is optional, and when absent it stays 0, which the install treats as not published.
    return std::make_tuple(json::required("name", &A::name),
                           json::required("browser_download_url", &A::browser_download_url),
                           json::field("size", &A::size));
  }
};

template <>
struct json::Record<aggiornamenti::ApiRelease> {
  static constexpr std::string_view name = "ApiRelease";
  static constexpr auto fields() {
    using R = aggiornamenti::ApiRelease;
    // Only the tag is required. Without assets the list stays empty, and the check then reports
    // that the executable is missing from the release.
    return std::make_tuple(json::required("tag_name", &R::tag_name), json::field("body", &R::body),
                           json::field("html_url", &R::html_url), json::field("assets", &R::assets));
  }
};
