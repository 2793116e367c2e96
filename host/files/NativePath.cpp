/*
 * Translates between path bytes on disk and the program's UTF-8 text. NativePath looks at the disk
 * to choose a spelling, so its answer can change as files come and go; the other two functions
 * work from the bytes alone.
 */
#include "NativePath.h"

#include "host/text/StateText.h"
#include "host/text/Unicode.h"

#include <algorithm>
#include <sys/stat.h>

namespace tav {

std::string NativePath(std::string_view path) {
    // The program's text ends at the first NUL; so does a system path.
    path = path.substr(0, path.find('\0'));
    std::string bytes(path);
    if (std::none_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) ||
        !IsWellFormedUtf8(path))
        return bytes;
    const std::string gbk = EncodeStateText(path);
    struct stat info;
    // UTF-8 wins when both spellings exist or neither does, so a new file gets a UTF-8 name. lstat
    // counts a dangling link as present.
    if (gbk != bytes && ::lstat(bytes.c_str(), &info) != 0 && ::lstat(gbk.c_str(), &info) == 0)
        return gbk;
    return bytes;
}

std::string PathFromNative(std::string_view nativePath) {
    nativePath = nativePath.substr(0, nativePath.find('\0'));
    if (IsWellFormedUtf8(nativePath))
        return std::string(nativePath);
    std::string text;
    if (DecodeStateTextStrictly(nativePath, text))
        return text;
    return std::string(nativePath);
}

std::string PathDisplayText(std::string_view path) {
    return IsWellFormedUtf8(path) ? std::string(path) : Utf16ToUtf8(Utf8ToUtf16(path));
}

} // namespace tav
