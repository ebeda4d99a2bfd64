#pragma once
// Numbers written into the program's text files in the C locale, whatever
// locale the process runs in: printf's "%d" and "%.Nf" forms.

#include <string>

namespace kqv {

// Appends the decimal form of `value` ("%d").
void appendInteger(std::string& text, int value);

// Appends `value` with `decimals` digits after a full stop ("%.<decimals>f":
// "%.8f" with 8, "%f" with 6). Infinities and NaN give "inf", "-inf", "nan".
void appendFixed(std::string& text, double value, int decimals);

} // namespace kqv
