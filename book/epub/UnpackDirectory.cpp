#include "book/epub/UnpackDirectory.h"

#include "host/files/FileOps.h"
#include "host/files/NativePath.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

namespace tav {
namespace {

constexpr std::string_view kFallbackPrefix = "/tavrelo-epub-";
constexpr std::string_view kRandomPart = "XXXXXX";

// A base name names one new directory right inside the run directory: not
// empty, not "." or "..", no "/" and no NUL (the text would end there).
bool usableBaseName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

UnpackDirectory::UnpackDirectory(const std::string& runDirectory, const std::string& baseName) {
    if (usableBaseName(baseName)) {
        const std::string candidate = runDirectory + "/" + baseName;
        // mkdir fails on anything already there (a directory, a file, a link),
        // so a directory that exists is never taken over.
        if (::mkdir(NativePath(candidate).c_str(), 0777) == 0) {
            m_path = candidate;
            return;
        }
    }
    std::string native = NativePath(runDirectory);
    native.append(kFallbackPrefix).append(kRandomPart);
    if (::mkdtemp(native.data()) != nullptr)
        m_path =
            runDirectory + std::string(kFallbackPrefix) + native.substr(native.size() - kRandomPart.size());
}

UnpackDirectory::~UnpackDirectory() {
    if (!m_path.empty())
        DeleteDirectory(m_path);
}

} // namespace tav
