// The test programs' X display: on a fresh server (no client has made any
// atom on it) a test program makes the window-manager atoms itself and shows
// its windows; where the framework opened the display without them, the
// program stops with a message naming them before it makes any window,
// instead of ending with an X error at its first window.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// After the framework's headers: Xlib's macros clash with its names.
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kShowsAWindow = "TestDisplay.ShowsAWindowThatTakesPartInTheCloseProtocol";

struct ProgramRun {
    int exitCode = -1;
    juce::String output;
};

// This test program, run again with only the test that shows a window, under
// an X server of its own; with `bare`, the program makes no atoms.
ProgramRun runOnAFreshServer(bool bare)
{
    juce::StringArray command{"env"};
    if (bare)
        command.add("KQV_TEST_BARE_DISPLAY=1");
    command.addArray({KQV_WITH_X_DISPLAY,
                      juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName(),
                      juce::String("--gtest_filter=") + kShowsAWindow});
    juce::ChildProcess child;
    if (!child.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return {};
    ProgramRun run;
    run.output = child.readAllProcessOutput();
    if (child.waitForProcessToFinish(120000))
        run.exitCode = int(child.getExitCode());
    return run;
}

} // namespace

// Also runs on the test run's display: the window names WM_DELETE_WINDOW
// among its WM_PROTOCOLS, which it can only do when the framework found both
// atoms when it opened the display.
TEST(TestDisplay, ShowsAWindowThatTakesPartInTheCloseProtocol)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under tools/with-x-display)";
    juce::Component window;
    window.setSize(120, 80);
    window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Atom* protocols = nullptr;
    int count = 0;
    const auto handle = ::Window(reinterpret_cast<juce::pointer_sized_uint>(window.getPeer()->getNativeHandle()));
    ASSERT_NE(XGetWMProtocols(display, handle, &protocols, &count), 0);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", True);
    EXPECT_NE(std::find(protocols, protocols + count, deleteWindow), protocols + count);
    XFree(protocols);
    XCloseDisplay(display);
    window.removeFromDesktop();
}

TEST(TestDisplay, AFreshServerShowsWindowsAndABareOneStopsTheProgramWithTheMissingAtomsNamed)
{
    const ProgramRun prepared = runOnAFreshServer(false);
    EXPECT_EQ(prepared.exitCode, 0) << prepared.output;
    EXPECT_TRUE(prepared.output.contains("[  PASSED  ] 1 test")) << prepared.output;

    const ProgramRun bare = runOnAFreshServer(true);
    EXPECT_EQ(bare.exitCode, 1) << bare.output;
    EXPECT_TRUE(bare.output.contains("stops before it makes any window")) << bare.output;
    for (const char* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_STATE"})
        EXPECT_TRUE(bare.output.contains(name)) << name << " is not named in:\n" << bare.output;
    EXPECT_FALSE(bare.output.contains("[ RUN")) << bare.output;
    EXPECT_FALSE(bare.output.contains("X Error")) << bare.output;
}
