#include "editor/PluginEditor.h"

#include "editor/controls/CBitmapButton.h"
#include "editor/skin/GuiSettingsFile.h"
#include "processor/PluginProcessor.h"

#include "util/Trace.h"

namespace {

constexpr int kMenuButtonSize = 64;
constexpr int kResizerSize = 16;
constexpr int kMinimumWidth = 150;
constexpr int kMinimumHeight = 50;
constexpr int kPreviewSize = 20;
constexpr int kStatusDisplayId = 1001;
// How long the status line names a refused skin file or image: 5 seconds.
constexpr int kRefusedFileTicks = 100;
const juce::Rectangle<int> kVersionLabelBounds{200, 116, 300, 16};

} // namespace

// Construction, in this order: members; default colours; Gui.ini and the
// skin's colours (the default skin when the named one cannot be read); the
// directory lists; the look-and-feel colours; the front panel built from
// the skin; the status line, version label, "Menu" button and resize
// corner; the size limits; the stored size; one tick, then the timer; the
// front panel's size.
PluginEditor::PluginEditor(PluginProcessor& processor)
    : juce::AudioProcessorEditor(processor), pluginProcessor(&processor),
      dataFolder(processor.dataFolderFile.getFullPathName().toStdString())
{
    for (FilePreview* preview : std::initializer_list<FilePreview*>{&samplePreview, &patchPreview, &kitPreview, &patternPreview}) {
        preview->setSize(kPreviewSize, kPreviewSize);
        preview->setProcessor(pluginProcessor);
        // The previews live as long as the editor.
        preview->onStatus = [this](const juce::String& text) { showMenuStatus(text); };
    }
    setOpaque(true);

    kqv::SkinSettings& skin = kqv::processSkinSettings();
    skin.skinFileName = kqv::kDefaultSkinFileName;
    readGuiSettings();
    juce::String skinRefusal;
    if (!SkinLoader::readSkinColours(dataFolder, skin.skinFileName, colours, &skinRefusal)) {
        skin.skinFileName = kqv::kDefaultSkinFileName;
        SkinLoader::readSkinColours(dataFolder, skin.skinFileName, colours);
    }
    skin.skinDisplayName = kqv::skinDisplayNameOf(skin.skinFileName);
    if (refusedFile.isEmpty())
        refusedFile = skinRefusal;

    startDirectoryLists();
    setLookAndFeelColours();
    buildWindow();

    timerCallback();
    startTimer(kTimerIntervalMs);
    setSize(frontPanel->getWidth(), frontPanel->getHeight());
}

// The pattern and patch lists list the pattern folder, the skin list the
// data folder above it, the sample list the sample folder; each is read by
// its scanner thread, started here.
void PluginEditor::startDirectoryLists()
{
    const juce::File patterns = pluginProcessor->getPatternFolder();
    const juce::File skins = patterns == juce::File() ? juce::File() : patterns.getParentDirectory();
    struct Entry {
        FolderListing& list;
        juce::TimeSliceThread& scanner;
        juce::File folder;
    };
    const Entry entries[] = {
        {patchList, patchScanner, patterns},
        {kqvPatchList, kqvPatchScanner, patterns},
        {skinList, skinScanner, skins},
        {samplesList, samplesScanner, pluginProcessor->getSampleFolder()},
    };
    for (const Entry& e : entries) {
        e.list.read(e.folder);
        e.scanner.startThread(juce::Thread::Priority::low);
    }
}

// Dark menus and message boxes for the whole process.
void PluginEditor::setLookAndFeelColours()
{
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    lookAndFeel.setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xF0202020));
    lookAndFeel.setColour(juce::AlertWindow::backgroundColourId, juce::Colour(0xFF202020));
    lookAndFeel.setColour(juce::AlertWindow::outlineColourId, juce::Colour(0x00202020));
    lookAndFeel.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00202020));
    lookAndFeel.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00202020));
}

void PluginEditor::buildWindow()
{
    const kqv::SkinSettings& skin = kqv::processSkinSettings();

    frontPanel = std::make_unique<KQV2Display>(*pluginProcessor);
    addAndMakeVisible(*frontPanel);
    juce::String refusedImage;
    SkinLoader::loadSkin(*frontPanel, dataFolder, skin.skinFileName, imageList, this, &refusedImage);
    if (refusedFile.isEmpty())
        refusedFile = refusedImage;
    // Never an empty window: a panel that got no size takes the default one.
    if (frontPanel->getWidth() <= 0 || frontPanel->getHeight() <= 0)
        frontPanel->setBounds(0, 0, kqv::kDefaultPanelWidth, kqv::kDefaultPanelHeight);

    kqv2Panel.processor = pluginProcessor;

    patchDisplay = std::make_unique<CPatchDisplay>(*pluginProcessor, kStatusDisplayId, this,
                                                   CPatchDisplay::colourOf(colours.text), 1.0f);
    patchDisplay->endStatusHold = [this] { clearStatusHold(); };
    patchDisplay->setBounds(frontPanel->getStatusDisplayBounds());
    addAndMakeVisible(*patchDisplay);
    frontPanel->repaints.add(*patchDisplay, [display = patchDisplay.get()] { return display->pictureKey(); });
    patchDisplay->setText("Hello World");
    // The first settings file, skin file or skin image that was refused
    // (not a regular file, outside the data folder, a name too long,
    // damaged, too large, past the skin's budgets), else the skin's lines
    // past its limit, is named on the status line, in place of the banner.
    if (refusedFile.isNotEmpty())
        showStatusMessage(refusedFile, kRefusedFileTicks);

    versionLabel.setText(kVersionText, juce::dontSendNotification);
    versionLabel.setColour(juce::Label::backgroundColourId, juce::Colour(0x80000000));
    versionLabel.setBounds(kVersionLabelBounds);
    addAndMakeVisible(versionLabel);

    // The "Menu" button: invisible (one frame of an empty image); each
    // click toggles its value, which switches all mutes.
    imageList.push_back(std::make_unique<juce::Image>());
    auto menu = std::make_unique<CBitmapButton>(imageList.back().get(), 1);
    menu->setBounds(0, 0, kMenuButtonSize, kMenuButtonSize);
    menu->setName("Menu");
    menu->addListener(this);
    addAndMakeVisible(*menu);
    componentList.push_back(std::move(menu));

    resizer = std::make_unique<juce::ResizableCornerComponent>(this, &constrainer);
    addAndMakeVisible(*resizer);

    constrainer.setMinimumSize(kMinimumWidth, kMinimumHeight);
    constrainer.setMaximumSize(juce::jmax(kMinimumWidth, frontPanel->getWidth()),
                               juce::jmax(kMinimumHeight, frontPanel->getHeight()));

    if (pluginProcessor->uiWidth == 0 && pluginProcessor->uiHeight == 0) {
        pluginProcessor->uiWidth = kqv::kDefaultPanelWidth;
        pluginProcessor->uiHeight = kqv::kDefaultPanelHeight;
    }
    // A stored size is held to the largest panel, so the first repaint never
    // asks for a window-sized image of gigabytes.
    setSize(juce::jlimit(0, kqv::kMaxPanelSide, pluginProcessor->uiWidth.load()),
            juce::jlimit(0, kqv::kMaxPanelSide, pluginProcessor->uiHeight.load()));
}

// Closes an open menu and file chooser, writes Gui.ini (skipped when it cannot be written), stops the timer and
// the scanners, then deletes the panel, the images, the "Menu" button and
// the status line; the members follow in reverse order.
PluginEditor::~PluginEditor()
{
    // An open menu or chooser closes first (the menu's callback then gets
    // 0 and finds no editor); a load or sample chooser puts the pattern back
    // as a cancel would.
    if (auto* menu = openMenu.getComponent())
        menu->exitModalState(0);
    fileChooser.reset();
    writeGuiSettings();

    stopTimer();
    // All scanners are told first, so that they stop reading together.
    const auto scanners = {&patchScanner, &kqvPatchScanner, &skinScanner, &samplesScanner};
    for (auto* scanner : scanners)
        scanner->signalThreadShouldExit();
    for (auto* scanner : scanners)
        scanner->stopThread(-1);

    frontPanel.reset();
    for (size_t i = 0; i < imageList.size(); ++i) {
        kqv::trace("imageList[%d] delete\n", int(i));
        imageList[i].reset();
    }
    for (size_t i = 0; i < componentList.size(); ++i) {
        kqv::trace("componentList[%d] delete\n", int(i));
        componentList[i].reset();
    }
    patchDisplay.reset();
    resizer.reset();
}

bool PluginEditor::readGuiSettings()
{
    juce::String refusal;
    const bool read = GuiSettingsFile::read(dataFolder, colours, &refusal);
    if (refusedFile.isEmpty())
        refusedFile = refusal;
    return read;
}

bool PluginEditor::writeGuiSettings()
{
    return GuiSettingsFile::write(dataFolder);
}

// The corner sits at the bottom right; every size is stored in the
// processor, so the host's state carries the last one.
void PluginEditor::resized()
{
    if (resizer != nullptr)
        resizer->setBounds(getWidth() - kResizerSize, getHeight() - kResizerSize, kResizerSize, kResizerSize);
    pluginProcessor->uiWidth = getWidth();
    pluginProcessor->uiHeight = getHeight();
    repaint();
}

// The processor's window is this editor; defined here so that the processor
// needs nothing of the editor.
juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor(*this);
}
