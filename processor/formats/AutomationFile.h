#pragma once
// The automation file (".pcf") of a patch: the points of one pattern, as a
// count line followed by one line per point:
//     2
//     34 5 0 0.250000
//     -1 5 3 0.000000
// with parameter, pattern, step and value ("%d %d %d %f"). Free slots of the
// pattern are written like the others, with parameter -1.

#include "params/AutomationTable.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kqv {

// The most bytes an automation file may hold to be read: the program writes
// at most some 21 KB (1024 points of at most 20 bytes).
constexpr size_t kMaxAutomationFileBytes = 256 * 1024;

// The text of the searched points of the table whose pattern is `pattern`,
// free ones included, in table order.
std::string automationFileText(const AutomationTable& table, int pattern);

// Writes automationFileText (as writeTextFile does). False when the file
// could not be written completely; the old one is then as it was.
bool writeAutomationFile(const AutomationTable& table, int pattern, const char* path);

// The points of an automation text. The count on the first line (0 when it
// is no number) is held to 0..1024, and reading stops after that many
// records, at the end of the text or at the first record without four
// numbers. Records kept: parameter -1 (a free slot) or 0..255, step 0..31
// and a finite value (held to -1..1; a negative value counts as no point
// wherever the table is read); others are dropped.
std::vector<AutomationPoint> parseAutomationText(const char* data, size_t size);

// Reads an automation file into `points`. False, with `points` empty, when
// the file cannot be opened or read.
bool readAutomationFile(std::vector<AutomationPoint>& points, const char* path);

// Frees every searched point of `pattern` (held to 0..127), then inserts the
// points in order as points of that pattern, whatever pattern they were
// saved from: each takes the first free searched slot, else the slot at the
// count; points that find no slot below 1024 are dropped.
void replacePatternAutomation(AutomationTable& table, int pattern, const std::vector<AutomationPoint>& points);

} // namespace kqv
