/*
 * Computes a hash from a few spread-out samples, so even a huge book costs at most twelve small
 * reads. digestSamples picks the offsets and does the hashing; the two public functions only
 * supply a reader, one for a file and one for memory, so equal content gives equal digests either
 * way.
 */
#include "sync/PartialMd5.h"

#include "host/files/FileOps.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>

namespace tav {

namespace {

constexpr std::size_t kSample = 1024;

// Runs the samples through MD5; readAt fills a buffer from an offset and
// returns how many bytes it got (0 at the end, -1 on a read error).
std::optional<std::string>
digestSamples(const std::function<long(std::uint64_t, char*, std::size_t)>& readAt) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1)
        return std::nullopt;
    char buffer[kSample];
    for (int i = -1; i <= 10; ++i) {
        // The first sample is a case of its own because a shift by -2 is undefined; i = 3 gives
        // 1024 << 6 = 65536.
        const std::uint64_t offset = i < 0 ? 0 : std::uint64_t{kSample} << (2 * i);
        const long got = readAt(offset, buffer, kSample);
        if (got < 0)
            return std::nullopt;
        // A short sample is still hashed, and the next offset then finds the end. For 5000 bytes
        // the samples hold 1024, 1024 and 904 bytes, and the read at 16384 returns 0.
        if (got == 0)
            break;
        EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(got));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // Two hex digits and the terminating zero.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

} // namespace

std::optional<std::string> PartialMd5(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return std::nullopt;
    auto result = digestSamples([fd](std::uint64_t offset, char* buffer, std::size_t size) -> long {
        std::size_t got = 0;
        while (got < size) {
            // pread may return less than asked before the end of the file, so the loop fills the
            // sample; otherwise the digest would depend on how the reads were split.
            const ssize_t n = ::pread(fd, buffer + got, size - got, static_cast<off_t>(offset + got));
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        return static_cast<long>(got);
    });
    ::close(fd);
    return result;
}

std::string PartialMd5OfBytes(const std::string& bytes) {
    return digestSamples([&bytes](std::uint64_t offset, char* buffer, std::size_t size) -> long {
               // Without this check the subtraction below would wrap around for offsets past the
               // end.
               if (offset >= bytes.size())
                   return 0;
               const std::size_t n = std::min<std::size_t>(size, bytes.size() - offset);
               bytes.copy(buffer, n, offset);
               return static_cast<long>(n);
           })
        .value_or("");
}

} // namespace tav
