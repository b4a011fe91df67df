#pragma once
// How every module of the platform reads its JSON requests and writes its answers: one JSON object per
// request body, texts checked for length and control characters, 400 with a reason for anything else.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/http/http_types.h"

namespace zk::platform {

using Json = nlohmann::ordered_json;

// Ids and names (accounts, products, notification ids).
inline constexpr std::size_t MAX_ID_BYTES = 128;
// Free texts (titles, bodies).
inline constexpr std::size_t MAX_TEXT_BYTES = 1024;

inline server::HttpResponse Answer(const Json& body) {
    return server::HttpResponse{200, body.dump()};
}

inline server::HttpResponse BadRequest(std::string_view why) {
    return server::HttpResponse{400, Json{{"error", why}}.dump()};
}

// The request's JSON object; none when the body is not one.
std::optional<Json> Body(const server::HttpRequest& request);

// A text of at most `limit` bytes without control characters (the JSON reader has checked it is UTF-8).
// A `required` text must be there and not empty; an optional one that is absent reads as "".
std::optional<std::string> Text(const Json& body, const char* key, std::size_t limit = MAX_ID_BYTES,
                                bool required = true);

// An integer field; none when absent or of another type.
std::optional<std::int64_t> Integer(const Json& body, const char* key);

}  // namespace zk::platform
