#pragma once

#include <string>
#include <string_view>

namespace tav {

// A path is the file system's bytes, from wherever it comes (the command
// line, the open dialog, a drop, the channel) to open() and into the history
// and back; it is decoded only to show a name (PathDisplayText). Names on
// Linux are UTF-8 as a rule, and such paths are the program's text as they
// are. Every file service passes the path it is given through NativePath
// before calling the system: old archives unpacked on Linux leave names whose
// bytes are GBK, so when a UTF-8 path with characters beyond ASCII names
// nothing but its spelling in GBK (GB18030 for what GBK lacks) names
// something, those bytes are the path. Bytes that are no UTF-8 are the path
// as they are.
std::string NativePath(std::string_view path);

// A path from the system (the command line, a drop, the open dialog) as the
// program keeps it: UTF-8 as it is; a GBK name (bytes that are all GBK or
// GB18030 characters) as its UTF-8 text, which NativePath finds by its GBK
// bytes again and the history writes as those bytes; any other bytes (a
// Latin-1 name, FF FE) as they are.
std::string PathFromNative(std::string_view nativePath);

// A path (or a part of one) as text to show: UTF-8 as it is, a byte that is
// no UTF-8 as U+FFFD.
std::string PathDisplayText(std::string_view path);

} // namespace tav
