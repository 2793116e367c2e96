/*
 * Turns an entry's stored name and CRC into the texts the reader works with, and decides whether a
 * path stays below its target. The order matters: decode, normalise, then test containment, which
 * splits at "/" alone.
 */
#include "book/zip/ZipPath.h"

#include "host/text/GbkCodec.h"
#include "host/text/TextOps.h"
#include "host/text/Unicode.h"

#include <cstdio>

namespace tav {

std::string NormalizeZipPath(std::string_view path) {
    if (path.empty() || path == "/" || path == "\\")
        return {};
    // Decoding has to come first, because the second byte of a GBK character can equal "\".
    // Replacing "\" before folding lets "a\\/b" lose a separator too.
    std::string normal = ReplaceAllText(ReplaceAllText(path, "\\", "/"), "//", "/");
    if (!normal.empty() && normal.back() == '/')
        normal.pop_back();
    return normal;
}

std::string ZipNameText(std::string_view bytes, bool flaggedUtf8) {
    return flaggedUtf8 || IsWellFormedUtf8(bytes) ? std::string(bytes) : GbkToUtf8(bytes);
}

bool IsContainedZipPath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos)
        return false;
    const char first = path.front();
    const bool driveLetter = path.size() >= 2 && path[1] == ':' &&
                             ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z'));
    if (driveLetter)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        // Compares whole components: "a/../b" is refused, "a/..b" is not.
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::string CrcText(std::uint32_t crc) {
    if (crc == 0)
        return {};
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(crc));
    return digits;
}

} // namespace tav
