#pragma once

#include <QString>
#include <QUrl>

#include <string>

namespace tav {

// A file name as Qt shows it (the open dialog's choice) back as the file
// system's bytes, as PathFromNative keeps them. Qt decodes names as UTF-8 and
// loses the bytes of one that is not (a Latin-1 name shows U+FFFD): a part of
// the path that names nothing is looked up in its directory among the entries
// that Qt shows by the same name.
std::string FileNameBytes(const QString& shown);

// The bytes of a dropped file's local path, from the URL's percent-encoding,
// which holds them exactly (a Latin-1 name arrives as "%E9"); "" for a URL that
// names no local file.
std::string DroppedFileBytes(const QUrl& url);

} // namespace tav
