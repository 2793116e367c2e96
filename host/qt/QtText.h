#pragma once

#include "host/text/GbkCodec.h"

#include <QString>
#include <string>

namespace tav {

// The edges where the program's GBK text meets Qt's Unicode strings.
inline QString FromGbk(const std::string& gbk) {
    return QString::fromStdU16String(GbkToUtf16(gbk));
}
inline std::string ToGbk(const QString& text) {
    return Utf16ToGbk(text.toStdU16String());
}

} // namespace tav
