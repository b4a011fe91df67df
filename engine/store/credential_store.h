#pragma once
// Secure storage for the player's password and session token, kept apart from the key-value store's text.
//
// OpenCredentialStore() picks the desktop's Secret Service (through libsecret) when one answers, otherwise
// a file in the data directory that only the user may read ("credentials.json", mode 0600). Secrets are
// keyed by name and by the data directory, so two data directories (two profiles, tests) never share them.
//
// Main thread only. Values are never logged. Set with the value already stored does not write again, so
// callers may save on every change of the profile without cost.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zk {

class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    // False (and logged) when the secret could not be stored; the value is still served for this run.
    virtual bool Set(std::string_view name, std::string_view secret) = 0;
    virtual std::optional<std::string> Get(std::string_view name) = 0;
    virtual bool Remove(std::string_view name) = 0;
    // "secret-service", "file" or "memory", for the log.
    virtual std::string_view Kind() const = 0;
};

// Holds secrets for this run only (tests, or when nothing else works).
class MemoryCredentialStore final : public CredentialStore {
  public:
    bool Set(std::string_view name, std::string_view secret) override;
    std::optional<std::string> Get(std::string_view name) override;
    bool Remove(std::string_view name) override;
    std::string_view Kind() const override { return "memory"; }

  private:
    std::map<std::string, std::string, std::less<>> _secrets;
};

// A JSON object of name → secret in `file`, readable and writable by the user only, replaced atomically on
// each change. A file that cannot be read as such is kept aside as "<file>.corrupt" and an empty set starts.
class FileCredentialStore final : public CredentialStore {
  public:
    explicit FileCredentialStore(std::filesystem::path file);
    bool Set(std::string_view name, std::string_view secret) override;
    std::optional<std::string> Get(std::string_view name) override;
    bool Remove(std::string_view name) override;
    std::string_view Kind() const override { return "file"; }

  private:
    bool Save();

    std::filesystem::path _file;
    std::map<std::string, std::string, std::less<>> _secrets;
};

// Secret Service or file, as described above; `trySecretService` false skips the desktop service (tools,
// tests). Never fails: with neither available it logs and returns a memory store.
std::unique_ptr<CredentialStore> OpenCredentialStore(const std::filesystem::path& dataDir,
                                                     bool trySecretService = true);

}  // namespace zk
