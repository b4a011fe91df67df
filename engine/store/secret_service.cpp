/*
 * Keeps secrets in the desktop keyring through libsecret, with a cache in front, or offers only an
 * opener that returns null when the build has no libsecret. The opener probes the service and
 * creates a store only if it answers, so null tells the caller to use another store. Calls to the
 * service block until it replies, and an item is found by its scope and name together.
 */
#include "engine/store/secret_service.h"

#include <cstdlib>
#include <map>

#include "engine/core/log.h"

#ifdef ZK_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace zk {

#ifdef ZK_HAVE_LIBSECRET
namespace {

// The attribute list ends at the null name. Calls that use this schema pass the same names in
// variable arguments, which must end with a null as well.
const SecretSchema* Schema() {
    static const SecretSchema schema = {"org.zipkart.Credential",
                                        SECRET_SCHEMA_NONE,
                                        {{"scope", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Takes the pointer by reference so that g_clear_error can free the error and null the caller's
// pointer; the text is copied before that.
std::string TakeError(GError*& error) {
    std::string message = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

class SecretServiceCredentialStore final : public CredentialStore {
  public:
    explicit SecretServiceCredentialStore(std::string scope) : _scope(std::move(scope)) {}

    bool Set(std::string_view name, std::string_view secret) override {
        std::string key(name);
        auto cached = _cache.find(key);
        // A value that Get has fetched is cached too, so saving it back unchanged makes no call to
        // the service.
        if (cached != _cache.end() && cached->second == secret) return true;
        // Cached before the store call, so Get still serves the new secret in this run if the
        // keyring refuses it.
        _cache.insert_or_assign(key, std::string(secret));
        GError* error = nullptr;
        std::string value(secret);
        std::string label = "Zipkart " + key;
        gboolean ok =
            secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                                       &error, "scope", _scope.c_str(), "name", key.c_str(), nullptr);
        if (!ok) {
            log::Error("Secret Service: storing \"{}\" failed: {}", key, TakeError(error));
            return false;
        }
        return true;
    }

    std::optional<std::string> Get(std::string_view name) override {
        std::string key(name);
        if (auto cached = _cache.find(key); cached != _cache.end()) return cached->second;
        GError* error = nullptr;
        // A null without an error means that no such item exists. Neither that nor a failure is
        // cached, so the next Get asks again.
        gchar* value = secret_password_lookup_sync(Schema(), nullptr, &error, "scope", _scope.c_str(), "name",
                                                   key.c_str(), nullptr);
        if (error) {
            log::Error("Secret Service: reading \"{}\" failed: {}", key, TakeError(error));
            return std::nullopt;
        }
        if (!value) return std::nullopt;
        std::string secret(value);
        secret_password_free(value);
        _cache.emplace(key, secret);
        return secret;
    }

    bool Remove(std::string_view name) override {
        std::string key(name);
        _cache.erase(key);
        GError* error = nullptr;
        // The returned value only tells whether an item was removed, so the error alone decides;
        // removing an absent secret succeeds.
        secret_password_clear_sync(Schema(), nullptr, &error, "scope", _scope.c_str(), "name", key.c_str(), nullptr);
        if (error) {
            log::Error("Secret Service: removing \"{}\" failed: {}", key, TakeError(error));
            return false;
        }
        return true;
    }

    std::string_view Kind() const override { return "secret-service"; }

  private:
    std::string _scope;
    std::map<std::string, std::string, std::less<>> _cache;
};

}  // namespace

std::unique_ptr<CredentialStore> OpenSecretServiceCredentialStore(const std::string& scope) {
    // Without a session bus libsecret would try to start one; there is no desktop to serve it then.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!bus || !*bus) return nullptr;
    GError* error = nullptr;
    // The item need not exist: null without an error shows that the service answered, and only an
    // error rejects it.
    gchar* probe = secret_password_lookup_sync(Schema(), nullptr, &error, "scope", scope.c_str(), "name",
                                               "zipkart-probe", nullptr);
    if (error) {
        log::Info("Secret Service not reachable ({}); using a file", TakeError(error));
        return nullptr;
    }
    if (probe) secret_password_free(probe);
    return std::make_unique<SecretServiceCredentialStore>(scope);
}

#else

std::unique_ptr<CredentialStore> OpenSecretServiceCredentialStore(const std::string&) {
    return nullptr;
}

#endif

}  // namespace zk
