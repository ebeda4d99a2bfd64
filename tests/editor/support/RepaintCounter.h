#pragma once
// Counts the repaint requests that reach a component (its children's
// included), without a window: the editor tests and the editor benchmark
// use it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace editortest {

class RepaintCounter {
public:
    explicit RepaintCounter(juce::Component& c) : component(c), image(new CountingImage(c))
    {
        component.setCachedComponentImage(image); // the component owns it
        image->areas.clear();                     // the request that attaching made
    }
    ~RepaintCounter() { component.setCachedComponentImage(nullptr); }
    RepaintCounter(const RepaintCounter&) = delete;
    RepaintCounter& operator=(const RepaintCounter&) = delete;

    // Each request's area, in the component's coordinates.
    const std::vector<juce::Rectangle<int>>& areas() const { return image->areas; }

private:
    struct CountingImage : juce::CachedComponentImage {
        explicit CountingImage(juce::Component& c) : component(c) {}
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override { return invalidate(component.getLocalBounds()); }
        bool invalidate(const juce::Rectangle<int>& area) override
        {
            areas.push_back(area);
            return false;
        }
        void releaseResources() override {}
        juce::Component& component;
        std::vector<juce::Rectangle<int>> areas;
    };

    juce::Component& component;
    CountingImage* image;
};

} // namespace editortest
