/*
 * Signs a package file and checks its signature with libsodium's multi-part calls. Both ways feed
 * the file through the same read loop into a signing state, and the final call on that state
 * creates or verifies the signature. A check settles the library, the key and the signature's form
 * before it opens the package, so an unusable key is reported even when the signature is bad too.
 */
#include "update/PackageSignature.h"

#include "host/files/FileOps.h"

#include <sodium.h>

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace tav {
namespace {

// Exactly size bytes decoded from base64, or nothing.
std::optional<std::string> decodeBase64(std::string_view text, std::size_t size) {
    std::string bytes(size + 1, '\0'); // one spare byte tells a longer text
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at the first character it cannot use and still reports
    // success, so comparing end is what refuses trailing junk. For a 32-byte key the buffer holds
    // 33 bytes: a text of 33 bytes decodes but fails on length.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), " \t\r\n", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length != size)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

const unsigned char* bytesOf(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Feeds the whole file into the Ed25519ph state, a block at a time. False
// when it is not a regular file or cannot be read to its end.
bool hashFile(crypto_sign_state& state, const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return false;
    std::vector<unsigned char> block(1 << 16);
    bool whole = false;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        // Only 0 means the end was reached; an error leaves whole false, so a partial hash is
        // never used.
        if (n <= 0) {
            whole = n == 0;
            break;
        }
        crypto_sign_update(&state, block.data(), static_cast<unsigned long long>(n));
    }
    ::close(fd);
    return whole;
}

} // namespace

SignatureCheck CheckPackageSignature(const std::string& packagePath, std::string_view signature,
                                     std::string_view publicKeyBase64) {
    if (sodium_init() < 0)
        return SignatureCheck::NoKey;
    const std::optional<std::string> key = decodeBase64(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    if (!key)
        return SignatureCheck::NoKey;
    std::optional<std::string> raw;
    // Base64 of 64 bytes takes 88 characters, so the length alone tells raw bytes from text.
    if (signature.size() == crypto_sign_BYTES)
        raw = std::string(signature);
    else
        raw = decodeBase64(signature, crypto_sign_BYTES);
    if (!raw)
        return SignatureCheck::Missing;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!hashFile(state, packagePath))
        return SignatureCheck::Invalid;
    const int verdict = crypto_sign_final_verify(&state, bytesOf(*raw), bytesOf(*key));
    return verdict == 0 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

std::optional<std::string> SignPackageFile(const std::string& packagePath, std::string_view secretKey) {
    // The final call reads 64 key bytes without being told a length.
    if (sodium_init() < 0 || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return std::nullopt;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!hashFile(state, packagePath))
        return std::nullopt;
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             bytesOf(secretKey));
    return signature;
}

} // namespace tav
