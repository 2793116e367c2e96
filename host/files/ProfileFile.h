#pragma once

#include <cstddef>
#include <string>

namespace tav {

// The settings service: "private profile" INI files, behaving where the
// program can notice like the Windows service its settings files come from.
// Paths, section names, keys and values are the program's UTF-8 text; on disk
// the names and values are GBK, as the program has always written them, and
// GB18030 for the characters GBK cannot hold, read and written by one
// lossless codec (see StateText.h), so every character survives and bytes
// that are no characters are kept. The conversion happens here and nowhere
// else.

// A value is read as if into a buffer of this many bytes, terminator included.
inline constexpr std::size_t kProfileValueBuffer = 10240;

// The value of key in section of file. Section and key names are compared
// without regard to ASCII case, blanks around keys and values are ignored, and
// a value enclosed in a pair of double or single quotes loses them. A missing
// file, section or key reads as "". A value is cut to at most 10,239 bytes
// of the file, and one byte less when the cut would split a double-byte
// character.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key);

// Sets key in section of file to value, written as "key=value". The file and
// the section are created when missing (a new file uses CR LF line ends).
// An existing key is rewritten in place; a new key goes after the last entry
// of its section, a new section at the end of the file. Everything else in the
// file (comments, other sections and keys, the line-end style) stays as it
// was, and the file is replaced atomically. Returns false, leaving the file
// untouched, when the file cannot be read or written, or when the names or
// the value cannot be stored in an INI line: an empty section or key, a
// section with "]", a key with "=" or starting with ";" or "[", or a line
// break or a NUL byte anywhere.
bool WriteProfileString(const std::string& file, const std::string& section, const std::string& key,
                        const std::string& value);

} // namespace tav
