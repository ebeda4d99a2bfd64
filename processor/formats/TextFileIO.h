#pragma once
// Whole-file reading and writing of the processor's own small text files.
// Files are read whole into memory, at most kMaxTextFileBytes, so a parser
// works on a bounded buffer whatever the file is (a device, a huge file);
// they are written in binary mode, so every line ends in LF on every
// platform, and through replaceFile (util/filesafety/FileReplacement.h), so a write that
// fails leaves the old file whole. Paths may use either separator.

#include <cstddef>
#include <string>

namespace kqv {

constexpr size_t kMaxTextFileBytes = size_t(1) << 20;

// Reads the whole file into `text`. False, with `text` empty, when the path is
// null or empty, the file cannot be opened or read, or it holds more than
// kMaxTextFileBytes bytes.
bool readTextFile(const char* path, std::string& text);

// Writes `text` as it is. False (errno telling why) when the path is null or
// empty or the file could not be written completely; the old file is then
// as it was.
bool writeTextFile(const char* path, const std::string& text);

} // namespace kqv
