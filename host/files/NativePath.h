#pragma once

#include <string>
#include <string_view>

namespace tav {

// The program names files in GBK; Linux file names are UTF-8. Every file
// service converts the path it is given with this before calling the system.
std::string NativePath(std::string_view gbkPath);

} // namespace tav
