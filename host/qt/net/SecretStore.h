#pragma once

#include <optional>
#include <string>

namespace tav {

// The desktop's secret store (GNOME Keyring, KWallet, KeePassXC: whatever
// speaks the Secret Service on the session bus), through libsecret. Each call
// may wait on the bus, or on the user unlocking the store: never call it on
// the GUI thread.

// Whether a session bus is there to ask at all (no bus: no secret store, and
// nothing is started to make one).
bool SecretStoreReachable();
// The password kept for user at url: nothing when the store cannot be asked,
// "" when it holds none.
std::optional<std::string> LookUpSecret(const std::string& url, const std::string& user);
// Keeps it (an empty password removes it); false when the store refused or is not there.
bool StoreSecret(const std::string& url, const std::string& user, const std::string& password);

} // namespace tav
