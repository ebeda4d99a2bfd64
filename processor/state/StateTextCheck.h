#pragma once
// A look at the text of a saved state before any XML parser sees it. The
// state comes from the host's project and is untrusted; the framework's
// parser recurses once per nesting level, expands entities of a document
// type declaration without limit and reads UTF-8 without bounds checks, so
// only text that passes here is parsed.
//
// The program's own documents are four levels deep, with a few hundred
// attributes or children per element at most; the limits leave ample room.

#include <cstddef>

namespace kqv {

struct StateTextLimits {
    size_t maximumBytes = 16u << 20;
    int maximumDepth = 16;
    int maximumChildren = 4096;   // child elements of one element
    int maximumAttributes = 4096; // attributes of one element
};

// True when `text` (n bytes, no terminator needed) is valid UTF-8 without NUL
// bytes, has no document type declaration or other "<!" markup besides
// comments and CDATA sections, every tag and comment ends, and the element
// structure stays within the limits.
bool isAcceptableStateText(const char* text, size_t n, const StateTextLimits& limits = {});

} // namespace kqv
