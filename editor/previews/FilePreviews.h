#pragma once
// The file choosers' previews: each selection the user makes in a chooser is
// loaded at once into the current pattern, so the user hears it through the
// sequencer or MIDI. They show nothing. The code that opens a chooser points
// its preview at the processor first (and, for samples, at the part and
// pattern). A folder or an empty selection loads nothing; a path too long for
// the file functions is refused, and a file that cannot be loaded is not
// loaded: onStatus (the editor's status line, when set) receives the text
// naming the file and the reason.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

class FilePreview : public juce::FilePreviewComponent {
public:
    FilePreview();

    void setProcessor(PluginProcessor* p) { processor = p; }
    PluginProcessor* getProcessor() const { return processor; }

    void selectedFileChanged(const juce::File& file) final;

    std::function<void(const juce::String&)> onStatus;

protected:
    // Loads the file (an existing file whose path fits); false, with
    // `failure` saying why, when it was not loaded.
    virtual bool loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure) = 0;

private:
    PluginProcessor* processor = nullptr;
};

// The sample into `part` (0..10) of pattern `bank`.
class SamplePreviewComponent final : public FilePreview {
public:
    void prepare(PluginProcessor* p, int part, int bank);
    int part = 0;
    int bank = 0;

private:
    bool loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure) override;
};

// The patch into the current pattern.
class PatchPreviewComponent final : public FilePreview {
    bool loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure) override;
};

// The kit into the current pattern.
class KitPreviewComponent final : public FilePreview {
    bool loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure) override;
};

// The pattern file into the current pattern record.
class PatternPreviewComponent final : public FilePreview {
    bool loadPreview(PluginProcessor& processor, const juce::File& file, juce::String& failure) override;
};
