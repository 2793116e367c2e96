#include "host/qt/common/FileNameBytes.h"

#include "host/files/NativePath.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace tav {
namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The entry of directory that Qt shows as name, or "" when none does.
std::string entryShownAs(const std::string& directory, const QString& name) {
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.empty() ? "/" : directory.c_str()),
                                                  ::closedir);
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir.get()))
        if (QFile::decodeName(entry->d_name) == name)
            return entry->d_name;
    return {};
}

} // namespace

std::string FileNameBytes(const QString& shown) {
    const QByteArray encoded = QFile::encodeName(shown);
    std::string path(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    if (path.empty() || exists(path))
        return PathFromNative(path);
    // Part by part: each that names nothing as Qt spells it is the entry that
    // Qt shows by its name.
    std::string resolved;
    const QStringList parts = shown.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            resolved += '/';
        const QByteArray part = QFile::encodeName(parts[i]);
        std::string next = resolved + std::string(part.constData(), static_cast<std::size_t>(part.size()));
        if (!parts[i].isEmpty() && !exists(next)) {
            const std::string entry = entryShownAs(resolved, parts[i]);
            if (!entry.empty())
                next = resolved + entry;
        }
        resolved = std::move(next);
    }
    return PathFromNative(resolved);
}

std::string DroppedFileBytes(const QUrl& url) {
    if (!url.isLocalFile())
        return {};
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return PathFromNative(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace tav
