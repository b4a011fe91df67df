/*
 * Holds the parts of the signed protocol that don't depend on a record type: the digest
 * comparison, the recursive shape check behind HasEveryKey, the failure answer and the salt
 * generator.
 */
#include "server/protocol/signed_api.h"

#include <cctype>

#include "common/crypto.h"

namespace zk::server {

bool VerifyDigest(const std::string& pepper, const std::string& input, const std::string& salt,
                  const std::string& hash) {
    std::string lower = hash;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return crypto::ConstantTimeEquals(lower, HashStringHelper::Digest(pepper, salt, input));
}

// Walks `shape`, not `value`, so extra keys in a request are ignored. For scalars only null is
// refused.
bool HasShape(const nlohmann::ordered_json& value, const nlohmann::ordered_json& shape) {
    if (value.is_null()) return false;
    if (shape.is_object()) {
        if (!value.is_object()) return true;  // the reader refuses the type
        for (const auto& [key, inner] : shape.items()) {
            auto found = value.find(key);
            if (found == value.end() || !HasShape(*found, inner)) return false;
        }
        return true;
    }
    if (shape.is_array() && value.is_array()) {
        for (const auto& element : value) {
            // The first element of `shape` is the pattern for every element; with an empty pattern
            // elements need only be non-null. An empty `value` array passes.
            if (shape.empty() ? element.is_null() : !HasShape(element, shape.front())) return false;
        }
    }
    return true;
}

HttpResponse Failure(HttpStatus status) {
    HttpResponse response;
    response.status = static_cast<int>(status);
    response.body = FAILURE_BODY;
    return response;
}

std::string NewSalt() {
    // One generator per thread, seeded once, so concurrent answers need no lock.
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> distribution(0, 2147483646);
    return std::to_string(distribution(generator));
}

}  // namespace zk::server
