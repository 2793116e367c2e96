#pragma once

#include <string>

namespace tav {

// Every unpack directory holds this empty file from the moment it is made, so
// one left behind by a crash or a kill is known for the conversion's own.
inline constexpr const char* kUnpackMarker = ".tavrelo-unpacked-book";

// The directory an EPUB book is unpacked into while it is converted: made
// fresh in the run directory by the conversion itself, and deleted with
// everything in it when this object goes, however the conversion ends. Only a
// directory this object created is ever deleted.
class UnpackDirectory {
public:
    // runDirectory/baseName when that name is usable and nothing stands there
    // yet; otherwise a new runDirectory/tavrelo-epub-XXXXXX (random letters).
    // A name is not usable when it is empty, "." or "..", holds a "/", starts
    // with "." (the temporary files of the state files do), or is or starts
    // with the name of a state file ("Ebook.ini", "Bookmark.lst", in any case):
    // a directory left there would stand where the settings or the history
    // belong. path() is "" when no directory can be made.
    UnpackDirectory(const std::string& runDirectory, const std::string& baseName);
    ~UnpackDirectory();
    UnpackDirectory(const UnpackDirectory&) = delete;
    UnpackDirectory& operator=(const UnpackDirectory&) = delete;

    // UTF-8 text, without a trailing "/".
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Deletes the unpack directories that a crash or a kill left in runDirectory
// directories right inside it that hold kUnpackMarker as a file. Links
// and unmarked directories stay. Only call it while no other reader may be
// converting a book there.
void RemoveLeftoverUnpackDirectories(const std::string& runDirectory);

} // namespace tav
