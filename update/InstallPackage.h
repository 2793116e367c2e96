#pragma once

#include <string>

namespace tav {

enum class InstallResult {
    Installed,
    NoKey,        // built without a public key: every package is refused
    NoSignature,  // the signature is missing or malformed
    BadSignature, // the package or the signature was altered, or signed by another key
    NotAnArchive, // signed, but not a ZIP archive that can be read
    UnsafeEntry,  // an entry would land outside the program's directory
    NoReader,     // the package holds no reader at its root
    UnpackFailed, // an entry could not be unpacked
    SwapFailed,   // a file could not be moved into place
};

// Installs the package "Tavrelo.zip" of the program directory dir: its
// signature is checked against the public key (base64) before anything else;
// then the whole archive is looked over, unpacked into a staging directory
// beside the program, and swapped in by SwapInStagedFiles. Every refusal
// before the swap deletes the package and leaves the directory as it was.
InstallResult InstallPackage(const std::string& dir, const std::string& signature,
                             const std::string& publicKey);

// Moves every file of stagingDir to the same place below dir, each by one
// rename, the reader's executable "Tavrelo" last, then removes stagingDir. The
// files are flushed to disk first. A kill at any moment leaves the old or the
// new reader whole. False when a file could not be moved.
bool SwapInStagedFiles(const std::string& stagingDir, const std::string& dir);

} // namespace tav
