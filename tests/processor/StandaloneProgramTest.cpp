// Starts the standalone program under the test's X display (Xvfb in CI), as
// a user would with no audio device, waits for its window, closes the window
// the way a window manager's close button does, and checks that the program
// ends by itself with exit code 0.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

Window findWindowNamed(Display* display, Window window, const char* name)
{
    // The name may be stored as STRING or UTF8_STRING; both hold these
    // ASCII bytes as they are.
    XTextProperty property = {};
    if (XGetWMName(display, window, &property) != 0 && property.value != nullptr) {
        const bool match = property.nitems == std::strlen(name)
                           && std::memcmp(property.value, name, property.nitems) == 0;
        XFree(property.value);
        if (match)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findWindowNamed(display, children[i], name);
    if (children != nullptr)
        XFree(children);
    return found;
}

struct CloseAtoms {
    Atom protocols;
    Atom deleteWindow;
};

// A window manager creates these atoms; the program only takes part in the
// close protocol when they exist before it starts, so with a bare X server
// the test creates them first.
CloseAtoms createCloseAtoms(Display* display)
{
    CloseAtoms atoms{XInternAtom(display, "WM_PROTOCOLS", False), XInternAtom(display, "WM_DELETE_WINDOW", False)};
    XSync(display, False);
    return atoms;
}

void requestClose(Display* display, Window window, const CloseAtoms& atoms)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = atoms.protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(atoms.deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// A request sent after the program closed its window names a window that is
// gone; that error is expected and must not end the test.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

TEST(StandaloneProgram, OpensItsWindowAndClosesCleanly)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XSetErrorHandler(ignoreXErrors);
    const CloseAtoms atoms = createCloseAtoms(display);

    // A fresh settings folder, so no earlier run's state or device choice
    // is picked up.
    juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    juce::ChildProcess program;
    const juce::String homePath = home.getFile().getFullPathName();
    const juce::StringArray command{"env", "HOME=" + homePath, "XDG_CONFIG_HOME=" + homePath,
                                    juce::String(KQV_STANDALONE_PROGRAM)};
    ASSERT_TRUE(program.start(command, 0));

    Window window = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (window == 0 && program.isRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        window = findWindowNamed(display, DefaultRootWindow(display), "KQV1x");
    }
    ASSERT_NE(window, 0u) << "no window named KQV1x appeared";
    // The window may not answer the close protocol until it is fully set
    // up, so on a slow machine the request is repeated until the program ends.
    bool ended = false;
    for (int attempt = 0; attempt < 40 && !ended; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        requestClose(display, window, atoms);
        ended = program.waitForProcessToFinish(2000);
    }
    EXPECT_TRUE(ended) << "the program did not end after its window closed";
    if (program.isRunning())
        program.kill();
    EXPECT_EQ(program.getExitCode(), 0u);
    XCloseDisplay(display);
}
