// tavrelo-sign: makes the key pair that update packages are signed with, and
// signs a package. Whoever publishes updates keeps the secret key to himself
// and builds the reader with the public one (TAVRELO_UPDATE_PUBLIC_KEY).
//
//   tavrelo-sign keygen SECRET_FILE PUBLIC_FILE   both written as base64
//   tavrelo-sign sign SECRET_FILE PACKAGE         writes PACKAGE.sig (64 raw bytes)
//
// The signature is Ed25519ph: the package is hashed as it is read, so a
// package of any size is signed without being held in memory.
#include "host/files/NativePath.h"
#include "update/PackageSignature.h"

#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return out.good() && ::chmod(path.c_str(), mode) == 0;
}

std::string toBase64(const unsigned char* bytes, std::size_t size) {
    std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.find('\0'));
    return text;
}

int keygen(const char* secretPath, const char* publicPath) {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    const bool ok = writeFile(secretPath, toBase64(secretKey, sizeof secretKey) + "\n", 0600) &&
                    writeFile(publicPath, toBase64(publicKey, sizeof publicKey) + "\n", 0644);
    sodium_memzero(secretKey, sizeof secretKey);
    if (!ok)
        std::cerr << "tavrelo-sign: cannot write the keys\n";
    return ok ? 0 : 1;
}

int sign(const char* secretPath, const char* packagePath) {
    const std::string text = readFile(secretPath);
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    std::size_t length = 0;
    if (sodium_base642bin(secretKey, sizeof secretKey, text.data(), text.size(), " \r\n", &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != sizeof secretKey) {
        std::cerr << "tavrelo-sign: " << secretPath << " holds no secret key\n";
        return 1;
    }
    const std::optional<std::string> signature =
        tav::SignPackageFile(tav::PathFromNative(packagePath),
                             std::string_view(reinterpret_cast<const char*>(secretKey), sizeof secretKey));
    sodium_memzero(secretKey, sizeof secretKey);
    if (!signature) {
        std::cerr << "tavrelo-sign: cannot read " << packagePath << "\n";
        return 1;
    }
    if (!writeFile(std::string(packagePath) + ".sig", *signature, 0644)) {
        std::cerr << "tavrelo-sign: cannot write the signature\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0)
        return 1;
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc == 4 && command == "keygen")
        return keygen(argv[2], argv[3]);
    if (argc == 4 && command == "sign")
        return sign(argv[2], argv[3]);
    std::cerr << "usage: tavrelo-sign keygen SECRET_FILE PUBLIC_FILE\n"
                 "       tavrelo-sign sign SECRET_FILE PACKAGE\n";
    return 2;
}
