/*
 * Computes and checks salted SHA-256 digests that also mix in a pepper. The process-wide pepper
 * starts as the BuildSettings default, and SetPepper must replace it before digests that should
 * use the new value are made or verified. Digest and VerifyDigest take the caller's pepper
 * instead.
 */
#include "common/hash_string_helper.h"

#include <cctype>

#include "common/build_settings.h"
#include "common/crypto.h"

namespace zk {
namespace {

std::string& Pepper() {
    static std::string pepper = BuildSettings{}.pepper;
    return pepper;
}

}  // namespace

void HashStringHelper::SetPepper(std::string pepper) {
    Pepper() = std::move(pepper);
}

std::string HashStringHelper::Digest(std::string_view pepper, std::string_view salt, std::string_view input) {
    std::string text;
    text.reserve(pepper.size() + salt.size() + input.size());
    // The order pepper, salt, input is part of the result; a side that joins them otherwise gets a
    // different digest.
    text.append(pepper).append(salt).append(input);
    return crypto::Sha256Hex(text);
}

std::string HashStringHelper::GetSha256Hash(std::string_view input, std::string_view salt) {
    return Digest(Pepper(), salt, input);
}

bool HashStringHelper::VerifyDigest(std::string_view pepper, std::string_view input, std::string_view salt,
                                    std::optional<std::string_view> hash) {
    if (!hash) return false;
    std::string lowered(*hash);
    // Sha256Hex gives lower case, so this lets an upper-case hash match. The unsigned char cast
    // keeps negative chars away from tolower.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return crypto::ConstantTimeEquals(Digest(pepper, salt, input), lowered);
}

bool HashStringHelper::VerifySha256Hash(std::string_view input, std::string_view salt,
                                        std::optional<std::string_view> hash) {
    return VerifyDigest(Pepper(), input, salt, hash);
}

std::string HashStringHelper::GetSalt(const std::function<int(int, int)>& uniform) {
    int value = uniform(0, SALT_MAX_EXCLUSIVE);
    if (value < 0) value = 0;  // a generator outside its contract must not put a sign into a salt
    return std::to_string(value);
}

}  // namespace zk
