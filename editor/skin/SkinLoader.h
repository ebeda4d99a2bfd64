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
    // refused, else of the first such image, else of the lines left out
    // (linesLeftOut); "" when there was none.
    static bool loadSkin(KQV2Display& panel, kqv::FolderTree& dataFolder, const std::string& skinFileName,
                         SkinImageList& imageList, juce::Slider::Listener* editor,
                         juce::String* refusal = nullptr);
    static bool loadSkin(KQV2Display& panel, const juce::File& dataFolder, const std::string& skinFileName,
                         SkinImageList& imageList, juce::Slider::Listener* editor,
                         juce::String* refusal = nullptr);

    // The building step of loadSkin on a parsed skin. SKIN_SCALE lines set
    // the process-wide scale. A skin without a BACKGROUND size leaves an
    // empty panel at the default size times the scale.
    static void buildSkin(KQV2Display& panel, const kqv::SkinDocument& skin, SkinImageSource& images,
                          SkinImageList& imageList, juce::Slider::Listener* editor);

    // "Skin control refused: <first> and <n> more (a skin builds at most
    // 512)" for the lines past kqv::kMaxSkinLines; "" when there are none.
    static juce::String linesLeftOut(const kqv::SkinDocument& skin);

    // The text of a skin file below the data folder, else of the built-in
    // skin of that name. False when neither can be read. refusal, when
    // given, receives "Skin file refused: <name> (<why>)" when the data
    // folder holds a file of that name that was refused, else "".
    static bool readSkinText(kqv::FolderTree& dataFolder, const std::string& skinFileName, std::string& text,
                             juce::String* refusal = nullptr);
    static bool readSkinText(const juce::File& dataFolder, const std::string& skinFileName, std::string& text,
                             juce::String* refusal = nullptr);
};
