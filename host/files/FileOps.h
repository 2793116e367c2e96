#pragma once

#include "host/files/AtomicWrite.h"
#include "host/files/RunDirectory.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tav {

// Whole-file services. Paths are UTF-8 text (see NativePath.h). None of them
// reports an error other than through its result.

// Whether anything (file or directory) exists at path.
bool FileExists(const std::string& path);
// Whether path names a directory (or a link to one).
bool DirectoryExists(const std::string& path);
// Deletes the file at path; a missing file, or a directory, is left alone.
void DeleteFile(const std::string& path);
// Deletes the directory at path with everything in it. Anything that is not a
// directory (a file, a symbolic link) is left alone.
void DeleteDirectory(const std::string& path);

// Opens the file at path for reading, only when it is a regular file: a FIFO,
// device, socket or directory is refused without waiting (opening a FIFO
// would block until some other process writes to it). The descriptor, or -1
// with errno set (EINVAL for a file that is not regular).
int OpenRegularFile(const std::string& path);

// Writes all of bytes to the open file descriptor, going on after an
// interrupted or partial write; false when a write fails.
bool WriteAll(int fd, std::string_view bytes);
// Whether path names a regular file (links followed) that can be opened for
// reading.
bool IsReadableRegularFile(const std::string& path);

enum class FileRead { Done, Missing, Failed };
// Reads the whole file at path into bytes, or its first maxBytes, telling a
// missing file (no bytes) from one that exists but cannot be read (or is no
// regular file). With afterEachBlock, a large file is read a megabyte at a
// time, calling it after each (to serve the window meanwhile).
FileRead ReadFileBytesInto(const std::string& path, std::string& bytes, std::size_t maxBytes = SIZE_MAX,
                           const std::function<void()>& afterEachBlock = {});
// The whole file as bytes, or its first maxBytes; no bytes when it is missing
// or unreadable.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes = SIZE_MAX);

// Bytes as text: everything before the first NUL.
std::string BytesToText(std::string_view bytes);
// The whole file as text. It ends at the first NUL, or at the first 0x1A (the
// old end-of-file mark) that is not the second byte of a double-byte
// character. A missing or unreadable file gives "".
std::string ReadFileText(const std::string& path);

// Where such a text ends in bytes that start on a character: the first NUL or
// standalone 0x1A at or after from, or npos. A 0x1A is a second byte when the
// run of GBK lead bytes (81..FE) just before it is odd: the bytes pair off
// from the run's start, as any other byte ends a character.
//
//   FindTextEnd("ab\x1A") == 2;  FindTextEnd("\x81\x1A\x1A") == 2
std::size_t FindTextEnd(std::string_view bytes, std::size_t from = 0);

} // namespace tav
