#pragma once
// Words and quoted names of the skin and Gui.ini texts, read whole whatever
// their length, of which a bounded part is kept.

#include "processor/formats/TextCursor.h"

#include <string>

namespace kqv {

// Skips white space, then takes every byte up to the next white space (or
// the end); keeps the first `keep` of them.
std::string readWord(TextCursor& cursor, size_t keep);

// After an opening '"': takes every byte up to and including the closing
// '"' (or up to the end). Returns the first `keep` of them, without the
// quote; tooLong tells that there were more.
std::string readQuotedRest(TextCursor& cursor, size_t keep, bool& tooLong);

// The number of a SKIN_SCALE entry: true when a number follows the blanks,
// and `scale` its usable value. A number that does not read as a finite
// float (1e39, 1e-50, nan) or lies outside 0.25..4 counts as 1. False,
// taking only the blanks, when no number follows.
bool readSkinScale(TextCursor& cursor, float& scale);

} // namespace kqv
