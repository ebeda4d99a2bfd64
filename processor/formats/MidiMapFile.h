#pragma once
// The MIDI map file (".map"): the controller map and the key map, 128
// entries each (a parameter index, -1 for none):
//     MidiMapSize = 128
//     <128 lines, controller map entries 0..127>
//     <128 lines, key map entries 0..127>
// The reader takes more than the writer makes: lines starting with ";" are
// comments, and any "key = value" line is read, of which only MidiMapSize
// (1 to 128, decimal, "0x" hexadecimal or leading-zero octal) acts: that
// many controller entries follow, then that many key entries.

#include <cstddef>
#include <string>

namespace kqv {

constexpr int kMidiMapSize = 128;
constexpr int kMidiMapKeySize = 79; // longest key or value token read
// The most bytes a map file may hold to be read: the program writes some
// 1.2 KB; a hand-made one may carry comments.
constexpr size_t kMaxMidiMapFileBytes = 64 * 1024;

// The text of both maps.
std::string midiMapFileText(const int (&controllerMap)[kMidiMapSize], const int (&keyMap)[kMidiMapSize]);

// Writes midiMapFileText (as writeTextFile does). False when the file could
// not be written completely; the old one is then as it was.
bool writeMidiMapFile(const int (&controllerMap)[kMidiMapSize], const int (&keyMap)[kMidiMapSize], const char* path);

// Both maps as a map text gives them: every entry -1, then the entries the
// text sets. A run of entries stops at the end of the text or at a token that
// is no integer (which is then read as a key). Entries below -1 become -1.
void parseMidiMapText(const char* data, size_t size, int (&controllerMap)[kMidiMapSize], int (&keyMap)[kMidiMapSize]);

// Reads a map file into both maps. False, with the maps unchanged, when the
// file cannot be opened or read.
bool parseMidiMapFile(int (&controllerMap)[kMidiMapSize], int (&keyMap)[kMidiMapSize], const char* path);

} // namespace kqv
