#pragma once
// The parameter text file (".kqvp"): one line per host parameter 0 to 165 in
// index order, its display name in double quotes, " = " and its normalised
// value with eight decimals:
//     "BD level" = 0.75000000
// Lines are read by name, so files from other versions with other or fewer
// names still load what they share with this one.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kqv {

constexpr int kParameterFileLineLimit = 166; // records read from one file at most
constexpr int kParameterFileNameSize = 256;  // longest name read is 255 characters
// The most bytes a parameter file may hold to be read: the program writes
// some 6 KB (166 lines of a name and a value).
constexpr size_t kMaxParameterFileBytes = 64 * 1024;

struct ParameterAssignment {
    int index;   // host and engine parameter 0..165, never the master volume
    float value; // 0..1
};

// The index a file name stands for: the first host parameter 0..165 with
// this exact display name, with two exceptions: "Master Volume" stands for
// nothing (the master volume is never loaded from a file), and the old name
// "CB/RI select" stands for 69. -1 when the name stands for nothing.
int parameterIndexOfFileName(const char* name, size_t length);

// The 166 lines with hostParameterValue(i) for i = 0..165.
std::string parameterFileText(const std::function<float(int index)>& hostParameterValue);

// Writes parameterFileText (as writeTextFile does). False when the file could
// not be written completely; the old one is then as it was.
bool writeParameterFile(const std::function<float(int index)>& hostParameterValue, const char* path);

// The assignments of a parameter text, in file order. Reads at most 166
// records, each `"name" = value` with any whitespace around the equals sign
// and after the value. A record whose name stands for nothing, whose name is
// longer than 255 characters, or whose value is no finite number is skipped;
// a line that does not start with a double quote is skipped whole. Values
// are held to 0..1.
std::vector<ParameterAssignment> parseParameterText(const char* data, size_t size);

// Reads a parameter file and hands each assignment, in file order, to
// applyParameter (which the processor implements by setting the host
// parameter with host notification and the engine parameter). Nothing is
// applied unless the whole file could be read. False when the file cannot be
// opened or read.
bool readParameterFile(const std::function<void(int index, float value)>& applyParameter, const char* path);

} // namespace kqv
