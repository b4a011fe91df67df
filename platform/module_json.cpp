/*
 * Reads request bodies and their fields without throwing on bad input: whatever does not fit comes
 * back as none, and the handler turns that into its answer.
 */
#include "platform/module_json.h"

namespace zk::platform {

std::optional<Json> Body(const server::HttpRequest& request) {
    // Exceptions are off, so malformed JSON gives a discarded value that fails the object test.
    Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return std::nullopt;
    return body;
}

std::optional<std::string> Text(const Json& body, const char* key, std::size_t limit, bool required) {
    auto it = body.find(key);
    if (it == body.end()) return required ? std::nullopt : std::optional<std::string>("");
    if (!it->is_string()) return std::nullopt;
    const auto& text = it->get_ref<const std::string&>();
    if ((required && text.empty()) || text.size() > limit) return std::nullopt;
    // Unsigned, because bytes of UTF-8 above 0x7f could be negative as plain char and pass for
    // control characters. Tabs and line breaks are refused.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return text;
}

std::optional<std::int64_t> Integer(const Json& body, const char* key) {
    auto it = body.find(key);
    // Goes by how the number is written: 3 passes, 3.0 does not.
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

}  // namespace zk::platform
