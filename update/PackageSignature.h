#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav {

enum class SignatureCheck {
    Valid,
    NoKey,   // the program was built without a usable public key
    Missing, // no signature, or not 64 bytes (raw or base64)
    Invalid, // a signature that does not match the package and the key, or an unreadable package
};

// A package's signature is Ed25519ph (libsodium's crypto_sign_init, _update
// and _final_create): the package is hashed with SHA-512 as it is read, a
// block at a time, so neither signing nor checking holds it in memory.

// Checks the detached signature of the package file at packagePath (GBK)
// against the public key given in base64. signature is the 64 raw bytes or
// their base64 text (blanks and line ends around it ignored).
SignatureCheck CheckPackageSignature(const std::string& packagePath, std::string_view signature,
                                     std::string_view publicKeyBase64);

// Signs the package file at packagePath with the secret key (its 64 raw
// bytes): the 64 raw bytes of the signature, or nothing when the file cannot
// be read or the key has the wrong size.
std::optional<std::string> SignPackageFile(const std::string& packagePath, std::string_view secretKey);

} // namespace tav
