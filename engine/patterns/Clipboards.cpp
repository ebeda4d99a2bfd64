#include "patterns/Clipboards.h"

#include <cstring>

namespace kqv {

// Both are constant-initialized, so they hold their start values before any
// engine is constructed.
Pattern patternClipboard;
uint8_t partClipboard[kMaxPatternSteps] = {};

void resetClipboards()
{
    patternClipboard = Pattern();
    std::memset(partClipboard, 0, sizeof(partClipboard));
}

} // namespace kqv
