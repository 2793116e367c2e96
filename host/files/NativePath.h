#pragma once

#include <string>
#include <string_view>

namespace tav {

// The program names files in GBK; Linux file names are UTF-8. Every file
// service converts the path it is given with this before calling the system.
// Old archives unpacked on Linux leave names whose bytes are GBK: when the
// UTF-8 spelling of a path names nothing but its GBK bytes name something,
// those bytes are the path.
std::string NativePath(std::string_view gbkPath);

// A path from the system (the command line) as the program's GBK text: UTF-8
// converted, and bytes that are no UTF-8 (a GBK name) taken as they are.
std::string GbkPathFromNative(std::string_view nativePath);

} // namespace tav
