#pragma once
// The kit file (".pcm"): the sample paths of the eleven instrument parts BD..CH,
// one per line, each in double quotes; an empty path is two quotes.

#include "patterns/PartId.h"

namespace kqv {

constexpr int kKitPathSize = 256; // 255 characters and the terminating NUL

// Writes the 11 paths (each at most 255 characters). Returns true on success,
// false when the file cannot be opened or written completely.
bool writeKitFile(const char (&paths)[kPartCount][kKitPathSize], const char* path);

// Reads 11 entries into paths. Each quoted entry keeps its first 255
// characters (the rest up to the closing quote is dropped); an entry that
// does not start with a quote, or is missing, repeats the previous entry
// (empty for the first). Returns true when the file was opened, whatever it
// holds; false when it cannot be opened, with the buffers untouched.
bool readKitFile(char (&paths)[kPartCount][kKitPathSize], const char* path);

} // namespace kqv
