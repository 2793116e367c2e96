#pragma once

#include <string_view>

namespace tav {

enum class SignatureCheck {
    Valid,
    NoKey,   // the program was built without a usable public key
    Missing, // no signature, or not 64 bytes (raw or base64)
    Invalid, // a signature that does not match the package and the key
};

// Checks the detached Ed25519 signature of a package (libsodium) against the
// public key given in base64. signature is the 64 raw bytes or their base64
// text (blanks and line ends around it ignored).
SignatureCheck CheckPackageSignature(std::string_view package, std::string_view signature,
                                     std::string_view publicKeyBase64);

} // namespace tav
