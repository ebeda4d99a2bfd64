#pragma once
// The built standalone program, started as a user would under the test's X
// display (Xvfb in CI) with a home folder of the test's, its window found
// by its title, driven with real X pointer events (xdotool) and closed the
// way a window manager's close button does.

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace kqvtest {

class StandaloneProgram {
public:
    // environment: further "NAME=value" entries. The program's settings go
    // to home's .config folder.
    StandaloneProgram(const juce::File& home, const juce::StringArray& environment = {});
    ~StandaloneProgram();

    // False when the display or the program could not be started (problem
    // says why when it was the display).
    bool start();
    // Waits (up to two minutes) for the window titled "KQV1x" to show;
    // when it does not, problem says why.
    bool waitForWindow();
    juce::String problem;
    // The window's size (its frame included, as X reports it).
    juce::Rectangle<int> windowBounds() const;
    // Gives the window the keyboard focus, as a window manager does when a
    // window is clicked (a bare X server has none; the program's menus close
    // at once while none of its windows has the focus).
    bool focus() const;
    // The largest shown window of the program other than its main one (an
    // open menu), in screen coordinates; empty when there is none.
    juce::Rectangle<int> otherWindowBounds() const;
    // A press and release of the left button at (x, y) of the window, the
    // button held for a moment as a hand would.
    bool click(int x, int y) const;
    // The colour the window shows at (x, y) of the window, as the X server
    // holds it; transparent black when it cannot be read.
    juce::Colour pixelAt(int x, int y) const;
    // The program's peak resident memory so far (VmHWM) in bytes; -1 when
    // it cannot be read.
    juce::int64 peakMemoryBytes() const;
    // Asks the window to close until the program ends by itself; false
    // when it does not end.
    bool closeAndWait();
    juce::uint32 exitCode() const;

    // The settings file the program keeps under home.
    static juce::File settingsFile(const juce::File& home);

private:
    struct X;
    std::unique_ptr<X> x;
    juce::File home;
    juce::StringArray environment;
    juce::ChildProcess program;
};

// Runs xdotool with these arguments to its end; with pump, the test's own
// message loop runs meanwhile (for windows of this process). False when it
// fails.
bool runXdotool(const juce::StringArray& arguments, bool pump);

} // namespace kqvtest
