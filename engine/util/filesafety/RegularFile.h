#pragma once
// Opening a file the user named for reading, only when it is a regular
// file: a FIFO would block the program until someone writes to it, a device
// may never end or may act on being opened. The type is checked before the
// file is opened, and the file is opened without blocking and checked again,
// so nothing put in its place meanwhile is read.

#include <cstdio>

namespace kqv {

// The file at `path` (UTF-8, either separator; links followed), open for
// reading in text or binary mode; null with errno set when it cannot be:
// ENOENT when there is none, EISDIR for a folder, kNotRegularFileError
// (util/filesafety/FileFault.h) for a FIFO, device or socket.
std::FILE* openRegularFile(const char* path, bool textMode);

} // namespace kqv
