#pragma once

#include <string>
#include <string_view>

namespace tav {

// Replaces the file at path with bytes so that a crash or a kill at any
// moment leaves either the old file or the new one, never a part of either:
// the bytes go to a temporary file ".<name>.tmp-XXXXXX" in the same directory,
// which is flushed to disk and then renamed over the target. An existing
// target keeps its permission bits; a target that is a symbolic link is
// replaced where the link points. Returns false on any failure, and then the
// old file is untouched and no temporary file is left.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);

// Deletes the temporary files that WriteFileAtomic calls cut short by a crash
// left in directory dir. Only call it while no other process may be
// writing files there.
void RemoveStaleTemporaries(const std::string& dir);

} // namespace tav
