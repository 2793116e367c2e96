#pragma once

#include <string>
#include <string_view>

namespace tav {

// What WriteFileAtomic does with a target that is a symbolic link.
enum class AtomicLinks {
    Follow,  // the file the link names is replaced and the link stays (the
             // user's own files, which users keep elsewhere on purpose)
    Replace, // the link itself is replaced by the new file (the program's own
             // files, whose links nobody chose: the target is never written)
};

// Replaces the file at path with bytes so that a crash or a kill at any
// moment leaves either the old file or the new one, never a part of either:
// the bytes go to a temporary file ".<name>.tmp-XXXXXX" in the same directory,
// which is flushed to disk and then renamed over the target. An existing
// target keeps its permission bits. Returns false on any failure, and then the
// old file is untouched and no temporary file is left.
bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                     AtomicLinks links = AtomicLinks::Follow);

// Deletes the temporary files that WriteFileAtomic calls cut short by a crash
// left in directory dir. Only call it while no other process may be
// writing files there.
void RemoveStaleTemporaries(const std::string& dir);

} // namespace tav
