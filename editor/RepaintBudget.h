#pragma once
// The repaints the editor's timer asks for, bounded. A tick may change what
// lights and displays show (step LEDs, lamps and their fades, digits, the
// model pictures, knobs that follow automation, the status line). Each of
// them repaints only its own bounds and only when its picture changed
// (its PictureKey), and together they cover at most kLayerPixelsPerSecond:
// a repaint costs the area it covers once for the panel's background and
// once more for every control drawn there; a burst of up to kBurst passes
// at once. Past that a change waits: what the allowance has left is shared
// out equally among the components that wait, so a small light shows its
// change in the same tick while a light of a large panel shows its newest
// picture as often as its cost allows. With the program's own skins
// nothing waits.
//
// A component takes part through a gate, its cached component image, which
// sees every repaint the component asks for. Between beginTick() and
// endTick() the gate holds them, compares the picture with the one last
// shown and, when it changed, lets the repaint through as the allowance
// pays for it, at endTick() or a later one. Outside a tick every repaint
// passes at once (user input, resizing, the first paint).
//
// The budget belongs to the panel whose background and controls it counts;
// a gate outlives it harmlessly (it then lets everything pass). Message
// thread only.

#include "editor/controls/PictureKey.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class RepaintBudget {
public:
    // Pixels the timer's repaints may cover in a second, layers counted:
    // some 0.3 % of a core. A pixel of a layer costs 3 ns to draw unscaled
    // and up to 10 ns stretched, but a repaint of a large area also pays for
    // the window's own work around it (the hostile skin benchmark measures
    // some 50 ns a layer pixel for a light stretched over the whole panel).
    // The program's own skin needs some 10 000 a second.
    static constexpr juce::int64 kLayerPixelsPerSecond = 60000;
    static constexpr int kTicksPerSecond = 20;
    static constexpr juce::int64 kAllowancePerTick = kLayerPixelsPerSecond / kTicksPerSecond;
    // What may pass at once after a quiet while: four seconds' allowance,
    // more than a patch that moves every knob of the program's own skin
    // needs (150 000).
    static constexpr juce::int64 kBurst = 4 * kLayerPixelsPerSecond;

    // `layers`: the panel, whose area is the background and whose children
    // are the controls drawn over it.
    explicit RepaintBudget(juce::Component& layers);
    ~RepaintBudget();
    RepaintBudget(const RepaintBudget&) = delete;
    RepaintBudget& operator=(const RepaintBudget&) = delete;

    // Puts the component under the budget: it gets a gate as its cached
    // component image (it owns it), and `picture` tells what it draws.
    void add(juce::Component& component, std::function<PictureKey()> picture);

    // Brackets a timer tick (see above); endTick lets through what the
    // allowance pays for.
    void beginTick();
    void endTick();

    // The components whose changed picture waits for the allowance.
    int waiting() const;
    // What a repaint of the component costs: its area within the panel,
    // once for the background and once for each control over it.
    juce::int64 costOf(const juce::Component& component) const;

private:
    struct Core;
    class Gate;
    std::shared_ptr<Core> core;
};
