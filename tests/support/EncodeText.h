#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace tav::test {

// UTF-8 text in another encoding as iconv writes it ("CP950", "GB18030",
// "UTF-16LE"), for books in the encodings readers have; "" when iconv refuses.
inline std::string EncodeText(std::string_view utf8, const char* charset) {
    iconv_t cd = iconv_open(charset, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(utf8.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const bool done = iconv(cd, &in, &inLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return done ? out : std::string();
}

// A UTF-16 book as Windows editors save "Unicode": the byte-order mark, then
// the text.
inline std::string Utf16Book(std::string_view utf8, bool bigEndian = false) {
    return (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) +
           EncodeText(utf8, bigEndian ? "UTF-16BE" : "UTF-16LE");
}

} // namespace tav::test
