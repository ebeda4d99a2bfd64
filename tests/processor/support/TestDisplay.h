#pragma once
// The X display of a test program that runs with the framework: made ready
// for the framework's windows before the framework opens it, and checked
// once it has, so that a display without the window-manager atoms stops the
// program with a message before any window is made, instead of an X error
// (BadAtom) ending it at its first window.

#include <string>

struct _XDisplay;

namespace kqvtest {

class TestDisplay {
public:
    // Before the framework starts: opens a connection of the program's own,
    // kept open while it runs (a server does not reset while it has a
    // client), and makes the window-manager atoms on it. With
    // KQV_TEST_BARE_DISPLAY set it makes none (for the test of the check).
    // Without DISPLAY it does nothing.
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // Once the framework has started: has it open its display and checks
    // the atoms it found there. Empty when windows can be made; else what
    // is wrong, and the program must stop before it makes a window.
    std::string problem();

private:
    _XDisplay* own = nullptr;
    std::string openProblem;
};

// Whether the framework's display has the window-manager atoms its windows
// need (it opens the display when it has not yet).
bool frameworkHasWindowManagerAtoms();

} // namespace kqvtest
