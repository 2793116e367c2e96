#include "NativePath.h"

#include "host/text/GbkCodec.h"
#include "host/text/Unicode.h"

#include <algorithm>
#include <sys/stat.h>

namespace tav {

std::string NativePath(std::string_view path) {
    // The program's text ends at the first NUL; so does a system path.
    path = path.substr(0, path.find('\0'));
    std::string utf8(path);
    if (std::none_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return utf8;
    // The GBK spelling, when GBK holds every character of the name.
    const std::string gbk = Utf8ToGbkText(path);
    if (GbkToUtf8(gbk) != utf8)
        return utf8;
    struct stat info;
    if (::lstat(utf8.c_str(), &info) != 0 && ::lstat(gbk.c_str(), &info) == 0)
        return gbk;
    return utf8;
}

std::string PathFromNative(std::string_view nativePath) {
    nativePath = nativePath.substr(0, nativePath.find('\0'));
    return IsWellFormedUtf8(nativePath) ? std::string(nativePath) : GbkToUtf8(nativePath);
}

} // namespace tav
