/*
 * Edits one pattern's steps: clearing, copying and pasting a row through the shared part
 * clipboard, repeating, rotating and randomizing. The getters clamp stored header fields, which
 * may hold any value, to their ranges. Most edits touch only the first stepsInLength() steps.
 * Unlike getLength(), that can be 0, and the edit then does nothing. copyPart and pastePart move
 * the row's steps across the whole kMaxPatternSteps range, whatever the length.
 */
#include "patterns/Pattern.h"

#include "patterns/Clipboards.h"
#include "util/EngineRandom.h"

namespace kqv {
namespace {

int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

// Index of the step whose content lands on step j when rotating by n within
// `steps` steps (steps >= 1). n may be any int.
int rotationSource(int j, int n, int steps)
{
    // With steps = 16 and n = 3, step 0 takes step 13, so content moves forward 3 steps. n = -19
    // gives shift -3, so step 0 takes step 3. Since shift is smaller than steps in size, one
    // correction brings source into range.
    const int shift = n % steps; // -(steps - 1) .. steps - 1
    int source = j - shift;
    if (source < 0)
        source += steps;
    else if (source >= steps)
        source -= steps;
    return source;
}

uint8_t randomCode()
{
    // Each code is 0 or 1, drawn from the process-wide generator.
    return uint8_t(processRandom().next() % 2);
}

} // namespace

int Pattern::getLength() const { return clampInt(length, 1, kMaxPatternSteps); }
int Pattern::getShuffle() const { return clampInt(shuffle, 0, 127); }
int Pattern::getScale() const { return clampInt(scale, 0, 3); }
int Pattern::getFlam() const { return clampInt(flam, 0, 127); }

int Pattern::stepsInLength() const { return clampInt(length, 0, kMaxPatternSteps); }

void Pattern::clearSteps()
{
    for (PatternStep& step : steps)
        step = PatternStep();
}

void Pattern::clearPart(int row)
{
    if (!isValidRow(row))
        return;
    const int count = stepsInLength();
    for (int i = 0; i < count; ++i)
        steps[i].rows[row] = 0;
}

void Pattern::copyPart(int row) const
{
    if (!isValidRow(row))
        return;
    for (int i = 0; i < kMaxPatternSteps; ++i)
        partClipboard[i] = steps[i].rows[row];
}

void Pattern::pastePart(int row)
{
    if (!isValidRow(row))
        return;
    for (int i = 0; i < kMaxPatternSteps; ++i)
        steps[i].rows[row] = partClipboard[i];
}

void Pattern::repeatSteps()
{
    const int count = stepsInLength();
    if (count < 1)
        return;
    // Tiles the first count steps over the rest: with count 8, step 3 is copied to steps 11, 19
    // and 27. Steps inside the length are not changed.
    for (int i = 0; i < count; ++i)
        for (int j = i + count; j < kMaxPatternSteps; j += count)
            steps[j] = steps[i];
}

void Pattern::shiftSteps(int n)
{
    const int count = stepsInLength();
    if (count < 1)
        return;
    // Reads come from a copy because rotating in place would overwrite steps before they are read;
    // shiftPart does the same for its single row.
    const Pattern copy = *this;
    for (int j = 0; j < count; ++j)
        steps[j] = copy.steps[rotationSource(j, n, count)];
}

void Pattern::shiftPart(int n, int row)
{
    const int count = stepsInLength();
    if (count < 1 || !isValidRow(row))
        return;
    const Pattern copy = *this;
    for (int j = 0; j < count; ++j)
        steps[j].rows[row] = copy.steps[rotationSource(j, n, count)].rows[row];
}

void Pattern::randomizeSteps()
{
    const int count = stepsInLength();
    for (int i = 0; i < count; ++i)
        for (int row = 0; row < kRowCount; ++row)
            steps[i].rows[row] = randomCode();
}

void Pattern::randomizePart(int row)
{
    if (!isValidRow(row))
        return;
    const int count = stepsInLength();
    for (int i = 0; i < count; ++i)
        steps[i].rows[row] = randomCode();
}

} // namespace kqv
