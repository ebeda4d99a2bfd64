#pragma once
// Shows components in a real window on the X display and reads back what
// they paint.

#include "tests/processor/support/TestDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

namespace paneltest {

// True when the framework's X display has the window-manager atoms its
// windows need. The program's main (JuceTestMain) checks that before any
// test runs and stops, naming what is missing, when it does not.
struct WindowManagerAtoms {
    explicit operator bool() const { return kqvtest::frameworkHasWindowManagerAtoms(); }
};
inline constexpr WindowManagerAtoms windowManagerAtomsMade{};

// A window on the desktop that shows the components added to it for the
// test's lifetime.
class ShownWindow {
public:
    explicit ShownWindow(int width = 400, int height = 300)
    {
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
