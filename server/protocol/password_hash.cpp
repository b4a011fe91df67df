/*
 * Makes random passwords, and turns a password into a text record that holds what is needed to
 * check it later. Checking splits the record at its dollar signs, repeats the derivation with the
 * salt and count found there, and compares the results. Both directions share the constants below,
 * so a changed SCHEME would make records already stored fail.
 */
#include "server/protocol/password_hash.h"

#include <charconv>
#include <vector>

#include "common/crypto.h"
#include "server/protocol/pbkdf2.h"

namespace zk::server {

namespace {

constexpr std::string_view SCHEME = "pbkdf2-sha256";
constexpr std::size_t SALT_SIZE = 16;
constexpr std::size_t HASH_SIZE = 32;
// Bounds a stored count so that a damaged row cannot make one login run for hours.
constexpr int MAX_ITERATIONS = 10'000'000;

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto at = text.find(separator, start);
        // With no separator left the count is huge, and substr stops at the end of the text. Empty
        // fields are kept: "a$$b" gives three parts.
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

}  // namespace

std::optional<std::string> GeneratePassword() {
    // 256 is 4 * 62 + 8, so A to H each come from five byte values and the other characters from
    // four.
    static constexpr std::string_view ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    auto bytes = crypto::RandomBytes(24);
    if (!bytes) return std::nullopt;
    std::string password;
    // 256 is not a multiple of 62; the slight bias of the modulo costs well under a bit of the ~142.
    for (unsigned char byte : *bytes) password += ALPHABET[byte % ALPHABET.size()];
    return password;
}

std::optional<std::string> HashPassword(std::string_view password, int iterations) {
    auto salt = crypto::RandomBytes(SALT_SIZE);
    if (!salt) return std::nullopt;
    // Takes the raw salt bytes, so VerifyPassword has to decode the hex first. It also refuses
    // counts above MAX_ITERATIONS, so `iterations` must stay within that.
    auto hash = Pbkdf2HmacSha256(password, *salt, iterations, HASH_SIZE);
    if (!hash) return std::nullopt;
    return std::string(SCHEME) + "$" + std::to_string(iterations) + "$" + crypto::HexEncode(*salt) + "$" +
           crypto::HexEncode(*hash);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
    auto parts = Split(stored, '$');
    if (parts.size() != 4 || parts[0] != SCHEME) return false;
    int iterations = 0;
    auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The number must fill its whole field: "100x" stops early, and a value too large for int sets
    // ec.
    if (ec != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1 || iterations > MAX_ITERATIONS)
        return false;
    auto salt = crypto::HexDecode(parts[2]);
    auto expected = crypto::HexDecode(parts[3]);
    if (!salt || !expected) return false;
    auto actual = Pbkdf2HmacSha256(password, *salt, iterations, HASH_SIZE);
    return actual && crypto::ConstantTimeEquals(*actual, *expected);
}

}  // namespace zk::server
