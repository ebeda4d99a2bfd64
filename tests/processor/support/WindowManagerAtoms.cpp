/*
 * Xlib helpers over the window-manager atom list: opening DISPLAY with retries, making every
 * listed atom, and naming the listed atoms the server lacks.
 */
#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kqvtest {

_XDisplay* openDisplayPatiently(std::string& problem)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        problem = "no X display: DISPLAY is not set";
        return nullptr;
    }
    // 40 tries 250 ms apart make the "within 10 s" of the message below.
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (Display* display = XOpenDisplay(name))
            return display;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    problem = std::string("could not connect to the X display ") + name + " within 10 s";
    return nullptr;
}

void makeWindowManagerAtoms(_XDisplay* display)
{
    // Passing False creates the atom when it is absent; the returned atom is not needed, only that
    // it now exists.
    for (const char* name : kWindowManagerAtoms)
        XInternAtom(display, name, False);
}

std::string missingWindowManagerAtoms(_XDisplay* display)
{
    std::string missing;
    for (const char* name : kWindowManagerAtoms)
        if (XInternAtom(display, name, True) == None)
            missing += (missing.empty() ? "" : ", ") + std::string(name);
    return missing;
}

} // namespace kqvtest
