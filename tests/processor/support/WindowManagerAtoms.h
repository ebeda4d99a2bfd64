#pragma once
// The atoms that a window manager makes on an X server and that JUCE looks
// up only if they already exist when it opens the display. It keeps what it
// found for the life of the process and names WM_PROTOCOLS in every window
// it makes without checking it: a display opened while WM_PROTOCOLS was
// missing ends the program with an X error (BadAtom) at its first window.
// A bare X server (Xvfb) has none of them, and one that loses its last
// client resets and forgets them.
//
// JUCE-free (Xlib only), for the test programs and the tool that prepares
// the display before a test run.

#include <string>

struct _XDisplay;

namespace kqvtest {

// In the order in which JUCE looks them up.
inline constexpr const char* kWindowManagerAtoms[] = {
    "WM_PROTOCOLS",        "WM_TAKE_FOCUS", "WM_DELETE_WINDOW",    "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
};

// Opens the display DISPLAY names. A loaded server may refuse or drop a
// connection (one that is resetting does), so it tries again for up to
// about ten seconds; nullptr when it could not, with `problem` saying why.
_XDisplay* openDisplayPatiently(std::string& problem);

// Makes the atoms on the server: each is made by a round trip, so they
// exist when this returns, for as long as the server does not reset.
void makeWindowManagerAtoms(_XDisplay* display);

// The names of the atoms the server lacks, joined by ", " (empty when it
// has them all). Looked up only if they exist: the check makes none and
// raises no X error.
std::string missingWindowManagerAtoms(_XDisplay* display);

} // namespace kqvtest
