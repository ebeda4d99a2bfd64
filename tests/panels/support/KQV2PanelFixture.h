#pragma once
// A KQV2 panel shown in a window, wired to a processor whose active editor
// records the menu calls the panel makes. Trace lines are silenced.

#include "editor/EditorMenus.h"
#include "panels/kqv2/KQV2Editor.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/HostRecorder.h"
#include "support/ScopedDataFolder.h"
#include "tests/editor/support/MenuRecorder.h"
#include "tests/panels/support/PanelTestKit.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace paneltest {

// An editor that only records which menu the panel asked for.
struct MenuEditor : juce::AudioProcessorEditor, EditorMenus {
    explicit MenuEditor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(100, 100); }
};
using RecordingEditor = editortest::MenuRecorder<MenuEditor>;

class MenuTestProcessor : public PluginProcessor {
public:
    juce::AudioProcessorEditor* createEditor() override { return new RecordingEditor(*this); }
};

using NotificationCounter = kqvtest::HostRecorder;

// Drops every trace line while it lives.
struct QuietTrace {
    QuietTrace() { kqv::setTraceSink({}); }
    ~QuietTrace() { kqv::resetTraceSink(); }
};

struct KQV2PanelFixture : ::testing::Test {
    KQV2PanelFixture()
    {
        processor->addListener(&notifications);
        panel.processor = processor.get();
        window.show(panel, {0, 0, 1280, 720});
    }
    ~KQV2PanelFixture() override
    {
        processor->removeListener(&notifications);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    // Makes the recording editor the processor's active editor.
    RecordingEditor& openEditor()
    {
        editor.reset(static_cast<RecordingEditor*>(processor->createEditorIfNeeded()));
        return *editor;
    }

    // The control with this ID, or (for the three plain framework controls,
    // which have none) this name.
    template <typename T = juce::Component>
    T& control(const juce::String& id)
    {
        juce::Component* found = panel.findChildWithID(id);
        for (int i = 0; found == nullptr && i < panel.getNumControls(); ++i)
            if (panel.getControl(i)->getName() == id)
                found = panel.getControl(i);
        auto* c = dynamic_cast<T*>(found);
        if (c == nullptr)
            throw std::runtime_error(("no control " + id).toStdString());
        return *c;
    }

    void click(const juce::String& id, juce::ModifierKeys modifiers = {})
    {
        juce::ModifierKeys::currentModifiers = modifiers;
        panel.buttonClicked(&control<juce::Button>(id));
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    float host(int index) const { return kqv::getHostParameter(*processor, index); }

    QuietTrace quiet;
    testing_support::ScopedDataFolder data;
    std::unique_ptr<MenuTestProcessor> processor = std::make_unique<MenuTestProcessor>();
    kqv::Synth808& engine = *processor->engine;
    NotificationCounter notifications;
    ShownWindow window{1280, 720};
    KQV2Editor panel;
    std::unique_ptr<RecordingEditor> editor;
};

const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrl(juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys kRightButton(juce::ModifierKeys::rightButtonModifier);

} // namespace paneltest
