#pragma once
// Display names of the engine parameters and the texts that show a parameter
// value to the user (the editor's status line, the pattern menu). Display only:
// nothing stores or parses these strings.

#include <cstddef>

namespace kqv {

constexpr int kLongestParameterName = 13; // characters, without the terminating zero
constexpr int kParameterTextSize = 32;    // a buffer this size holds every text of a value in 0..1

// The name of an engine parameter; "" for indices without a name and outside
// 0..165. The string is static.
const char* getParameterName(int index);

// Some texts show a stored value rather than the value passed in: the filter
// mode, the model selects, and the alternative sample labels of the BD and SD
// tone and snappy texts. Returns the parameter whose effective value (the
// current pattern's stored value while per-pattern values are on, else the
// current value) the text of `index` reads, or -1 when it reads none.
int parameterTextSource(int index);

// Writes the display text of `value` for parameter `index` into `out`, at most
// outSize bytes including the terminating zero (nothing when outSize is 0).
// `sourceValue` is the effective value of parameter parameterTextSource(index)
// and is ignored when that is -1. Values outside 0..1, NaN and infinities give
// a bounded text, cut at outSize.
void getParameterText(int index, float value, float sourceValue, char* out, size_t outSize);

} // namespace kqv
