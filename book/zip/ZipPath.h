#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// An entry path (or a filter) in the form the reader compares and writes:
// "\" read as the separator it is in archives made on Windows, "//" folded to
// "/" in one left-to-right pass, and one trailing "/" dropped. "" and "/" give
// "". GBK aware: a "\" that is the second byte of a character stays.
//
//   NormalizeZipPath("OEBPS\\Text\\") == "OEBPS/Text"
std::string NormalizeZipPath(std::string_view path);

// Whether a normalised entry path may be written below a target directory:
// not empty, not absolute ("/x"), no drive letter ("C:x"), no ".." component
// and no NUL byte.
bool IsContainedZipPath(std::string_view path);

// The CRC-32 as eight upper-case hex digits, or "" for 0.
std::string CrcText(std::uint32_t crc);

} // namespace tav
