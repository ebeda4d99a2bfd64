#include "editor/skin/SkinLoader.h"

#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/SkinControlFactory.h"
#include "editor/skin/SkinRefusal.h"
#include "editor/skin/formats/GuiIniText.h"

#include "processor/formats/TextFileIO.h"

#include "util/filesafety/FileBelowFolder.h"

bool SkinLoader::readSkinText(kqv::FolderTree& dataFolder, const std::string& skinFileName, std::string& text,
                              juce::String* refusal)
{
    text.clear();
    if (refusal != nullptr)
        refusal->clear();
    const auto parts = kqv::skinPathParts(skinFileName);
    if (parts.empty()) {
        if (refusal != nullptr && !skinFileName.empty())
            *refusal = skinRefusal("Skin file", skinFileName,
                                   kqv::skinPathLeaves(skinFileName) ? "outside the data folder" : "no file name");
        return false;
    }
    const auto status = kqv::readFileBelowFolder(dataFolder, parts, kqv::kMaxTextFileBytes, text);
    if (status == kqv::FileBelowStatus::opened)
        return true;
    if (refusal != nullptr && status != kqv::FileBelowStatus::missing)
        *refusal = skinRefusal("Skin file", skinFileName, kqv::describeFileBelowStatus(status));
    if (const auto builtIn = kqv::findEmbeddedSkinFile(parts)) {
        text.assign(builtIn.data, builtIn.size);
        return true;
    }
    return false;
}

bool SkinLoader::readSkinText(const juce::File& dataFolder, const std::string& skinFileName, std::string& text,
                              juce::String* refusal)
{
    kqv::FolderTree folder(dataFolder.getFullPathName().toStdString());
    return readSkinText(folder, skinFileName, text, refusal);
}

bool SkinLoader::readSkinColours(kqv::FolderTree& dataFolder, const std::string& skinFileName,
                                 kqv::DisplayColours& colours, juce::String* refusal)
{
    std::string text;
    if (!readSkinText(dataFolder, skinFileName, text, refusal))
        return false;
    kqv::readSkinColourText(text, kqv::processSkinSettings(), colours);
    return true;
}

bool SkinLoader::readSkinColours(const juce::File& dataFolder, const std::string& skinFileName,
                                 kqv::DisplayColours& colours, juce::String* refusal)
{
    kqv::FolderTree folder(dataFolder.getFullPathName().toStdString());
    return readSkinColours(folder, skinFileName, colours, refusal);
}

bool SkinLoader::loadSkin(KQV2Display& panel, const juce::File& dataFolder, const std::string& skinFileName,
                          SkinImageList& imageList, juce::Slider::Listener* editor, juce::String* refusal)
{
    kqv::FolderTree folder(dataFolder.getFullPathName().toStdString());
    return loadSkin(panel, folder, skinFileName, imageList, editor, refusal);
}

bool SkinLoader::loadSkin(KQV2Display& panel, kqv::FolderTree& dataFolder, const std::string& skinFileName,
                          SkinImageList& imageList, juce::Slider::Listener* editor, juce::String* refusal)
{
    const float scale = kqv::processSkinSettings().skinScale;
    std::string text;
    juce::String skinRefusal;
    kqv::SkinDocument skin;
    if (readSkinText(dataFolder, skinFileName, text, &skinRefusal))
        skin = kqv::parseSkinText(text, scale);
    // A skin that cannot be read, or that has not one background or control
    // line (an empty or garbled file), gives the built-in default skin.
    if (skin.lines.empty()) {
        if (!readSkinText(juce::File(), kqv::kDefaultSkinFileName, text))
            return false;
        skin = kqv::parseSkinText(text, scale);
    }
    SkinImageSource images(dataFolder);
    buildSkin(panel, skin, images, imageList, editor);
    if (refusal != nullptr) {
        // The first refused in the file's order: the skin file itself, a
        // picture of the lines built, the lines after them.
        *refusal = skinRefusal.isNotEmpty() ? skinRefusal : images.firstRefusal();
        if (refusal->isEmpty())
            *refusal = linesLeftOut(skin);
    }
    return true;
}

juce::String SkinLoader::linesLeftOut(const kqv::SkinDocument& skin)
{
    if (skin.linesLeftOut == 0)
        return {};
    juce::String names = shownSkinName(skin.firstLineLeftOut);
    if (skin.linesLeftOut > 1)
        names << " and " << juce::String(juce::int64(skin.linesLeftOut - 1)) << " more";
    return "Skin control refused: " + names + " (a skin builds at most " + juce::String(int(kqv::kMaxSkinLines))
           + ")";
}

void SkinLoader::buildSkin(KQV2Display& panel, const kqv::SkinDocument& skin, SkinImageSource& images,
                           SkinImageList& imageList, juce::Slider::Listener* editor)
{
    kqv::SkinSettings& settings = kqv::processSkinSettings();
    if (skin.scaleSet)
        settings.skinScale = skin.skinScale;

    juce::Image* latest = nullptr; // the image added last
    juce::Image* empty = nullptr;  // for controls before any image
    bool sized = false;
    for (const kqv::SkinLine& line : skin.lines) {
        if (line.loadsImage) {
            imageList.push_back(std::make_unique<juce::Image>(images.load(line.imageName, line.imageNameTooLong)));
            latest = imageList.back().get();
        }
        if (line.kind == kqv::SkinLine::Kind::Background) {
            panel.setBackgroundImage(latest);
            panel.setBounds(0, 0, line.bounds.width, line.bounds.height);
            sized = true;
            continue;
        }
        juce::Image* image = latest;
        if (image == nullptr) {
            if (empty == nullptr) {
                imageList.push_back(std::make_unique<juce::Image>());
                empty = imageList.back().get();
            }
            image = empty;
        }
        if (auto control = createSkinControl(line, image, editor, &panel))
            panel.addControl(std::move(control));
    }
    if (skin.hasStatusDisplay) {
        const auto& r = skin.statusDisplay;
        panel.setStatusDisplayBounds({r.x, r.y, r.width, r.height});
    }
    if (!sized && panel.getBounds().isEmpty())
        panel.setBounds(0, 0, int(float(kqv::kDefaultPanelWidth) * skin.skinScale),
                        int(float(kqv::kDefaultPanelHeight) * skin.skinScale));
}
