#pragma once
// Paths stored in files, states and kits may use either separator. They are
// kept as written and turned into the platform's own form only where a file
// is opened.

#include <string>

namespace kqv {

// The native form of an 8-bit path: on POSIX every '\' becomes '/', on
// Windows every '/' becomes '\'. A null path gives an empty string.
std::string nativePath(const char* path);

} // namespace kqv
