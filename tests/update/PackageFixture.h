#pragma once

#include "tests/book/zip/ArchiveWriter.h"
#include "tests/support/TempDir.h"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tav::test {

// An Ed25519 key pair made for one test.
struct TestKey {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];

    TestKey() {
        if (sodium_init() < 0)
            std::abort();
        crypto_sign_keypair(publicKey, secretKey);
    }
    std::string publicBase64() const {
        char text[sodium_base64_ENCODED_LEN(crypto_sign_PUBLICKEYBYTES, sodium_base64_VARIANT_ORIGINAL)];
        sodium_bin2base64(text, sizeof text, publicKey, sizeof publicKey, sodium_base64_VARIANT_ORIGINAL);
        return text;
    }
    // The detached Ed25519ph signature, 64 raw bytes, as tavrelo-sign makes it.
    std::string sign(const std::string& bytes) const {
        crypto_sign_state state;
        crypto_sign_init(&state);
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_final_create(&state, signature, nullptr, secretKey);
        return std::string(reinterpret_cast<char*>(signature), sizeof signature);
    }
    // The plain Ed25519 signature of the whole bytes, which packages no longer carry.
    std::string signWhole(const std::string& bytes) const {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size(), secretKey);
        return std::string(reinterpret_cast<char*>(signature), sizeof signature);
    }
};

inline std::string Base64(const std::string& bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

// A program directory with an old reader in it, and update packages written there.
struct ProgramDir {
    TempDir dir;
    static constexpr const char* kOldReader = "#!/bin/sh\necho old reader\n";

    ProgramDir() {
        dir.write("Tavrelo", kOldReader);
        ::chmod(dir.file("Tavrelo").c_str(), 0755);
        std::filesystem::create_directory(dir.file("data"));
        dir.write("data/old.txt", "kept");
    }
    // Writes "Tavrelo.zip" and returns its bytes.
    std::string writePackage(const std::vector<ArchiveWriter::Entry>& entries) const {
        ArchiveWriter zip(dir.file("Tavrelo.zip"));
        for (const auto& e : entries)
            zip.add(e);
        zip.close();
        return dir.read("Tavrelo.zip");
    }
    // Every path below the directory, for comparing before and after.
    std::vector<std::string> listing() const {
        std::vector<std::string> paths;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            paths.push_back(std::filesystem::relative(e.path(), dir.path()).string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    unsigned mode(const std::string& name) const {
        struct stat info {};
        ::stat(dir.file(name).c_str(), &info);
        return info.st_mode & 07777;
    }
};

} // namespace tav::test
