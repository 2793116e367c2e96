#pragma once

#include <string>

namespace tav {

// The Ed25519 public key (base64) that update packages must be signed with,
// fixed when the program is built; "" when it was built without one.
std::string UpdatePublicKey();

} // namespace tav
