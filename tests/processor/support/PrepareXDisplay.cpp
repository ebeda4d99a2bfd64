// Makes the window-manager atoms on the test run's X display before any test
// starts; the run's server never resets (tools/with-x-display starts it with
// -noreset), so they stay for the whole run. Fails, saying why, when the
// display named by DISPLAY cannot be reached or keeps lacking an atom.
// Without DISPLAY there is nothing to prepare: the tests that need a display
// skip or fail on their own.

#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <iostream>

int main()
{
    if (std::getenv("DISPLAY") == nullptr)
        return 0;
    std::string problem;
    Display* display = kqvtest::openDisplayPatiently(problem);
    if (display == nullptr) {
        std::cerr << "The tests' X display is not usable: " << problem << ".\n";
        return 1;
    }
    kqvtest::makeWindowManagerAtoms(display);
    const std::string missing = kqvtest::missingWindowManagerAtoms(display);
    XCloseDisplay(display);
    if (!missing.empty()) {
        std::cerr << "The X display " << std::getenv("DISPLAY") << " still lacks the window-manager atoms " << missing
                  << " after they were made.\n";
        return 1;
    }
    return 0;
}
