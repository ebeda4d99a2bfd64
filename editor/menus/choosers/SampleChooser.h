#pragma once
// The sample chooser of one part: while it is open every selected file is
// loaded into the part of the pattern that was current when it opened (the
// sample preview), so the user hears each candidate; a cancel puts the
// pattern's state back from the snapshot taken when it opened. Files chosen
// with OK go to the part and the parts after it, one each (three files for
// CY land in CY, OH and CH; files beyond CH are ignored), and each of those
// parts plays its sample player; a file that cannot be loaded is reported
// and leaves its part as it was before the chooser opened. One sample
// chooser at a time per process.
//
// The editor opens a session, prepares the sample preview with its part and
// bank, shows sampleChooserRequest() and hands the chosen files to finish().
// A session dropped unfinished, because its chooser closed with the editor,
// puts the snapshot back too; the next chooser may then open.

#include "editor/menus/choosers/ChooserRequest.h"

#include <memory>

class PluginProcessor;

namespace kqv {

// Where the chooser of a part starts: the processor's sample folder, or the
// part's last shown sample path (the editor's partSamplePaths[part]) when
// that names an existing file or folder.
ChooserRequest sampleChooserRequest(const PluginProcessor& processor, const juce::String& partSamplePath);

struct SampleChooserOutcome {
    bool cancelled = true;
    // The folder of the first chosen file, once it has loaded, now the
    // processor's sample folder: the folder the sample list (samplesList)
    // is set to and refreshed.
    juce::File listFolder;
    juce::String status;
};

class SampleChooserSession {
public:
    // Takes the snapshot and marks the chooser open; null, doing nothing,
    // while another sample chooser is open. part: 0..10.
    static std::unique_ptr<SampleChooserSession> open(PluginProcessor& processor, int part);
    static bool isOpen();

    ~SampleChooserSession();
    SampleChooserSession(const SampleChooserSession&) = delete;
    SampleChooserSession& operator=(const SampleChooserSession&) = delete;

    int getPart() const { return part; }
    // The pattern whose kit the preview loads into.
    int getBank() const { return bank; }

    SampleChooserOutcome finish(const juce::Array<juce::File>& chosen);

private:
    SampleChooserSession(PluginProcessor& processor, int part);

    PluginProcessor& processor;
    const int part;
    int bank = 0;
    bool finished = false;
};

} // namespace kqv
