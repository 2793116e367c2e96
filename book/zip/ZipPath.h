#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tav {

// An entry path (or a filter) in the form the reader compares and writes:
// "\" read as the separator it is in archives made on Windows, "//" folded to
// "/" in one left-to-right pass, and one trailing "/" dropped. "" and "/" give
// "". Over the UTF-8 text of the name (see ZipNameText).
//
//   NormalizeZipPath("OEBPS\\Text\\") == "OEBPS/Text"
std::string NormalizeZipPath(std::string_view path);

// An entry's name (or comment) as the program's UTF-8 text: as it is when the
// entry is flagged UTF-8 or the bytes are well-formed UTF-8; otherwise
// decoded as GBK, what Chinese archives made on Windows name their entries in.
std::string ZipNameText(std::string_view bytes, bool flaggedUtf8);

// Whether a normalised entry path may be written below a target directory:
// not empty, not absolute ("/x"), no drive letter ("C:x"), no ".." component
// and no NUL byte.
bool IsContainedZipPath(std::string_view path);

// The CRC-32 as eight upper-case hex digits, or "" for 0.
std::string CrcText(std::uint32_t crc);

} // namespace tav
