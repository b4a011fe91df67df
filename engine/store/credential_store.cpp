/*
 * Keeps named secrets in memory, and in the file-backed store mirrors them to a JSON object on
 * disk. OpenCredentialStore picks the backend: the desktop's Secret Service if asked for and
 * available, else the file. The file is read once, in the constructor; after that lookups are
 * answered from the map, and each change rewrites the whole file through Save. A false result from
 * Set or Remove means the disk was not updated, while the change still holds in memory for this
 * run.
 */
#include "engine/store/credential_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/store/secret_service.h"

namespace zk {

bool MemoryCredentialStore::Set(std::string_view name, std::string_view secret) {
    _secrets.insert_or_assign(std::string(name), std::string(secret));
    return true;
}

std::optional<std::string> MemoryCredentialStore::Get(std::string_view name) {
    auto found = _secrets.find(name);
    if (found == _secrets.end()) return std::nullopt;
    return found->second;
}

bool MemoryCredentialStore::Remove(std::string_view name) {
    // Removing a name that is not there counts as success.
    if (auto found = _secrets.find(name); found != _secrets.end()) _secrets.erase(found);
    return true;
}

FileCredentialStore::FileCredentialStore(std::filesystem::path file) : _file(std::move(file)) {
    std::error_code error;
    // A missing file is the normal first run: the store starts empty, and Save creates the file
    // later.
    if (!std::filesystem::exists(_file, error)) return;
    // Tighten a file someone made readable by others before trusting it further.
    auto permissions = std::filesystem::status(_file, error).permissions();
    if (!error && (permissions & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) !=
                      std::filesystem::perms::none) {
        log::Warning("Credential file {} was readable by others; restricting it to the user", _file.string());
        std::filesystem::permissions(_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     error);
    }
    std::ifstream in(_file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // With exceptions turned off, bad JSON gives a discarded value. That is not an object, so an
    // empty or cut-off file takes the same path as one with the wrong shape.
    auto value = nlohmann::json::parse(text, nullptr, false);
    bool ok = value.is_object();
    if (ok) {
        for (auto& [name, secret] : value.items()) {
            // One entry that is not a string rejects the whole file; entries already loaded are
            // cleared below.
            if (!secret.is_string()) {
                ok = false;
                break;
            }
            _secrets.emplace(name, secret.get<std::string>());
        }
    }
    if (!ok) {
        _secrets.clear();
        auto aside = _file;
        aside += ".corrupt";
        // Moved aside so that the next Save does not overwrite its contents. An earlier .corrupt
        // file is replaced.
        std::filesystem::rename(_file, aside, error);
        log::Error("Credential file {} cannot be read; kept it as {} and starting without stored credentials",
                   _file.string(), aside.string());
    }
}

bool FileCredentialStore::Save() {
    nlohmann::json value = nlohmann::json::object();
    for (const auto& [name, secret] : _secrets) value[name] = secret;
    // Compact output; invalid UTF-8 is replaced, where the default handler would throw.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::error_code error;
    if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), error);
    auto temporary = _file;
    temporary += ".tmp";
    // Created user-only from the first byte: the secret is never in a file others could open.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        log::Error("Credential file {} cannot be written; credentials are kept for this run only", _file.string());
        return false;
    }
    // The mode given to open applies only when the file is created. A temporary file left by an
    // earlier run would keep its old mode without this.
    fchmod(fd, S_IRUSR | S_IWUSR);
    bool ok = true;
    std::string_view rest = text;
    while (ok && !rest.empty()) {
        // write may take only part of the data, so the loop goes on with the remainder; a result
        // of 0 or less ends it as a failure.
        ssize_t written = write(fd, rest.data(), rest.size());
        ok = written > 0;
        if (ok) rest.remove_prefix(static_cast<std::size_t>(written));
    }
    // fsync and close stand left of the && so that they run even after a failed write; otherwise
    // the descriptor would leak. Syncing before the rename keeps the final name from pointing at
    // data that has not reached the disk.
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok) {
        // The temporary file is in the same directory, so the rename replaces the old file in one
        // step and a failure before it leaves the old one as it was.
        std::filesystem::rename(temporary, _file, error);
        ok = !error;
    }
    if (!ok) {
        std::filesystem::remove(temporary, error);
        log::Error("Credential file {} cannot be written; credentials are kept for this run only", _file.string());
    }
    return ok;
}

bool FileCredentialStore::Set(std::string_view name, std::string_view secret) {
    auto found = _secrets.find(name);
    // An unchanged secret skips the rewrite and its fsync.
    if (found != _secrets.end() && found->second == secret) return true;
    _secrets.insert_or_assign(std::string(name), std::string(secret));
    return Save();
}

std::optional<std::string> FileCredentialStore::Get(std::string_view name) {
    auto found = _secrets.find(name);
    if (found == _secrets.end()) return std::nullopt;
    return found->second;
}

bool FileCredentialStore::Remove(std::string_view name) {
    auto found = _secrets.find(name);
    if (found == _secrets.end()) return true;
    _secrets.erase(found);
    return Save();
}

std::unique_ptr<CredentialStore> OpenCredentialStore(const std::filesystem::path& dataDir, bool trySecretService) {
    if (trySecretService) {
        std::error_code error;
        // Different spellings of one directory, such as a relative and an absolute path, give the
        // same string for the service. If the path cannot be resolved, it is used as given.
        auto canonical = std::filesystem::weakly_canonical(dataDir, error);
        if (auto service = OpenSecretServiceCredentialStore(error ? dataDir.string() : canonical.string())) {
            log::Info("Credentials are kept in the desktop's Secret Service");
            return service;
        }
    }
    // Reached when the service was not wanted or gave no store.
    auto file = dataDir / "credentials.json";
    log::Info("Credentials are kept in {} (readable by the user only)", file.string());
    return std::make_unique<FileCredentialStore>(file);
}

}  // namespace zk
