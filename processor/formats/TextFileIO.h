#pragma once
// Whole-file reading and writing of the processor's own small text files.
// Only regular files are read (util/filesafety/RegularFile.h: a FIFO or a
// device is refused before it is opened), whole into memory and at most
// a limit of each kind's own, so a parser works on a bounded buffer; files are
// written in binary mode, so every line ends in LF on every platform, and
// through replaceFile (util/filesafety/FileReplacement.h), so a write that
// fails leaves the old file whole. Paths may use either separator.

#include <cstddef>
#include <string>

namespace kqv {

// The limit of the skin files and Gui.ini, which users write by hand.
constexpr size_t kMaxTextFileBytes = size_t(1) << 20;

// Reads the whole file into `text`. False, with `text` empty and errno
// telling why (ENOENT: there is none), when the path is null or empty, the
// file is no regular file, cannot be opened or read, or holds more than
// `limit` bytes (EFBIG: told by its size, before it is read).
bool readTextFile(const char* path, size_t limit, std::string& text);

// Writes `text` as it is. False (errno telling why) when the path is null or
// empty or the file could not be written completely; the old file is then
// as it was.
bool writeTextFile(const char* path, const std::string& text);

} // namespace kqv
