#pragma once

#include <map>
#include <optional>
#include <string>

namespace tav {

// The Unix permission bits (rwx for user, group and others; never set-id)
// that an archive made on a Unix system records for its entries, by entry path
// as ZipEntryInfo gives it (Directory + "/" + Name). Entries from other systems
// are left out. Nothing when the file is not a readable ZIP archive.
std::optional<std::map<std::string, unsigned>> ReadZipUnixModes(const std::string& path);

} // namespace tav
