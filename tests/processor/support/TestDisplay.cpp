/*
 * Readies and checks the X display for framework tests. The constructor opens a connection of its
 * own and makes the window-manager atoms on it before the framework opens its display. problem()
 * then has the framework open its display and compares the atoms it recorded with
 * kWindowManagerAtoms, turning any gap into a message that stops the program.
 * frameworkHasWindowManagerAtoms gives the same check as a yes or no.
 */
#include "TestDisplay.h"

#include "WindowManagerAtoms.h"

// The framework's X11 window system, declared with Xlib's headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <iterator>
#include <thread>

namespace kqvtest {

namespace {

// The atoms the framework found when it opened its display, named as in
// kWindowManagerAtoms, that were missing then (it never looks again).
std::string missingInFramework(const juce::XWindowSystemUtilities::Atoms& atoms)
{
    using Protocol = juce::XWindowSystemUtilities::Atoms::ProtocolItems;
    const Atom found[] = {atoms.protocols,
                          atoms.protocolList[Protocol::TAKE_FOCUS],
                          atoms.protocolList[Protocol::DELETE_WINDOW],
                          atoms.protocolList[Protocol::PING],
                          atoms.changeState,
                          atoms.state,
                          atoms.windowType,
                          atoms.windowState,
                          atoms.windowStateHidden};
    // Names are matched to found atoms by index, so this array must stay the same length and in
    // the same order as kWindowManagerAtoms.
    static_assert(std::size(found) == std::size(kWindowManagerAtoms));
    std::string missing;
    for (size_t i = 0; i < std::size(found); ++i)
        if (found[i] == None)
            missing += (missing.empty() ? "" : ", ") + std::string(kWindowManagerAtoms[i]);
    return missing;
}

juce::XWindowSystem* frameworkDisplay()
{
    // The framework opens the display when first asked; it tries twice, and
    // a loaded server may refuse both.
    auto* system = juce::XWindowSystem::getInstance();
    // Deleting the instance that failed lets getInstance build a fresh one that tries the display
    // again. 40 tries 250 ms apart give the server about ten seconds.
    for (int attempt = 0; system->getDisplay() == nullptr && attempt < 40; ++attempt) {
        juce::XWindowSystem::deleteInstance();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        system = juce::XWindowSystem::getInstance();
    }
    return system->getDisplay() != nullptr ? system : nullptr;
}

std::string stopping(const std::string& why)
{
    return "This test program stops before it makes any window: " + why + ".";
}

} // namespace

TestDisplay::TestDisplay()
{
    // Without DISPLAY nothing is opened, and problem() returns empty, leaving each test to decide
    // for itself what to do without a display.
    if (std::getenv("DISPLAY") == nullptr)
        return;
    own = openDisplayPatiently(openProblem);
    if (own != nullptr && std::getenv("KQV_TEST_BARE_DISPLAY") == nullptr)
        makeWindowManagerAtoms(own);
}

TestDisplay::~TestDisplay()
{
    if (own != nullptr)
        XCloseDisplay(own);
}

std::string TestDisplay::problem()
{
    if (std::getenv("DISPLAY") == nullptr)
        return {};
    // Our own connection failed, so openProblem holds the reason openDisplayPatiently gave.
    if (own == nullptr)
        return stopping(openProblem);
    // Called after the constructor, so the framework opens its display only once the atoms were
    // made on our connection.
    const auto* system = frameworkDisplay();
    if (system == nullptr)
        return stopping(std::string("the framework could not open the X display ") + std::getenv("DISPLAY"));
    const std::string missing = missingInFramework(system->getAtoms());
    if (!missing.empty())
        return stopping(std::string("the framework opened the X display ") + std::getenv("DISPLAY")
                        + " while it lacked the window-manager atoms " + missing
                        + " (a bare X server has none until a client makes them, and one that loses its last "
                          "client forgets them); its first window would end the program with an X error (BadAtom). "
                          "Run the tests under tools/with-x-display, whose X server keeps the atoms for the whole run");
    return {};
}

bool frameworkHasWindowManagerAtoms()
{
    const auto* system = frameworkDisplay();
    return system != nullptr && missingInFramework(system->getAtoms()).empty();
}

} // namespace kqvtest
