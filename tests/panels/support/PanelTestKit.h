#pragma once
// Shows components in a real window on the X display and reads back what
// they paint.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

// Xlib, declared here rather than included: its macros clash with JUCE's
// names.
extern "C" {
struct _XDisplay;
_XDisplay* XOpenDisplay(const char* name);
unsigned long XInternAtom(_XDisplay* display, const char* name, int onlyIfExists);
}

namespace paneltest {

// JUCE looks up the window-manager atoms when it first opens the display and
// uses WM_PROTOCOLS without checking that it exists. A bare X server with no
// window manager has not made it, so the atoms are made here at start-up.
// The connection stays open: a server that loses its last client resets and
// forgets its atoms.
inline bool makeWindowManagerAtoms()
{
    static _XDisplay* const display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom(display, name, 0);
    return true;
}

inline const bool windowManagerAtomsMade = makeWindowManagerAtoms();

// A window on the desktop that shows the components added to it for the
// test's lifetime.
class ShownWindow {
public:
    explicit ShownWindow(int width = 400, int height = 300)
    {
        juce::ignoreUnused(windowManagerAtomsMade);
        host.setSize(width, height);
        host.setOpaque(false);
        host.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        host.setVisible(true);
    }
    ~ShownWindow()
    {
        host.removeAllChildren();
        host.removeFromDesktop();
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    template <typename C>
    C& show(C& component, juce::Rectangle<int> bounds)
    {
        host.addAndMakeVisible(component);
        component.setBounds(bounds);
        return component;
    }

    juce::Component host;
};

// What a component paints, on a transparent ground, at its own size.
inline juce::Image render(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
}

// The largest alpha in the square of `radius` around (x, y).
inline int maxAlphaAround(const juce::Image& image, int x, int y, int radius = 1)
{
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px >= 0 && py >= 0 && px < image.getWidth() && py < image.getHeight())
                best = std::max(best, int(image.getPixelAt(px, py).getAlpha()));
        }
    return best;
}

// The point at `radius` from (cx, cy) in direction `angle` (radians, y down).
inline juce::Point<int> onRay(float cx, float cy, float angle, float radius)
{
    return {int(std::floor(cx + radius * std::cos(angle))), int(std::floor(cy + radius * std::sin(angle)))};
}

} // namespace paneltest
