#pragma once
// The kit file (".pcm"): the sample paths of the eleven instrument parts BD..CH,
// one per line, each in double quotes; an empty path is two quotes.

#include "patterns/PartId.h"

#include <cstddef>
#include <string>

namespace kqv {

constexpr int kKitPathSize = 256; // 255 characters and the terminating NUL

// The most bytes a kit file may hold to be read. The largest the program
// writes is some 2.8 KB (11 paths of 255 bytes, quoted, with LF line ends).
constexpr size_t kMaxKitFileBytes = 64 * 1024;

// The file's text: the 11 paths (each at most 255 characters).
std::string kitFileText(const char (&paths)[kPartCount][kKitPathSize]);

// Writes the text through replaceFile (util/filesafety/FileReplacement.h): the old file
// stays whole unless the new one was written completely. Returns true on
// success, false (errno telling why) when it could not be written.
bool writeKitFile(const char (&paths)[kPartCount][kKitPathSize], const char* path);

// Reads 11 entries into paths (UTF-8 bytes, kept as they are). An entry
// that does not start with a quote, or is missing, repeats the previous
// entry (empty for the first). A quoted entry longer than 255 bytes does not
// fit its buffer and is refused: that part gets no path (nor does an entry
// repeating it), since a cut path would name another file.
void parseKitFileText(const std::string& text, char (&paths)[kPartCount][kKitPathSize]);

// parseKitFileText on the file at `path`. Returns true when the file was
// read, whatever it holds; false (errno telling why: ENOENT when there is
// none, EFBIG when it holds more than kMaxKitFileBytes) when it is no
// regular file or cannot be opened or read, with the buffers untouched.
bool readKitFile(char (&paths)[kPartCount][kKitPathSize], const char* path);

} // namespace kqv
