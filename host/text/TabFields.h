#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav {

// A field of a tab-separated line of the program's own files, with backslash,
// tab, CR and LF escaped ("\\", "\t", "\r", "\n"), and back: nothing for a
// field that ends in a lone backslash or holds another escape.
std::string EscapedTabField(std::string_view text);
std::optional<std::string> UnescapedTabField(std::string_view text);

} // namespace tav
