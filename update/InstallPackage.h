#pragma once

#include <string>

namespace tav {

enum class InstallResult {
    Installed,
    NoKey,        // built without a public key: every package is refused
    NoSignature,  // the signature is missing or malformed
    BadSignature, // the package or the signature was altered, or signed by another key
    NotAnArchive, // signed, but not a ZIP archive that can be read
    UnsafeEntry,  // an entry would land outside the program's directory, or is a link
    NoReader,     // the package holds no reader at its root
    UnpackFailed, // an entry could not be unpacked
    PlaceTaken,   // a file of the package where the program has a directory, or the reverse
    SwapFailed,   // a file could not be moved into place
};

// Installs the package "Tavrelo.zip" of the program directory dir: its
// signature is checked against the public key (base64) before anything else;
// then the whole archive is looked over, unpacked into a staging directory
// beside the program, and swapped in by SwapInStagedFiles. Every refusal
// deletes the package and the staging directory; one before the swap leaves
// the program's directory as it was.
InstallResult InstallPackage(const std::string& dir, const std::string& signature,
                             const std::string& publicKey);

// Whether a path of a package (relative, "/" between names) names one of the
// user's state files, or something inside or beside one that would take its
// place ("Ebook.ini", "Bookmark.lst" and their temporary files, in any case):
// those are never installed, whatever a package holds.
bool IsUserStatePath(const std::string& path);

// Moves every file of stagingDir to the same place below dir, each by one
// rename, the reader's executable "Tavrelo" last, then removes stagingDir.
// The user's state files are never replaced, deleted or created (see
// IsUserStatePath). Every place is checked before the first rename: a
// directory, or anything but a directory on the way to one, where a file must
// go gives PlaceTaken with nothing moved. The files are flushed to disk first.
// A kill at any moment leaves the old or the new reader whole. SwapFailed when
// a file could not be moved.
InstallResult SwapInStagedFiles(const std::string& stagingDir, const std::string& dir);

} // namespace tav
