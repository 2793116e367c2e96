#include "pages/BookTitle.h"

#include "host/files/NativePath.h"

namespace tav {

std::string BookTitleFromPath(const std::string& path) {
    // Positions from 1; -1 when absent, as the title rule is stated in them.
    auto lastPos = [&](char c) {
        auto p = path.rfind(c);
        return p == std::string::npos ? -1 : static_cast<int>(p) + 1;
    };
    const int slash = lastPos('/');
    const int dot = lastPos('.');
    if (slash > dot)
        return "Error";
    if (slash == -1)
        return {};
    // A name that is no UTF-8 (a Latin-1 one) is shown with U+FFFD for its
    // bad bytes; the path keeps them.
    return PathDisplayText(std::string_view(path).substr(static_cast<std::size_t>(slash),
                                                         static_cast<std::size_t>(dot - slash - 1)));
}

std::string PadNumber(int n, int width) {
    std::string text = std::to_string(n);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

} // namespace tav
