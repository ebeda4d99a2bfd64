#pragma once
// The window of one plug-in instance: the skin front panel with its status
// line, version label, the invisible 64 x 64 "Menu" button (all mutes) and a
// resize corner, plus what the menus and choosers use later: four file
// filters, four folder listings each read by its own scanner thread, the
// file previews and the chooser texts. It also builds and keeps, never
// showing them, the two alternative panels and the text screen.
//
// The editor is every skin control's slider listener (ControlHandling.cpp),
// runs a 50 ms timer that brings the window up to date and writes the status
// line (EditorTimer.cpp, StatusLine.cpp), and opens the menus
// (MenuEntryPoints.cpp). Everything runs on the message thread.

#include "editor/EditorMenus.h"
#include "editor/KQV2Display.h"
#include "editor/menus/FolderListing.h"
#include "editor/menus/MenuModel.h"
#include "editor/menus/choosers/ChooserRequest.h"
#include "editor/menus/choosers/ReplaceQuestion.h"
#include "editor/controls/CPatchDisplay.h"
#include "editor/controls/ValueChangedListener.h"
#include "editor/skin/SkinLoader.h"
#include "editor/skin/formats/SkinSettings.h"
#include "editor/previews/FilePreviews.h"
#include "editor/textscreen/CFontDisplay.h"
#include "panels/kqv2/KQV2Editor.h"
#include "panels/tarn/TarnEditor.h"

#include "patterns/PartId.h"
#include "synth/Synth808.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class PluginProcessor;

namespace kqv {
struct OptionsMenuLists;
}

class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Slider::Listener,
                     public ValueChangedListener,
                     public juce::Timer,
                     public EditorMenus {
public:
    explicit PluginEditor(PluginProcessor& processor);
    ~PluginEditor() override;

    void paint(juce::Graphics&) override {}
    void resized() override;
    void mouseDown(const juce::MouseEvent&) override {}

    // Control handling: what a skin control's new value does, by its name.
    void sliderValueChanged(juce::Slider* slider) override;
    // The host's change gesture around a drag of a bound control.
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void valueChanged(int, float) override {}

    // One 50 ms tick: floating value label, panel refresh, held rockers,
    // status line.
    void timerCallback() override;
    // The one way text reaches the status line: shown when it differs from
    // what is there; holdTicks > 0 keeps it for that many ticks (not while a
    // failure is held).
    void showStatusMessage(const juce::String& text, int holdTicks);
    // A failure: held until a control was touched and 10 s have passed.
    void showFailureMessage(const juce::String& text);
    // Ends a held message, a failure or the start banner at the next tick.
    void clearStatusHold();

    // The menus and the sample chooser (EditorMenus).
    void showOptionsMenu() override;
    void showPatternMenu() override;
    using EditorMenus::showPartMenu;
    void showPartMenu(int part, bool straightToChooser, std::function<void()> closed) override;
    void chooseSample(int part) override;
    // Carries out the options menu's result (0 when it was dismissed: nothing)
    // on the editor, against the lists the menu showed; null does nothing.
    // Items with a file chooser open it.
    static void handleOptionsMenuResult(int result, PluginEditor* editor, const kqv::OptionsMenuLists& shown);
    // The processor's pattern folder, where the patch choosers start.
    void setPatternFolder(const juce::File& folder);
    // The current pattern's state into the pattern snapshot, and back into
    // the pattern it was taken from.
    void takeSampleSnapshot();
    void restoreSampleSnapshot();
    // Whether one of this editor's file choosers is open.
    bool isChooserOpen() const { return chooserOpen; }

    // Gui.ini in the data folder: read into the process-wide skin settings
    // and this editor's colours (true also when there is none), and written
    // from the settings (false when it could not be written; the old file is
    // then as it was). The constructor reads it, the destructor writes it.
    bool readGuiSettings();
    bool writeGuiSettings();

    // The status line of the status mode 0: tempo, modes, MIDI output, or
    // the MIDI-learn line whose colon blinks with tickCount.
    static juce::String statusLineText(const PluginProcessor& processor, int tickCount);

    // The version texts of the label and the start banner.
    static constexpr const char* kVersionText = "Version: 1.6.1.3 PC 64-bit ";
    static constexpr const char* kBannerText = "KQV1 1.6.1.3 PC 64-bit ";
    static constexpr int kTimerIntervalMs = 50;

    PluginProcessor* pluginProcessor = nullptr;
    // The data folder, held by one descriptor from construction to
    // destruction: Gui.ini (read and written), the skin and its pictures are
    // looked up beneath it, within one budget.
    kqv::FolderTree dataFolder;

    // Members in construction order ------------------------------------------
    juce::Label versionLabel;
    juce::ComponentBoundsConstrainer constrainer;
    juce::WildcardFileFilter patchFileFilter{"*.pat", "*", "Patch File Filter"};
    juce::WildcardFileFilter kqvPatchFilter{"*.kqv", "*", "KQV2 Patch Filter"};
    juce::WildcardFileFilter skinFileFilter{"*.skn", "*", "Skin File Filter"};
    juce::WildcardFileFilter samplesFileFilter{"*.wav;*.aif", "*", "Samples File Filter"};
    juce::TimeSliceThread patchScanner{"Directory Scanner Thread"};
    juce::TimeSliceThread kqvPatchScanner{"Directory Scanner Thread"};
    juce::TimeSliceThread skinScanner{"Directory Scanner Thread"};
    juce::TimeSliceThread samplesScanner{"Samples Scanner Thread"};
    FolderListing patchList{patchFileFilter, patchScanner};
    FolderListing kqvPatchList{kqvPatchFilter, kqvPatchScanner};
    FolderListing skinList{skinFileFilter, skinScanner};
    FolderListing samplesList{samplesFileFilter, samplesScanner};
    // The file previews of the choosers (sample, patch, kit, pattern).
    SamplePreviewComponent samplePreview;
    PatchPreviewComponent patchPreview;
    KitPreviewComponent kitPreview;
    PatternPreviewComponent patternPreview;
    // The file chooser shown last; it closes with the editor, before the
    // previews it may show.
    std::unique_ptr<juce::FileChooser> fileChooser;
    // The alternative panels: built and kept, never given a parent.
    KQV2Editor kqv2Panel;
    TarnEditor tarnPanel;
    // Sample-chooser texts: the snapshot's text, one per pattern, and the
    // sample path each part's menu showed last.
    juce::String snapshotText;
    juce::String snapshotPatternTexts[kqv::kPatternCount];
    juce::String partSamplePaths[kqv::kPartCount];
    // The text screen: built and kept, never given a parent.
    CFontDisplay textScreen;
    SkinImageList imageList;
    std::vector<std::unique_ptr<juce::Component>> componentList;

    std::unique_ptr<KQV2Display> frontPanel;
    std::unique_ptr<CPatchDisplay> patchDisplay;
    std::unique_ptr<juce::ResizableCornerComponent> resizer;
    kqv::DisplayColours colours;

    // Timer and status state ---------------------------------------------------
    // statusMode: 10 start, 11 banner, 12 pause after it, 100 held message,
    // 101 held failure, 0 status line.
    int statusMode = 10;
    int statusHold = 0;
    bool controlTouchedSinceFailure = false;
    int tickCount = 0;
    // Hold-to-repeat of the rockers: the command (1..6, 0 or -1 none) and
    // the ticks before the first repeat.
    int repeatCountdown = 0;
    int repeatCommand = -1;
    int lastShownParameter = -1;
    float lastShownValue = 0.0f;
    int lastLabelChangeTick = 0;

    // The component under the main mouse pointer; tests replace it.
    std::function<juce::Component*()> componentUnderMouse;

    // The file chosen last in the options menu's choosers and patch items
    // and in the pattern menu's export; where those choosers start.
    juce::String lastChosenFile;

    // What a menu or chooser hands back when it closes: its result, or the
    // chosen files (none when cancelled).
    using MenuDone = std::function<void(int result)>;
    using ChooserDone = std::function<void(const juce::Array<juce::File>& chosen)>;
    // The answer to a question: true for "Yes".
    using QuestionDone = std::function<void(bool yes)>;

protected:
    // Shows a menu at the control named targetId when that is a child of
    // the editor, else at the mouse; `done` receives the result (0 when
    // dismissed, also when the editor closes meanwhile). Tests replace it
    // to pick an item.
    virtual void presentMenu(const MenuModel& menu, const juce::String& targetId, MenuDone done);
    // Launches the chooser the request describes, with the preview (or
    // none); `done` receives the chosen files. Tests replace it to choose
    // files.
    virtual void presentChooser(const kqv::ChooserRequest& request, juce::FilePreviewComponent* preview,
                                ChooserDone done);
    // Asks the question in a message box with "Yes" and "No"; `done`
    // receives the answer (not when the editor closes meanwhile). Tests
    // replace it to answer.
    virtual void presentQuestion(const kqv::ReplaceQuestion& question, QuestionDone done);

private:
    // The menu and chooser steps, each run only while the editor exists.
    void showMenu(const MenuModel& menu, const juce::String& targetId, std::function<void(PluginEditor&, int)> then);
    bool showChooser(const kqv::ChooserRequest& request, juce::FilePreviewComponent* preview,
                     std::function<void(PluginEditor&, const juce::Array<juce::File>&)> then);
    // The chooser of an options menu item, at `start` when that is set.
    void openOptionsChooser(int result, const juce::File& start = {});
    void openPatternChooser(int result);
    // The sample chooser of a part, at `start` when that is set; `closed`
    // runs when it has closed (at once when it cannot open).
    void openSampleChooser(int part, std::function<void()> closed, const juce::File& start = {});
    juce::FilePreviewComponent* previewOf(kqv::PreviewKind kind);
    void listFolder(FolderListing& list, const juce::File& folder);
    void showMenuStatus(const juce::String& text);
    // Runs `save` at once when none of `files` exists; else asks whether to
    // replace them and runs it on "Yes" while the editor exists.
    void askBeforeReplacing(const juce::StringArray& files, std::function<void(PluginEditor&)> save);
    void rememberChosenFile(const juce::String& path);

    bool chooserOpen = false;
    // The first data-folder file the editor refused while it opened, for
    // the status line ("" when none was).
    juce::String refusedFile;
    // The window of the menu shown last, while it is open.
    juce::Component::SafePointer<juce::Component> openMenu;
    void buildWindow();
    void startDirectoryLists();
    void setLookAndFeelColours();
    void showParameterLabel();
    void fadeParameterLabel();
    void repeatHeldRocker();
    void stepStatus();

    void setParameter(int index, float value);
    void refreshPanel();
    // Stage helpers of sliderValueChanged; see ControlHandling.cpp.
    void handleTransportAndModes(const juce::String& name, float v);
    void handleRockers(const juce::String& name, float v);
    void handleAllMutes();
    void handleClearMenusAndTempo(const juce::String& name, bool pressed, bool shift, double value);
    void handleSequencerControls(const juce::String& name, bool pressed, float v);
    void stepTempo(double change);
    // kPatternDown or kPatternUp, and the pattern it reaches selected.
    void stepPattern(int command);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};
