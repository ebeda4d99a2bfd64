#pragma once
// JUCE looks up the window manager's atoms when it opens the display and
// uses them unchecked; a bare X server (Xvfb, tools/with-x-display) has not
// made them. A benchmark that shows windows makes them first, through an X
// connection it keeps open (a server that loses its last client forgets its
// atoms). Xlib is loaded as JUCE loads it.

#include <dlfcn.h>

#include <initializer_list>

namespace kqvbench {

// False when there is no X display.
inline bool makeWindowManagerAtoms()
{
    void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY);
    if (xlib == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    const auto open = reinterpret_cast<OpenDisplay>(::dlsym(xlib, "XOpenDisplay"));
    const auto intern = reinterpret_cast<InternAtom>(::dlsym(xlib, "XInternAtom"));
    void* const display = open != nullptr ? open(nullptr) : nullptr;
    if (display == nullptr || intern == nullptr)
        return false;
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        intern(display, name, 0);
    return true;
}

} // namespace kqvbench
