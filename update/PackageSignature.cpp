#include "update/PackageSignature.h"

#include <sodium.h>

#include <optional>
#include <string>

namespace tav {
namespace {

// Exactly size bytes decoded from base64, or nothing.
std::optional<std::string> decodeBase64(std::string_view text, std::size_t size) {
    std::string bytes(size + 1, '\0'); // one spare byte tells a longer text
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), " \t\r\n", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length != size)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

} // namespace

SignatureCheck CheckPackageSignature(std::string_view package, std::string_view signature,
                                     std::string_view publicKeyBase64) {
    if (sodium_init() < 0)
        return SignatureCheck::NoKey;
    const std::optional<std::string> key = decodeBase64(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    if (!key)
        return SignatureCheck::NoKey;
    std::optional<std::string> raw;
    if (signature.size() == crypto_sign_BYTES)
        raw = std::string(signature);
    else
        raw = decodeBase64(signature, crypto_sign_BYTES);
    if (!raw)
        return SignatureCheck::Missing;
    const int verdict =
        crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(raw->data()),
                                    reinterpret_cast<const unsigned char*>(package.data()), package.size(),
                                    reinterpret_cast<const unsigned char*>(key->data()));
    return verdict == 0 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

} // namespace tav
