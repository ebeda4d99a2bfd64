#include "StandaloneProgram.h"

#include "WindowManagerAtoms.h"

#include <juce_events/juce_events.h>

// After the framework's headers: Xlib's macros clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace kqvtest {

namespace {

constexpr const char* kWindowTitle = "KQV1x";

// The process id a window of the framework carries.
long windowProcess(Display* display, Window window, Atom pidAtom)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr && count == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return pid;
}

// The process of this test that runs `program` (started through env, which
// becomes the program), or -1.
long childRunning(const juce::File& program)
{
    for (const auto& entry : juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories)) {
        const juce::String name = entry.getFile().getFileName();
        if (!name.containsOnly("0123456789"))
            continue;
        // Files below /proc have no size, so they are read as streams.
        std::ifstream in(entry.getFile().getChildFile("stat").getFullPathName().toStdString());
        std::string line;
        std::getline(in, line);
        const juce::String stat(line);
        // pid (command) state ppid ...
        const auto fields = juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false).trim(), " ", "");
        if (fields.size() < 2 || fields[1].getIntValue() != int(getpid()))
            continue;
        if (entry.getFile().getChildFile("exe").getLinkedTarget() == program)
            return name.getLargeIntValue();
    }
    return -1;
}

// The window titled `name` that process `pid` made, searched from `window`
// down; with viewableOnly, only a shown one.
Window findWindowNamed(Display* display, Window window, const char* name, long pid, Atom pidAtom,
                       bool viewableOnly)
{
    // The name may be stored as STRING or UTF8_STRING; both hold these
    // ASCII bytes as they are.
    XTextProperty property = {};
    if (XGetWMName(display, window, &property) != 0 && property.value != nullptr) {
        const bool match = property.nitems == std::strlen(name)
                           && std::memcmp(property.value, name, property.nitems) == 0;
        XFree(property.value);
        XWindowAttributes attributes = {};
        if (match && windowProcess(display, window, pidAtom) == pid
            && (!viewableOnly
                || (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable)))
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = findWindowNamed(display, children[i], name, pid, pidAtom, viewableOnly);
    if (children != nullptr)
        XFree(children);
    return found;
}

// A request sent after the program closed its window names a window that is
// gone; that error is expected and must not end the test.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

struct StandaloneProgram::X {
    Display* display = nullptr;
    Atom protocols = 0;
    Atom deleteWindow = 0;
    Atom pid = 0;
    Window window = 0;
    long process = -1;

    ~X()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    void requestClose() const
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    }
};

StandaloneProgram::StandaloneProgram(const juce::File& home_, const juce::StringArray& environment_)
    : x(std::make_unique<X>()), home(home_), environment(environment_)
{
}

StandaloneProgram::~StandaloneProgram()
{
    if (program.isRunning())
        program.kill();
}

juce::File StandaloneProgram::settingsFile(const juce::File& home)
{
    return home.getChildFile(".config").getChildFile(juce::String(kWindowTitle) + ".settings");
}

bool StandaloneProgram::start()
{
    std::string unreachable;
    x->display = openDisplayPatiently(unreachable);
    if (x->display == nullptr) {
        problem = unreachable;
        return false;
    }
    XSetErrorHandler(ignoreXErrors);
    // A window manager creates these atoms; the program only takes part in
    // the close protocol when they exist before it starts, so with a bare X
    // server they are created here first.
    x->protocols = XInternAtom(x->display, "WM_PROTOCOLS", False);
    x->deleteWindow = XInternAtom(x->display, "WM_DELETE_WINDOW", False);
    x->pid = XInternAtom(x->display, "_NET_WM_PID", False);
    XSync(x->display, False);

    const juce::String homePath = home.getFullPathName();
    juce::StringArray command{"env", "HOME=" + homePath, "XDG_CONFIG_HOME=" + homePath};
    command.addArray(environment);
    command.add(KQV_STANDALONE_PROGRAM);
    return program.start(command, 0);
}

// Other tests may run the program at the same time: the window is the one
// this test's program made. It counts once it is shown.
bool StandaloneProgram::waitForWindow()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const juce::File executable = juce::File(KQV_STANDALONE_PROGRAM).getLinkedTarget();
    long pid = -1;
    while (program.isRunning() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (pid < 0)
            pid = x->process = childRunning(executable);
        if (pid < 0)
            continue;
        // The framework may replace its window while it sets itself up (a
        // slow start makes that likelier): a shown window of the program's
        // is looked for again, else any.
        const Window root = DefaultRootWindow(x->display);
        if (const Window shown = findWindowNamed(x->display, root, kWindowTitle, pid, x->pid, true)) {
            x->window = shown;
            return true;
        }
        x->window = findWindowNamed(x->display, root, kWindowTitle, pid, x->pid, false);
    }
    problem = !program.isRunning()    ? "the program ended"
              : pid < 0               ? "the program's process was not found"
              : x->window == 0        ? "no window named KQV1x appeared"
                                      : "the window was not shown";
    return false;
}

juce::Rectangle<int> StandaloneProgram::windowBounds() const
{
    Window root = 0;
    int wx = 0, wy = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    if (x->window == 0 || XGetGeometry(x->display, x->window, &root, &wx, &wy, &width, &height, &border, &depth) == 0)
        return {};
    return {wx, wy, int(width), int(height)};
}

namespace {

// The largest viewable window below `window` that process `pid` made, other
// than `except`.
void largestWindowOf(Display* display, Window window, long pid, Atom pidAtom, Window except,
                     juce::Rectangle<int>& largest)
{
    XWindowAttributes attributes = {};
    if (window != except && XGetWindowAttributes(display, window, &attributes) != 0
        && attributes.map_state == IsViewable && windowProcess(display, window, pidAtom) == pid
        && attributes.width * attributes.height > largest.getWidth() * largest.getHeight()) {
        int sx = 0, sy = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &sx, &sy, &child);
        largest = {sx, sy, attributes.width, attributes.height};
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        if (children[i] != except)
            largestWindowOf(display, children[i], pid, pidAtom, except, largest);
    if (children != nullptr)
        XFree(children);
}

} // namespace

bool StandaloneProgram::focus() const
{
    if (x->window == 0)
        return false;
    XSetInputFocus(x->display, x->window, RevertToParent, CurrentTime);
    XSync(x->display, False);
    return true;
}

juce::Rectangle<int> StandaloneProgram::otherWindowBounds() const
{
    juce::Rectangle<int> largest;
    if (x->display != nullptr && x->process >= 0)
        largestWindowOf(x->display, DefaultRootWindow(x->display), x->process, x->pid, x->window, largest);
    return largest;
}

bool StandaloneProgram::click(int cx, int cy) const
{
    return runXdotool({"mousemove", "--window", juce::String(juce::int64(x->window)), juce::String(cx),
                       juce::String(cy), "sleep", "0.1", "mousedown", "1", "sleep", "0.15", "mouseup", "1", "sleep",
                       "0.3"},
                      false);
}

juce::Colour StandaloneProgram::pixelAt(int px, int py) const
{
    if (x->window == 0)
        return {};
    XImage* image = XGetImage(x->display, x->window, px, py, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // The masks of a true-colour visual give each channel's bits.
    const auto channel = [pixel](unsigned long mask) {
        if (mask == 0)
            return juce::uint8(0);
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        const unsigned long maximum = mask >> shift;
        return juce::uint8(((pixel & mask) >> shift) * 255 / maximum);
    };
    const juce::Colour colour(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
    XDestroyImage(image);
    return colour;
}

juce::int64 StandaloneProgram::peakMemoryBytes() const
{
    if (x->process < 0)
        return -1;
    // Files below /proc have no size, so they are read as streams.
    std::ifstream in("/proc/" + std::to_string(x->process) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return juce::int64(std::atoll(line.c_str() + 6)) * 1024;
    return -1;
}

bool StandaloneProgram::closeAndWait()
{
    // The window may not answer the close protocol until it is fully set
    // up, so on a slow machine the request is repeated until the program ends.
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        x->requestClose();
        if (program.waitForProcessToFinish(2000))
            return true;
    }
    return false;
}

juce::uint32 StandaloneProgram::exitCode() const
{
    return program.getExitCode();
}

bool runXdotool(const juce::StringArray& arguments, bool pump)
{
    juce::StringArray command{"xdotool"};
    command.addArray(arguments);
    juce::ChildProcess xdotool;
    if (!xdotool.start(command, 0))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (xdotool.isRunning() && std::chrono::steady_clock::now() < deadline) {
        if (pump)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return !xdotool.isRunning() && xdotool.getExitCode() == 0;
}

} // namespace kqvtest
