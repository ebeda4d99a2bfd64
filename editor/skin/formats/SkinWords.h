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
// '"' (or up to the end). Returns them without the quote when there are at
// most `keep`; otherwise returns "" and sets tooLong.
std::string readQuotedRest(TextCursor& cursor, size_t keep, bool& tooLong);

} // namespace kqv
