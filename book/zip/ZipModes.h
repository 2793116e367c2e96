#pragma once

#include <map>
#include <optional>
#include <string>

namespace tav {

// The Unix modes that an archive made on a Unix system records for its
// entries: the file type (S_IFMT bits: a link, a directory, a regular file, or
// 0 when not recorded) and the permission bits (rwx for user, group and
// others; never set-id), by entry path as ZipEntryInfo gives it (Directory +
// "/" + Name). Entries from other systems are left out. Nothing when the file
// is not a readable ZIP archive.
std::optional<std::map<std::string, unsigned>> ReadZipUnixModes(const std::string& path);

} // namespace tav
