#include "NativePath.h"

#include "host/text/GbkCodec.h"

namespace tav {

std::string NativePath(std::string_view gbkPath) {
    // The program's text ends at the first NUL; so does a system path.
    return GbkToUtf8(gbkPath.substr(0, gbkPath.find('\0')));
}

} // namespace tav
