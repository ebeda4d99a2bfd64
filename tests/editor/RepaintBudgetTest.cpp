// The timer's repaints under the panel's budget: within a tick a light
// repaints its own bounds when its picture changed and nothing otherwise;
// outside a tick every repaint passes; a costly light waits for the
// allowance while cheap ones go on, and all of them together stay within it.

#include "editor/RepaintBudget.h"
#include "editor/controls/CBitmapButton.h"
#include "editor/controls/CIlluButton.h"
#include "tests/editor/support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using editortest::RepaintCounter;

// A panel of the given size with its lights: two-frame toggles (step LEDs)
// on a strip of two 4 x 4 frames, each under the panel's budget.
class Panel {
public:
    explicit Panel(int width, int height)
    {
        juce::Graphics g(strip);
        g.fillAll(juce::Colours::red);
        panel.setBounds(0, 0, width, height);
        panel.setVisible(true);
    }

    CBitmapButton& light(juce::Rectangle<int> bounds)
    {
        lights.push_back(std::make_unique<CBitmapButton>(&strip, 2));
        CBitmapButton& l = *lights.back();
        l.setRange(0.0, 1.0, 1.0);
        l.setBounds(bounds);
        l.setVisible(true);
        panel.addChildComponent(l);
        budget.add(l, [&l] { return l.pictureKey(); });
        return l;
    }

    // One tick in which `change` runs.
    template <typename Change>
    void tick(Change&& change)
    {
        budget.beginTick();
        change();
        budget.endTick();
    }

    juce::Image strip{juce::Image::ARGB, 4, 8, true};
    juce::Component panel;
    RepaintBudget budget{panel};
    std::vector<std::unique_ptr<CBitmapButton>> lights;
};

TEST(RepaintBudget, ALightRepaintsItsBoundsOnlyWhenItsPictureChanges)
{
    Panel p(200, 100);
    CBitmapButton& a = p.light({10, 10, 12, 12});
    CBitmapButton& b = p.light({50, 10, 12, 12});
    const RepaintCounter repaints(p.panel);

    p.tick([&] { a.setValue(1.0, juce::dontSendNotification); });
    EXPECT_EQ(repaints.areas(), (std::vector<juce::Rectangle<int>>{a.getBounds()}));

    // The same state, a value that draws the same frame, a change undone
    // within the tick: nothing, tick after tick.
    b.setRange(0.0, 1.0, 0.001);
    for (int i = 0; i < 5; ++i)
        p.tick([&] {
            a.setValue(1.0, juce::dontSendNotification);
            b.setValue(0.25 + 0.1 * i, juce::dontSendNotification);
            a.setValue(0.0, juce::dontSendNotification);
            a.setValue(1.0, juce::dontSendNotification);
            a.repaint();
        });
    EXPECT_EQ(repaints.areas().size(), 1u);
    EXPECT_EQ(p.budget.waiting(), 0);

    // Outside a tick (user input, the first paint) every repaint passes.
    b.repaint();
    a.setValue(0.0, juce::dontSendNotification);
    EXPECT_EQ(repaints.areas(), (std::vector<juce::Rectangle<int>>{a.getBounds(), b.getBounds(), a.getBounds()}));
}

TEST(RepaintBudget, ALampFadeRepaintsWhileItsOpacityChanges)
{
    Panel p(100, 100);
    juce::Image strip(juce::Image::ARGB, 4, 16, true);
    CIlluButton plain(&strip, 4), blended(&strip, 4);
    blended.blendMode = true;
    for (CIlluButton* lamp : {&plain, &blended}) {
        lamp->setRange(0.0, 1.0, 1.0);
        lamp->setBounds(lamp == &plain ? 0 : 50, 0, 20, 10);
        lamp->setVisible(true);
        p.panel.addChildComponent(*lamp);
        p.budget.add(*lamp, [lamp] { return lamp->pictureKey(); });
    }
    const RepaintCounter repaints(p.panel);
    std::vector<int> plainRepaints, blendedRepaints;
    for (int i = 0; i < 20; ++i) {
        p.tick([&] {
            plain.setLit(1);
            blended.setLit(1);
        });
        const auto& areas = repaints.areas();
        plainRepaints.push_back(int(std::count(areas.begin(), areas.end(), plain.getBounds())));
        blendedRepaints.push_back(int(std::count(areas.begin(), areas.end(), blended.getBounds())));
    }
    EXPECT_EQ(plainRepaints.back(), 1) << "lit once; the fade draws nothing without blend mode";
    // Blended: the opacity goes 127, 191, 223, 239, 247, 251, 253, 254 in
    // 255ths, then stays while the level still creeps on.
    EXPECT_EQ(blendedRepaints[7], 8);
    EXPECT_EQ(blendedRepaints.back(), 8);
    EXPECT_GT(blended.litLevel, 0.998f);
}

// The cost of a repaint: the area on the panel, once for the background and
// once for every control there.
TEST(RepaintBudget, CostCountsTheBackgroundAndEveryLayer)
{
    Panel p(100, 100);
    CBitmapButton& a = p.light({0, 0, 50, 50});
    p.light({25, 25, 50, 50});
    CBitmapButton& outside = p.light({90, 90, 20, 20});
    EXPECT_EQ(p.budget.costOf(a), 2500 + 2500 + 625);
    EXPECT_EQ(p.budget.costOf(outside), 100 + 100);
}

// On a large panel a light as large waits for the allowance while a small
// one on it shows every change; both blink on every tick. The large one
// shows its change as its credit, kept while it blinks, grows to its cost;
// what passes stays within the burst plus the allowance of the ticks.
TEST(RepaintBudget, ACostlyLightWaitsWhileCheapOnesGoOn)
{
    Panel p(1000, 1000);
    CBitmapButton& big = p.light({0, 0, 1000, 1000});
    CBitmapButton& small = p.light({10, 10, 12, 12});
    const juce::int64 bigCost = p.budget.costOf(big);
    ASSERT_EQ(bigCost, 2LL * 1000 * 1000 + 144);
    ASSERT_EQ(p.budget.costOf(small), 3 * 144);
    int bigRepaints = 0, smallRepaints = 0;
    juce::int64 passed = 0;
    const RepaintCounter repaints(p.panel);
    // Ticks whose allowance pays for three of the big light's repaints.
    const int ticks = int(3 * bigCost / RepaintBudget::kAllowancePerTick);
    for (int tick = 0; tick < ticks; ++tick) {
        const size_t seen = repaints.areas().size();
        const double value = tick % 2 == 0 ? 1.0 : 0.0;
        p.tick([&] {
            big.setValue(value, juce::dontSendNotification);
            small.setValue(value, juce::dontSendNotification);
        });
        for (size_t i = seen; i < repaints.areas().size(); ++i) {
            const bool isBig = repaints.areas()[i] == big.getBounds();
            (isBig ? bigRepaints : smallRepaints) += 1;
            passed += isBig ? bigCost : p.budget.costOf(small);
        }
    }
    EXPECT_EQ(smallRepaints, ticks);
    EXPECT_GE(bigRepaints, 2) << "the big light's picture changes, if seldom";
    EXPECT_LE(passed, RepaintBudget::kBurst + ticks * RepaintBudget::kAllowancePerTick);
    EXPECT_LE(bigRepaints, int((RepaintBudget::kBurst + ticks * RepaintBudget::kAllowancePerTick) / bigCost));
}

} // namespace
