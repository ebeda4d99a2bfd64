/*
 * Turns one pattern's automation points into the count-then-records text and back.
 * automationFileText and writeAutomationFile read only the table's searched points.
 * parseAutomationText checks and clamps each record without touching any table, and
 * readAutomationFile feeds it the file's bytes. replacePatternAutomation is the one step that
 * changes a table, so parsed points reach it only when a caller passes them on.
 */
#include "processor/formats/AutomationFile.h"

#include "params/EngineParameter.h"
#include "patterns/Pattern.h"
#include "processor/formats/NumberText.h"
#include "processor/formats/TextCursor.h"
#include "processor/formats/TextFileIO.h"

#include <cmath>
#include <string>

namespace kqv {
namespace {

// Highest pattern index a point may be placed in; clampPattern turns -5 into 0 and 200 into 127.
constexpr int kLastPattern = 127;

int clampPattern(int pattern)
{
    return pattern < 0 ? 0 : (pattern > kLastPattern ? kLastPattern : pattern);
}

// The record's own pattern number is not checked here, and replacePatternAutomation ignores it.
bool isStorablePoint(const AutomationPoint& point)
{
    const bool parameterOk = point.parameter == AutomationPoint::kFreeParameter ||
                             (point.parameter >= 0 && point.parameter < kParameterSlotCount);
    const bool stepOk = point.step >= 0 && point.step < kMaxPatternSteps;
    return parameterOk && stepOk && std::isfinite(point.value);
}

} // namespace

std::string automationFileText(const AutomationTable& table, int pattern)
{
    const int n = table.searchedCount();
    int matching = 0;
    // Counting first lets the count line be written before the records. Both passes use the same
    // n, so the count always equals the records that follow.
    for (int i = 0; i < n; ++i)
        if (table.points[i].pattern == pattern)
            ++matching;

    std::string text;
    text.reserve(size_t(matching + 1) * 24);
    appendInteger(text, matching);
    text += '\n';
    for (int i = 0; i < n; ++i) {
        const AutomationPoint& p = table.points[i];
        if (p.pattern != pattern)
            continue;
        appendInteger(text, p.parameter);
        text += ' ';
        appendInteger(text, p.pattern);
        text += ' ';
        appendInteger(text, p.step);
        text += ' ';
        appendFixed(text, double(p.value), 6);
        text += '\n';
    }
    return text;
}

bool writeAutomationFile(const AutomationTable& table, int pattern, const char* path)
{
    return writeTextFile(path, automationFileText(table, pattern));
}

std::vector<AutomationPoint> parseAutomationText(const char* data, size_t size)
{
    std::vector<AutomationPoint> points;
    TextCursor cursor(data, size);
    int count = 0;
    if (!cursor.readInt(count))
        count = 0;
    if (count < 0)
        count = 0;
    if (count > AutomationTable::kCapacity)
        count = AutomationTable::kCapacity;

    // Every record read uses up one of the count, whether kept or dropped. With count 2, a step-40
    // record followed by a valid one yields one point.
    for (int record = 0; record < count; ++record) {
        AutomationPoint point{};
        // A short record ends reading; the points already taken are kept.
        if (!cursor.readInt(point.parameter) || !cursor.readInt(point.pattern) || !cursor.readInt(point.step) ||
            !cursor.readFloat(point.value))
            break;
        if (!isStorablePoint(point))
            continue;
        point.value = point.value < -1.0f ? -1.0f : (point.value > 1.0f ? 1.0f : point.value);
        points.push_back(point);
    }
    return points;
}

bool readAutomationFile(std::vector<AutomationPoint>& points, const char* path)
{
    // Cleared first, so a failed read leaves nothing behind.
    points.clear();
    std::string text;
    if (!readTextFile(path, kMaxAutomationFileBytes, text))
        return false;
    points = parseAutomationText(text.data(), text.size());
    return true;
}

void replacePatternAutomation(AutomationTable& table, int pattern, const std::vector<AutomationPoint>& points)
{
    pattern = clampPattern(pattern);
    table.freePattern(pattern);
    for (const AutomationPoint& p : points)
        table.insertPoint(p.parameter, pattern, p.step, p.value);
}

} // namespace kqv
