#pragma once

#include <cstdint>
#include <string>

namespace tav {

// A modification time as an archive stores it, broken down; month and day
// count from 1.
struct ZipTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const ZipTime&) const = default;
};

// One entry of a ZIP archive. Texts are UTF-8; the path is normalised (see
// NormalizeZipPath), so it is Directory + "/" + Name, or Name alone at the root.
struct ZipEntryInfo {
    // False when both the CRC-32 and the uncompressed size are 0: such an entry
    // is taken for a directory, and so is an empty file.
    bool IsFile = false;
    std::string Name;      // the last component of the path
    std::string Directory; // the path before its last "/"; "" at the root
    std::string Comment;
    std::int64_t UncompressedSize = 0;
    std::int64_t CompressedSize = 0;
    ZipTime Modified;
    std::string Crc; // eight upper-case hex digits, "" when the CRC-32 is 0

    bool operator==(const ZipEntryInfo&) const = default;
};

} // namespace tav
