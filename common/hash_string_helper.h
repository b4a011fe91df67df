#pragma once
// The digest that signs requests, checks responses and guards stored records:
// lower-case hexadecimal SHA-256 of the UTF-8 bytes of pepper + salt + input.
//
// The pepper is the build setting `BuildSettings::pepper`; start-up passes the loaded value to SetPepper before
// any digest is made (the default is the built-in setting). Main thread (or one thread) only: the pepper is
// process-wide state without a lock.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

class HashStringHelper {
  public:
    static void SetPepper(std::string pepper);

    // 64 lower-case hexadecimal digits.
    static std::string GetSha256Hash(std::string_view input, std::string_view salt);
    // True when `hash` equals GetSha256Hash(input, salt) ignoring letter case; a missing hash never matches.
    static bool VerifySha256Hash(std::string_view input, std::string_view salt, std::optional<std::string_view> hash);

    // A request salt: the decimal text of an integer drawn from `uniform(0, 2147483647)`, which must return a
    // value in [min, max). The caller passes the engine's shared generator.
    static std::string GetSalt(const std::function<int(int minInclusive, int maxExclusive)>& uniform);

    static constexpr int SALT_MAX_EXCLUSIVE = 2147483647;

    // The same digest and check with an explicit pepper, for code that holds its own settings (the request
    // pipeline, the local records, the server), so they never depend on SetPepper having run.
    static std::string Digest(std::string_view pepper, std::string_view salt, std::string_view input);
    static bool VerifyDigest(std::string_view pepper, std::string_view input, std::string_view salt,
                             std::optional<std::string_view> hash);
};

}  // namespace zk
