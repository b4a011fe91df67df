#pragma once
// The checks every module's handlers make of a request's JSON body, and their two kinds of answer: one
// reading of "a short text", "an integer" and "a malformed request" for every module.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/http/http_types.h"

namespace zk::platform::request {

using Json = nlohmann::ordered_json;

inline server::HttpResponse Ok(const Json& body) {
    return server::HttpResponse{200, body.dump()};
}

// A refusal with the reason as {"error": why}: 400 for a malformed request, 404 for one naming nothing known.
inline server::HttpResponse Refused(std::string_view why, int status = 400) {
    return server::HttpResponse{status, Json{{"error", why}}.dump()};
}

// The request's JSON object; none when the body is not one.
inline std::optional<Json> Object(const server::HttpRequest& request) {
    Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    return body;
}

// A text of 1 to `limit` bytes without control characters (the JSON reader has checked it is UTF-8).
inline std::optional<std::string> ShortText(const Json& body, const char* key, std::size_t limit = 128) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    if (text.empty() || text.size() > limit) return std::nullopt;
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return text;
}

}  // namespace zk::platform::request
