#pragma once

#include <string>

namespace tav {

// The directory an EPUB book is unpacked into while it is converted: made
// fresh in the run directory by the conversion itself, and deleted with
// everything in it when this object goes, however the conversion ends. Only a
// directory this object created is ever deleted.
class UnpackDirectory {
public:
    // runDirectory/baseName when that name is usable and nothing stands there
    // yet; otherwise a new runDirectory/tavrelo-epub-XXXXXX (random letters).
    // path() is "" when neither can be made.
    UnpackDirectory(const std::string& runDirectory, const std::string& baseName);
    ~UnpackDirectory();
    UnpackDirectory(const UnpackDirectory&) = delete;
    UnpackDirectory& operator=(const UnpackDirectory&) = delete;

    // GBK text, without a trailing "/".
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace tav
