#include "NativePath.h"

#include "host/text/GbkCodec.h"

#include <sys/stat.h>

namespace tav {
namespace {

// Strict UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool isUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = b < 0x80                 ? 1
                              : b >= 0xC2 && b <= 0xDF ? 2
                              : b >= 0xE0 && b <= 0xEF ? 3
                              : b >= 0xF0 && b <= 0xF4 ? 4
                                                       : 0;
        if (n == 0 || i + n > bytes.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        const auto second = static_cast<unsigned char>(n > 1 ? bytes[i + 1] : 0);
        if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second > 0x9F) || (b == 0xF0 && second < 0x90) ||
            (b == 0xF4 && second > 0x8F))
            return false;
        i += n;
    }
    return true;
}

} // namespace

std::string NativePath(std::string_view gbkPath) {
    // The program's text ends at the first NUL; so does a system path.
    gbkPath = gbkPath.substr(0, gbkPath.find('\0'));
    std::string utf8 = GbkToUtf8(gbkPath);
    if (utf8 != gbkPath && !isUtf8(gbkPath)) {
        struct stat info;
        std::string raw(gbkPath);
        if (::lstat(utf8.c_str(), &info) != 0 && ::lstat(raw.c_str(), &info) == 0)
            return raw;
    }
    return utf8;
}

std::string GbkPathFromNative(std::string_view nativePath) {
    nativePath = nativePath.substr(0, nativePath.find('\0'));
    return isUtf8(nativePath) ? Utf8ToGbkText(nativePath) : std::string(nativePath);
}

} // namespace tav
