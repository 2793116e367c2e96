#pragma once

#include <cstddef>
#include <string>

namespace tav::test {

// The two contents the rewriting helper alternates between: large enough that
// writing one takes a while, and different in every byte so that any mix of
// the two shows.
inline std::string RewriteContent(int which) {
    std::string bytes(1 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(which == 0 ? i % 251 : 255 - i % 241);
    return bytes;
}

} // namespace tav::test
