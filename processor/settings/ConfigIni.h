#pragma once
// Config.ini in the data folder: "key = value" entries separated by blanks
// (space, tab, carriage return, line feed); an entry that begins with ';' is
// a comment to the end of its line. Keys and values are tokens of at most 79
// non-blank characters; a longer word is split into further tokens. Values
// are numbers as strtol reads them in base 0 (decimal, 0x hexadecimal,
// leading-zero octal; no number gives 0). Known keys: LockToPresetLengths,
// EmulationEngine, and Skin, which is ignored. The last entry of a key wins.

#include <cstddef>

namespace kqv {

// The most bytes Config.ini may hold to be read: the program writes none,
// users a few lines, with comments.
constexpr size_t kMaxConfigIniBytes = size_t(1) << 20;

struct ConfigIniSettings {
    int lockToPresetLengths = 0;
    int emulationEngine = 4;
};

// Reads the file at `path` into `settings`, changing only the entries the file
// holds. Returns false when the file cannot be opened or is larger than
// kMaxConfigIniBytes (settings untouched).
bool readConfigIni(const char* path, ConfigIniSettings& settings);

} // namespace kqv
