#pragma once
// Which file a failed file action stumbled on, for the status line: a save
// or load of a set of files names the one of them that failed. Kept per
// thread, like errno, which tells why.

#include <string>

namespace kqv {

// errno's value for a name that holds a FIFO, a device or a socket where a
// regular file is wanted: such a file is refused before it is opened.
constexpr int kNotRegularFileError = 0x4b51;

// The path of the file at fault, as it was given; empty when none was noted.
void noteFileAtFault(const std::string& path);
std::string fileAtFault();
// Empties it, before an action that may fail.
void forgetFileAtFault();

} // namespace kqv
