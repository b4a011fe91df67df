#pragma once
// The platform's Ed25519 signing key: made on first start and kept only in the data directory
// ("signing-key", hexadecimal, readable by the owner alone), so whatever the platform signs can be
// checked by anyone holding the public half and forged by nobody else. Thread-safe once loaded.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zk::platform {

class SigningKey {
  public:
    // Reads the key of `dataDir`, making the directory and the key when there is none. Fails, with the
    // reason, when the file cannot be made, read, or holds something else than a key.
    static std::optional<SigningKey> LoadOrCreate(const std::filesystem::path& dataDir, std::string* error);
    // A key that lives in memory only (tests).
    static SigningKey FromPrivate(std::string privateKey, std::string publicKey);

    static constexpr const char* FILE_NAME = "signing-key";

    // 64 raw bytes signing `message`.
    std::string Sign(std::string_view message) const;
    std::string PublicKeyHex() const;

  private:
    SigningKey() = default;
    std::string _private;
    std::string _public;
};

}  // namespace zk::platform
