#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tav {

// One line per entry of the archive at path, for a developer to read:
//   Directory TAB Name TAB UncompressedSize TAB CompressedSize TAB Crc TAB IsFile
// with IsFile as 1 or 0. Control bytes in directories and names are written as
// \xNN, so every entry keeps to its line. Nothing when the file is not a ZIP
// archive or an entry cannot be read.
std::optional<std::vector<std::string>> DescribeZipEntries(const std::string& path);

} // namespace tav
