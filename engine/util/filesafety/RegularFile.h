#pragma once
// Opening and reading a file the user named, only when it is a regular
// file: a FIFO would block the program until someone writes to it, a device
// may never end or may act on being opened. The type is checked before the
// file is opened, and the file is opened without blocking and checked again
// by its identity, so nothing put in its place meanwhile is read. Whole
// files are read by one bounded reader, whose limit is checked against the
// file's size before a byte is read.

#include <cstddef>
#include <cstdio>
#include <string>

namespace kqv {

// The file at `path` (UTF-8, either separator; links followed), open for
// reading (binary); null with errno set when it cannot be:
// ENOENT when there is none, EISDIR for a folder, kNotRegularFileError
// (util/filesafety/FileFault.h) for a FIFO, device or socket.
std::FILE* openRegularFile(const char* path);

// Reads an open file whole into `content`: 0 when it was read, EFBIG when it
// holds more than `limit` bytes (told by its size before anything is read,
// or by a read past the limit when it grew), else the read's error; on any
// failure `content` is empty.
int readWhole(int fd, size_t limit, std::string& content);

// The whole of the regular file at `path` (as openRegularFile finds it), at
// most `limit` bytes: 0, or the error as above (ENOENT when there is none).
int readRegularFile(const char* path, size_t limit, std::string& content);

} // namespace kqv
