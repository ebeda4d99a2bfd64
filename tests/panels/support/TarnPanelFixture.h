#pragma once
// A Tarn panel shown in a window, wired to a processor, with its data folder
// in a temporary folder and its trace lines captured.

#include "panels/tarn/TarnEditor.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedDataFolder.h"
#include "tests/panels/support/KQV2PanelFixture.h"
#include "tests/panels/support/PanelTestKit.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace paneltest {

// Keeps every trace line while it lives.
struct TraceCapture {
    TraceCapture()
    {
        kqv::setTraceSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~TraceCapture() { kqv::resetTraceSink(); }
    std::vector<std::string> lines;
};

struct TarnPanelFixture : ::testing::Test {
    TarnPanelFixture()
    {
        processor->addListener(&notifications);
        panel->processor = processor.get();
        window.show(*panel, {0, 0, 1000, 661});
    }
    ~TarnPanelFixture() override
    {
        processor->removeListener(&notifications);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    // The control with this name.
    template <typename T = juce::Component>
    T& control(const juce::String& name)
    {
        for (int i = 0; i < panel->getNumControls(); ++i)
            if (auto* c = dynamic_cast<T*>(panel->getControl(i)); c != nullptr && c->getName() == name)
                return *c;
        throw std::runtime_error(("no control " + name).toStdString());
    }

    // A click as the framework reports it: the toggle state flips first.
    void click(const juce::String& name, juce::ModifierKeys modifiers = {})
    {
        auto& button = control<juce::Button>(name);
        button.setToggleState(!button.getToggleState(), juce::dontSendNotification);
        juce::ModifierKeys::currentModifiers = modifiers;
        panel->buttonClicked(&button);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    void turn(const juce::String& name, double value)
    {
        control<juce::Slider>(name).setValue(value, juce::sendNotificationSync);
    }

    float host(int index) const { return kqv::getHostParameter(*processor, index); }

    TraceCapture trace;
    testing_support::ScopedDataFolder data;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    kqv::Synth808& engine = *processor->engine;
    NotificationCounter notifications;
    ShownWindow window{1000, 661};
    std::unique_ptr<TarnEditor> panel = std::make_unique<TarnEditor>();
};

} // namespace paneltest
