#pragma once

#include "host/text/GbkCodec.h"

#include <string>

namespace tav::literals {

// The program's texts are GBK, its sources UTF-8: "宋体"_gbk is the GBK text of
// a literal, so sources stay readable. Converting a short literal costs about a
// microsecond; keep it out of per-character loops.
inline std::string operator""_gbk(const char* utf8, std::size_t length) {
    return Utf8ToGbkText(std::string_view(utf8, length));
}

} // namespace tav::literals
