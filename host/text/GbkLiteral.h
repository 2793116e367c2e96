#pragma once

#include <cstddef>
#include <string>

namespace tav::literals {

// Kept only so that branches written while the program's text was GBK merge
// cleanly: "宋体"_gbk is now the literal's UTF-8 text as it stands. New code
// writes plain literals; scripts/drop-gbk-literals.sh rewrites the old ones.
inline std::string operator""_gbk(const char* utf8, std::size_t length) {
    return std::string(utf8, length);
}

} // namespace tav::literals
