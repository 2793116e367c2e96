#pragma once

#include "host/text/TextEncoding.h"

#include <optional>
#include <string_view>

namespace tav {

// The encoding an EPUB content file names for itself: a byte-order mark, the
// XML declaration's encoding="..." or a <meta charset="..."> (or its
// http-equiv form) near the top. Nothing when it names none, or one the
// reader does not decode (UTF-8, GBK and its kin, Big5, UTF-16).
std::optional<TextEncoding> DeclaredEncoding(std::string_view bytes);

// The encoding to read a content file in: the one it names; without one,
// UTF-8. Books made for Chinese readers often hold GBK while naming UTF-8 or
// nothing: bytes that are not UTF-8 then are GBK, as plain-text books are.
TextEncoding ContentEncoding(std::string_view bytes);

} // namespace tav
