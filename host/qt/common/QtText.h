#pragma once

#include <QString>
#include <string>

namespace tav {

// The edges where the program's UTF-8 text meets Qt's strings.
inline QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToUtf8(const QString& text) {
    return text.toStdString();
}

} // namespace tav
