#pragma once
// Reads skin files for the editor: the colours and skin name a skin file
// sets, and the front panel a skin file builds. A skin file is read from the
// data folder or, when it is missing or refused there, from the built-in
// copy of the default skin ("Coal-Medium.skn"); images likewise, one by one.
// The data folder's files are read only when they are regular files below
// it (util/filesafety/FileBelowFolder.h): a FIFO, a device or a link out of
// the folder is refused without waiting for it. The files of one load are
// looked up from one descriptor of the folder, within one budget of links
// and folders (kqv::FolderTree). A skin builds at most kqv::kMaxSkinLines
// background and control lines.
//
// The editor calls, at construction, with the data folder's lookups it
// holds (the calls that take a juce::File are one load of their own):
//   SkinLoader::readSkinColours(dataFolder, skinSettings.skinFileName, colours, &refusal)
//   SkinLoader::loadSkin(*frontPanel, dataFolder, skinSettings.skinFileName, imageList, this, &refusal)

#include "editor/KQV2Display.h"
#include "editor/skin/SkinImageSource.h"
#include "editor/skin/formats/SkinSettings.h"
#include "editor/skin/formats/SkinText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

// Every image a skin loads, owned by the editor; controls point into it.
using SkinImageList = std::vector<std::unique_ptr<juce::Image>>;

class SkinLoader {
public:
    // Takes the skin's Skin key (into the process-wide skinFileName: a skin
    // may name the skin whose controls are built) and its colour keys.
    // False, changing nothing, when the skin file cannot be read. refusal
    // as for readSkinText.
    static bool readSkinColours(kqv::FolderTree& dataFolder, const std::string& skinFileName,
                                kqv::DisplayColours& colours, juce::String* refusal = nullptr);
    static bool readSkinColours(const juce::File& dataFolder, const std::string& skinFileName,
                                kqv::DisplayColours& colours, juce::String* refusal = nullptr);

    // Builds the skin's controls on the panel, sets its background, size
    // and status-line place; the images go to imageList. A skin file that
    // cannot be read, here or built in, or that holds not one background or
    // control line, gives the built-in default skin instead, so the panel is
    // never empty. False only when not even that could be read. The images
    // of one load share one set of budgets (SkinImageSource); refusal, when
    // given, receives the status message of a skin file that was found but
    // refused, else of the first thing the build refused (buildSkin), else
    // of the lines left out (linesLeftOut); "" when there was none.
    static bool loadSkin(KQV2Display& panel, kqv::FolderTree& dataFolder, const std::string& skinFileName,
                         SkinImageList& imageList, juce::Slider::Listener* editor,
                         juce::String* refusal = nullptr);
    static bool loadSkin(KQV2Display& panel, const juce::File& dataFolder, const std::string& skinFileName,
                         SkinImageList& imageList, juce::Slider::Listener* editor,
                         juce::String* refusal = nullptr);

    // The building step of loadSkin on a parsed skin. SKIN_SCALE lines set
    // the process-wide scale. A skin without a BACKGROUND size leaves an
    // empty panel at the default size times the scale. Each control is cut
    // to the panel (panelAreaOf): one wholly outside it is not built, one
    // partly outside keeps the part inside as its bounds and draws its
    // picture cut there. The controls' areas within the panel add up to at
    // most kMaxControlAreaInPanels times the panel's area; a control that
    // would pass that is refused. Returns the first thing the build refused,
    // in the file's order, for the status line ("" when none): an image
    // (SkinImageSource::firstRefusal, or "Skin image refused: <name>
    // (control characters in the name)", which is never looked up), a
    // background held to the largest panel ("Skin background held: <as
    // written> to <panel> (...)"), the controls refused for their area
    // ("Skin control refused: <first> and <n> more (over the skin's control
    // area of 2 times the panel)").
    static juce::String buildSkin(KQV2Display& panel, const kqv::SkinDocument& skin, SkinImageSource& images,
                                  SkinImageList& imageList, juce::Slider::Listener* editor);

    // The panel a skin builds on, at (0, 0): the last background's size
    // (the default size when that is empty, as the editor then makes it),
    // else the panel's own size when it has one, else the default size
    // times the skin's scale.
    static juce::Rectangle<int> panelAreaOf(const kqv::SkinDocument& skin, juce::Rectangle<int> current);

    // The controls of a skin cover at most this many times the panel's
    // area (the program's own skins cover a fifth of theirs): every control
    // is drawn whenever the window is.
    static constexpr int kMaxControlAreaInPanels = 2;

    // "Skin control refused: <first> and <n> more (a skin builds at most
    // 512)" for the lines past kqv::kMaxSkinLines; "" when there are none.
    static juce::String linesLeftOut(const kqv::SkinDocument& skin);

    // The text of a skin file below the data folder, else of the built-in
    // skin of that name. False when neither can be read. refusal, when
    // given, receives "Skin file refused: <name> (<why>)" when the data
    // folder holds a file of that name that was refused, or when the name
    // has control bytes (never looked up), else "".
    static bool readSkinText(kqv::FolderTree& dataFolder, const std::string& skinFileName, std::string& text,
                             juce::String* refusal = nullptr);
    static bool readSkinText(const juce::File& dataFolder, const std::string& skinFileName, std::string& text,
                             juce::String* refusal = nullptr);
};
