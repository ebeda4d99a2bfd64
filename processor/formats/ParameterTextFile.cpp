/*
 * Writes and reads the parameter text file, one quoted display name and value per line. Writing
 * walks host indices 0 to 165 through the caller's value function. Reading first parses every line
 * into index and clamped-value pairs, then hands them in file order to the caller's apply
 * function.
 */
#include "processor/formats/ParameterTextFile.h"

#include "processor/formats/HostParameterTable.h"
#include "processor/formats/NumberText.h"
#include "processor/formats/TextCursor.h"
#include "processor/formats/TextFileIO.h"

#include <cmath>
#include <cstring>
#include <string>

namespace kqv {
namespace {

constexpr int kRenamedCbSelectTarget = 69;

// Length-checked comparison, because the name is a slice of the file with no terminator.
bool sameName(const char* name, size_t length, const char* candidate)
{
    return std::strlen(candidate) == length && std::memcmp(name, candidate, length) == 0;
}

} // namespace

int parameterIndexOfFileName(const char* name, size_t length)
{
    // Names of kParameterFileNameSize bytes or more match nothing, without a search.
    if (name == nullptr || length == 0 || length >= size_t(kParameterFileNameSize))
        return -1;
    // Master volume is skipped, so its line, which the writer does emit, is ignored on read.
    for (int i = 0; i < kFedHostParameterCount; ++i)
        if (i != kMasterVolumeParameter && sameName(name, length, hostParameterName(i)))
            return i;
    // Reached only when no fed parameter's name matched.
    if (sameName(name, length, "CB/RI select"))
        return kRenamedCbSelectTarget;
    return -1;
}

std::string parameterFileText(const std::function<float(int index)>& hostParameterValue)
{
    std::string text;
    text.reserve(size_t(kFedHostParameterCount) * 32);
    for (int i = 0; i < kFedHostParameterCount; ++i) {
        text += '"';
        text += hostParameterName(i);
        text += "\" = ";
        // Eight decimals; with no value function each line reads 0.00000000.
        appendFixed(text, hostParameterValue ? double(hostParameterValue(i)) : 0.0, 8);
        text += '\n';
    }
    return text;
}

bool writeParameterFile(const std::function<float(int index)>& hostParameterValue, const char* path)
{
    return writeTextFile(path, parameterFileText(hostParameterValue));
}

std::vector<ParameterAssignment> parseParameterText(const char* data, size_t size)
{
    std::vector<ParameterAssignment> assignments;
    TextCursor cursor(data, size);
    // Every line looked at uses up one round, skipped or kept, so at most kParameterFileLineLimit
    // lines are read.
    for (int record = 0; record < kParameterFileLineLimit; ++record) {
        cursor.skipWhitespace();
        if (cursor.atEnd())
            break;
        if (!cursor.take('"')) {
            cursor.skipLine();
            continue;
        }
        // The name runs to the next double quote, or to the end.
        const size_t nameStart = cursor.position();
        // An unclosed quote takes the rest of the text as the name, and reading then ends.
        while (!cursor.atEnd() && cursor.peek() != '"')
            cursor.get();
        const size_t nameLength = cursor.position() - nameStart;
        cursor.take('"');

        // A missing equals sign or value leaves the cursor at what stands
        // there, so a following quoted record is still found.
        cursor.skipWhitespace();
        float value = 0.0f;
        if (!cursor.take('=') || !cursor.readFloat(value))
            continue;
        cursor.skipWhitespace();

        const int index = parameterIndexOfFileName(data + nameStart, nameLength);
        if (index < 0 || !std::isfinite(value))
            continue;
        // Values are held to 0..1: 1.2 becomes 1 and -0.3 becomes 0.
        assignments.push_back({index, value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value)});
    }
    return assignments;
}

bool readParameterFile(const std::function<void(int index, float value)>& applyParameter, const char* path)
{
    std::string text;
    if (!readTextFile(path, kMaxParameterFileBytes, text))
        return false;
    const std::vector<ParameterAssignment> assignments = parseParameterText(text.data(), text.size());
    // Without an apply function the file is still read and parsed, and true is returned.
    if (applyParameter)
        for (const ParameterAssignment& a : assignments)
            applyParameter(a.index, a.value);
    return true;
}

} // namespace kqv
