#pragma once

#include <string>
#include <string_view>

namespace tav {

// The program's paths are UTF-8, as Linux file names are. Every file service
// passes the path it is given through this before calling the system. Old
// archives unpacked on Linux leave names whose bytes are GBK: when a path
// with characters beyond ASCII names nothing but its GBK bytes name
// something, those bytes are the path.
std::string NativePath(std::string_view path);

// A path from the system (the command line) as the program's UTF-8 text:
// UTF-8 as it is, and bytes that are no UTF-8 (a GBK name) decoded as GBK, so
// that NativePath finds the file by its GBK bytes again.
std::string PathFromNative(std::string_view nativePath);

} // namespace tav
