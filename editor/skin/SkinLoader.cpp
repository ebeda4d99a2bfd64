/*
 * Reads a skin file's text and colours, and builds the front panel from a parsed skin.
 * readSkinText is the common entry point: it rejects names with control bytes or names that clean
 * to nothing, reads the file below the data folder, and falls back to the embedded copy of the
 * same name. loadSkin parses that text, switches to the built-in default skin when the text yields
 * no lines, then gives one SkinImageSource to buildSkin. buildSkin walks the lines in order: image
 * lines set the latest image, background lines size the panel, and control lines become controls.
 * Refusals from each stage are merged so the caller receives only the earliest.
 */
#include "editor/skin/SkinLoader.h"

#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/SkinControlFactory.h"
#include "editor/skin/SkinRefusal.h"
#include "editor/skin/formats/GuiIniText.h"

#include "processor/formats/TextFileIO.h"

#include "util/Trace.h"
#include "util/filesafety/FileBelowFolder.h"

bool SkinLoader::readSkinText(kqv::FolderTree& dataFolder, const std::string& skinFileName, std::string& text,
                              juce::String* refusal)
{
    // Text and refusal are cleared first, so values from an earlier call never carry over into
    // this one.
    text.clear();
    if (refusal != nullptr)
        refusal->clear();
    if (hasControlBytes(skinFileName)) {
        if (refusal != nullptr)
            *refusal = skinRefusal("Skin file", skinFileName, kControlBytesReason);
        return false;
    }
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
    // A missing file is not a refusal. Any other failure is reported, yet the embedded copy is
    // still tried, so the call can return true with a refusal set.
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
    // The FolderTree lives only for this call, so its lookups are not shared with any other load.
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
    // The current process-wide scale is given to the parser; buildSkin may change that value
    // afterwards if the skin sets its own.
    const float scale = kqv::processSkinSettings().skinScale;
    std::string text;
    juce::String skinRefusal;
    kqv::SkinDocument skin;
    if (readSkinText(dataFolder, skinFileName, text, &skinRefusal))
        skin = kqv::parseSkinText(text, scale);
    // A skin that cannot be read, or that has not one background or control
    // line (an empty or garbled file), gives the built-in default skin.
    if (skin.lines.empty()) {
        // An empty juce::File leaves only the embedded copy to answer. No refusal pointer is
        // passed, so the refusal from the first read stays.
        if (!readSkinText(juce::File(), kqv::kDefaultSkinFileName, text))
            return false;
        skin = kqv::parseSkinText(text, scale);
    }
    // One image source spans the whole build, so its budgets, deadline and caches cover every
    // line.
    SkinImageSource images(dataFolder);
    const juce::String buildRefusal = buildSkin(panel, skin, images, imageList, editor);
    const kqv::DecodeTime decoding = images.decodingTime();
    kqv::trace("skin pictures: %.1f ms decoding, %.1f ms passed, %llu work units charged\n",
               double(decoding.cpu.count()) / 1e6, double(decoding.wall.count()) / 1e6,
               (unsigned long long)images.chargedWork());
    if (refusal != nullptr) {
        // The first refused in the file's order: the skin file itself, what
        // the lines built refused, the lines after them.
        *refusal = skinRefusal.isNotEmpty() ? skinRefusal : buildRefusal;
        if (refusal->isEmpty())
            *refusal = linesLeftOut(skin);
    }
    return true;
}

juce::String SkinLoader::linesLeftOut(const kqv::SkinDocument& skin)
{
    if (skin.linesLeftOut == 0)
        return {};
    // Example: three lines left out, the first named X, gives "X and 2 more".
    juce::String names = shownSkinName(skin.firstLineLeftOut);
    if (skin.linesLeftOut > 1)
        names << " and " << juce::String(juce::int64(skin.linesLeftOut - 1)) << " more";
    return "Skin control refused: " + names + " (a skin builds at most " + juce::String(int(kqv::kMaxSkinLines))
           + ")";
}

namespace {

juce::String sizeText(int width, int height)
{
    return juce::String(width) + " x " + juce::String(height);
}

// The first thing a build refused, in the file's order; controls refused
// for the control area are named together, as the first of them and how
// many more.
class BuildRefusals {
public:
    // Once an area refusal has been counted, later notes are ignored, because that refusal already
    // comes before them in file order.
    void note(const juce::String& text)
    {
        if (first.isEmpty() && areaRefused == 0)
            first = text;
    }

    void refuseForArea(const std::string& name)
    {
        // Only the first area refusal records its name. areaFirst is set only if nothing was noted
        // before it, so text() reports whichever came first.
        if (areaRefused++ == 0) {
            firstAreaRefused = name;
            if (first.isEmpty())
                areaFirst = true;
        }
    }

    juce::String text() const
    {
        // Example: after no note, refusing A, B and C for area gives "Skin control refused: A and
        // 2 more (...)".
        if (!areaFirst)
            return first;
        juce::String names = shownSkinName(firstAreaRefused);
        if (areaRefused > 1)
            names << " and " << juce::String(juce::int64(areaRefused - 1)) << " more";
        return "Skin control refused: " + names + " (over the skin's control area of "
               + juce::String(SkinLoader::kMaxControlAreaInPanels) + " times the panel)";
    }

private:
    juce::String first;
    bool areaFirst = false;
    size_t areaRefused = 0;
    std::string firstAreaRefused;
};

} // namespace

juce::Rectangle<int> SkinLoader::panelAreaOf(const kqv::SkinDocument& skin, juce::Rectangle<int> current)
{
    // Walks backwards so the last background line wins, as in buildSkin, where each background
    // resizes the panel in turn.
    for (auto line = skin.lines.rbegin(); line != skin.lines.rend(); ++line) {
        if (line->kind != kqv::SkinLine::Kind::Background)
            continue;
        if (line->bounds.width <= 0 || line->bounds.height <= 0) // the editor gives it the default size
            return {0, 0, kqv::kDefaultPanelWidth, kqv::kDefaultPanelHeight};
        return {0, 0, line->bounds.width, line->bounds.height};
    }
    // A panel already sized, for example by an earlier skin, keeps its size when this skin has no
    // background.
    if (!current.isEmpty())
        return current.withZeroOrigin();
    // The scaled default is truncated toward zero by the int conversion.
    return {0, 0, int(float(kqv::kDefaultPanelWidth) * skin.skinScale),
            int(float(kqv::kDefaultPanelHeight) * skin.skinScale)};
}

juce::String SkinLoader::buildSkin(KQV2Display& panel, const kqv::SkinDocument& skin, SkinImageSource& images,
                                   SkinImageList& imageList, juce::Slider::Listener* editor)
{
    kqv::SkinSettings& settings = kqv::processSkinSettings();
    // Only a skin that set its scale overrides the process-wide value; otherwise the value set
    // earlier stays.
    if (skin.scaleSet)
        settings.skinScale = skin.skinScale;

    // The panel's size is the last background's; every control is cut to it
    // and their areas together are bounded.
    const juce::Rectangle<int> panelArea = panelAreaOf(skin, panel.getBounds());
    // int64 keeps the product from overflowing: a 4096 x 4096 panel gives a bound of 33,554,432.
    const juce::int64 areaBound = juce::int64(kMaxControlAreaInPanels) * panelArea.getWidth() * panelArea.getHeight();
    juce::int64 areaUsed = 0;
    BuildRefusals refusals;

    juce::Image* latest = nullptr; // the image added last
    juce::Image* empty = nullptr;  // for controls before any image
    bool sized = false;
    for (const kqv::SkinLine& line : skin.lines) {
        if (line.loadsImage) {
            // Every image line adds an entry, even an empty one from a refused load. Controls keep
            // using that image until the next image line.
            imageList.push_back(std::make_unique<juce::Image>(images.load(line.imageName, line.imageNameTooLong)));
            // firstRefusal only ever holds the first, and note ignores it once something is
            // recorded, so repeating this on every image line keeps the earliest refusal.
            refusals.note(images.firstRefusal());
            latest = imageList.back().get();
        }
        if (line.kind == kqv::SkinLine::Kind::Background) {
            if (line.sizeHeld)
                refusals.note("Skin background held: " + sizeText(line.writtenWidth, line.writtenHeight) + " to "
                              + sizeText(line.bounds.width, line.bounds.height) + " (a panel is at most "
                              + sizeText(kqv::kMaxPanelSideBeforeScale, kqv::kMaxPanelSideBeforeScale)
                              + " before its scale, " + sizeText(kqv::kMaxPanelSide, kqv::kMaxPanelSide)
                              + " after)");
            // The background gets the image added last, which is nullptr when no image line came
            // before it.
            panel.setBackgroundImage(latest);
            panel.setBounds(0, 0, line.bounds.width, line.bounds.height);
            sized = true;
            continue;
        }
        const juce::Rectangle<int> picture{line.bounds.x, line.bounds.y, line.bounds.width, line.bounds.height};
        const juce::Rectangle<int> shown = picture.getIntersection(panelArea);
        if (shown.isEmpty())
            continue; // wholly outside the panel: nothing of it would show
        juce::Image* image = latest;
        // Controls before any image line share one empty image, added to imageList on first need
        // so it lives as long as the others.
        if (image == nullptr) {
            if (empty == nullptr) {
                imageList.push_back(std::make_unique<juce::Image>());
                empty = imageList.back().get();
            }
            image = empty;
        }
        // The panel is passed as a listener every time; createSkinControl attaches it only for the
        // types it selects.
        auto control = createSkinControl(line, image, editor, &panel, panelArea);
        if (control == nullptr)
            continue;
        const juce::int64 area = juce::int64(shown.getWidth()) * shown.getHeight();
        // Comparing against areaBound - areaUsed keeps the sum within the bound, and only the part
        // inside the panel counts. A refused control is dropped, but later smaller controls may
        // still fit.
        if (area > areaBound - areaUsed) {
            refusals.refuseForArea(line.name);
            continue;
        }
        areaUsed += area;
        // Ownership of the control passes to the panel here.
        panel.addControl(std::move(control));
    }
    if (skin.hasStatusDisplay) {
        const auto& r = skin.statusDisplay;
        panel.setStatusDisplayBounds({r.x, r.y, r.width, r.height});
    }
    // A panel already sized before this call keeps its bounds when the skin has no background.
    if (!sized && panel.getBounds().isEmpty())
        panel.setBounds(panelArea);
    return refusals.text();
}
