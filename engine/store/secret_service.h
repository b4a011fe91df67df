#pragma once
// Internal: the Secret Service (libsecret) credential store, when the build has libsecret.

#include <memory>
#include <string>

#include "engine/store/credential_store.h"

namespace zk {

// A store in the user's default keyring, its items told apart by `scope` (the data directory), or null when
// no Secret Service answers (no session bus, no keyring daemon) or the build has no libsecret.
std::unique_ptr<CredentialStore> OpenSecretServiceCredentialStore(const std::string& scope);

}  // namespace zk
