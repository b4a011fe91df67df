/*
 * Keeps an Ed25519 private key as one line of hexadecimal in a file and turns it back into a key
 * pair for signing. LoadOrCreate writes a new file through WriteNew when there is none, then
 * checks and reads it just like an old one. Only the private half is stored; the public half is
 * computed at each load.
 */
#include "platform/signing_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/crypto.h"
#include "common/ed25519.h"

namespace zk::platform {
namespace {

bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}

// Writes the new key with owner-only permissions from the first byte on (never a moment readable by others).
bool WriteNew(const std::filesystem::path& file, const std::string& text, std::string* error) {
    // O_EXCL refuses a file that already exists, so two processes starting together cannot
    // overwrite each other's key.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Fail(error, "cannot create " + file.string() + ": " + std::strerror(errno));
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        // A half-written file left here would pass the exists check at the next start, and no new
        // key would be made.
        std::filesystem::remove(file);
        return Fail(error, "cannot write " + file.string());
    }
    return true;
}

}  // namespace

std::optional<SigningKey> SigningKey::LoadOrCreate(const std::filesystem::path& dataDir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        Fail(error, "cannot make the data directory " + dataDir.string() + ": " + ec.message());
        return std::nullopt;
    }
    const auto file = dataDir / FILE_NAME;
    if (!std::filesystem::exists(file)) {
        auto pair = crypto::Ed25519Generate();
        if (!pair) {
            Fail(error, "cannot make a signing key");
            return std::nullopt;
        }
        if (!WriteNew(file, crypto::HexEncode(pair->privateKey) + "\n", error)) return std::nullopt;
    }
    struct stat info {};
    // The mask 077 covers all group and other bits: mode 0640 leaves 040 and is refused, 0600
    // leaves 0.
    if (::stat(file.c_str(), &info) != 0 || (info.st_mode & 077) != 0) {
        Fail(error, file.string() + " must be readable by its owner only (chmod 600)");
        return std::nullopt;
    }
    std::ifstream in(file);
    std::string hex;
    in >> hex;
    auto raw = crypto::HexDecode(hex);
    auto publicKey = raw ? crypto::Ed25519PublicKey(*raw) : std::nullopt;
    if (!publicKey) {
        Fail(error, file.string() + " does not hold a signing key");
        return std::nullopt;
    }
    return FromPrivate(*raw, *publicKey);
}

SigningKey SigningKey::FromPrivate(std::string privateKey, std::string publicKey) {
    SigningKey key;
    key._private = std::move(privateKey);
    key._public = std::move(publicKey);
    return key;
}

// Gives an empty string when signing fails, so callers must tell that from a signature.
std::string SigningKey::Sign(std::string_view message) const {
    return crypto::Ed25519Sign(_private, message).value_or(std::string());
}

std::string SigningKey::PublicKeyHex() const {
    return crypto::HexEncode(_public);
}

}  // namespace zk::platform
