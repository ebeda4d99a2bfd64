// Where the front panel's menu controls, the instrument selectors and the
// alternative panel open the editor's menus and its sample chooser. Menus,
// choosers and message boxes open asynchronously; their results arrive in
// callbacks that first check that the editor still exists. The work itself
// is done by the menus' plain functions (editor/menus).

#include "editor/PluginEditor.h"

#include "editor/menus/OptionsMenu.h"
#include "editor/menus/PartMenu.h"
#include "editor/menus/PatternMenu.h"
#include "editor/menus/PatternSnapshot.h"
#include "editor/menus/choosers/MenuPaths.h"
#include "editor/menus/choosers/ReplaceQuestion.h"
#include "editor/menus/choosers/SampleChooser.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cstring>

namespace {

juce::File firstOf(const juce::Array<juce::File>& chosen)
{
    return chosen.isEmpty() ? juce::File() : chosen.getFirst();
}

} // namespace

// Showing ---------------------------------------------------------------------

void PluginEditor::presentMenu(const MenuModel& menu, const juce::String& targetId, MenuDone done)
{
    auto* target = targetId.isEmpty() ? nullptr : findChildWithID(targetId);
    const auto options = target != nullptr ? juce::PopupMenu::Options().withTargetComponent(target)
                                           : juce::PopupMenu::Options().withMousePosition();
    auto* modalBefore = juce::Component::getCurrentlyModalComponent();
    toPopupMenu(menu).showMenuAsync(options, std::move(done));
    // The menu's window is now the modal one; the editor closes it when it
    // closes itself.
    if (auto* window = juce::Component::getCurrentlyModalComponent(); window != modalBefore)
        openMenu = window;
}

void PluginEditor::presentChooser(const kqv::ChooserRequest& request, juce::FilePreviewComponent* preview,
                                  ChooserDone done)
{
    fileChooser = std::make_unique<juce::FileChooser>(request.title, request.start, request.filters,
                                                      request.nativeDialog, false,
                                                      request.editorAsParent ? this : nullptr);
    fileChooser->launchAsync(request.flags, [done = std::move(done)](const juce::FileChooser& chooser) {
        done(chooser.getResults());
    }, preview);
}

void PluginEditor::showMenu(const MenuModel& menu, const juce::String& targetId,
                            std::function<void(PluginEditor&, int)> then)
{
    juce::Component::SafePointer<PluginEditor> safe(this);
    presentMenu(menu, targetId, [safe, then = std::move(then)](int result) {
        if (auto* editor = safe.getComponent())
            then(*editor, result);
    });
}

// One chooser at a time per editor: a request while one is open is ignored
// (false). The chooser, and with it the callback and whatever the callback
// holds, closes with the editor.
bool PluginEditor::showChooser(const kqv::ChooserRequest& request, juce::FilePreviewComponent* preview,
                               std::function<void(PluginEditor&, const juce::Array<juce::File>&)> then)
{
    if (chooserOpen || request.title.isEmpty())
        return false;
    chooserOpen = true;
    juce::Component::SafePointer<PluginEditor> safe(this);
    presentChooser(request, preview, [safe, then = std::move(then)](const juce::Array<juce::File>& chosen) {
        if (auto* editor = safe.getComponent()) {
            editor->chooserOpen = false;
            then(*editor, chosen);
        }
    });
    return true;
}

juce::FilePreviewComponent* PluginEditor::previewOf(kqv::PreviewKind kind)
{
    switch (kind) {
    case kqv::PreviewKind::patch: return &patchPreview;
    case kqv::PreviewKind::pattern: return &patternPreview;
    case kqv::PreviewKind::kit: return &kitPreview;
    case kqv::PreviewKind::sample: return &samplePreview;
    case kqv::PreviewKind::none: break;
    }
    return nullptr;
}

// A folder listing now lists `folder`, read afresh.
void PluginEditor::listFolder(FolderListing& list, const juce::File& folder)
{
    if (folder != juce::File())
        list.read(folder);
}

// The file the next chooser starts at; an empty path leaves it as it is.
void PluginEditor::rememberChosenFile(const juce::String& path)
{
    if (path.isNotEmpty())
        lastChosenFile = path;
}

void PluginEditor::showMenuStatus(const juce::String& text)
{
    showFailureMessage(text);
}

// The options menu -------------------------------------------------------------

// What the menu lists of the skin and patch lists is kept for its result:
// their scanners may read them again while it is open.
void PluginEditor::showOptionsMenu()
{
    const auto shown = std::make_shared<const kqv::OptionsMenuLists>(kqv::optionsMenuLists(skinList, kqvPatchList));
    showMenu(kqv::buildOptionsMenu(*pluginProcessor, *shown), "OPTIONMENU",
             [shown](PluginEditor& editor, int result) { handleOptionsMenuResult(result, &editor, *shown); });
}

void PluginEditor::handleOptionsMenuResult(int result, PluginEditor* editor, const kqv::OptionsMenuLists& shown)
{
    if (editor == nullptr)
        return;
    const kqv::OptionsMenuOutcome outcome = kqv::handleOptionsMenuResult(*editor->pluginProcessor, result, shown);
    editor->rememberChosenFile(outcome.lastChosenFile);
    editor->showMenuStatus(outcome.status);
    if (outcome.chosenSkin.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, kqv::kSkinMessageTitle,
                                               kqv::kSkinMessageText, "OK");
    if (outcome.opensChooser)
        editor->openOptionsChooser(outcome.chooserItem, outcome.chooserStart);
}

// The file items: loads with preview (1, 3, 5) hand the chosen files to a
// session that took the snapshot before the chooser opened; the others to
// the item's flow.
void PluginEditor::openOptionsChooser(int result, const juce::File& start)
{
    PluginProcessor& processor = *pluginProcessor;
    kqv::ChooserRequest request = kqv::optionsMenuChooser(result, processor, lastChosenFile);
    if (chooserOpen || request.title.isEmpty())
        return;
    if (start != juce::File())
        request.start = start;

    kqv::LoadKind kind = kqv::LoadKind::patch;
    if (kqv::loadKindOfItem(result, kind)) {
        auto session = std::make_shared<kqv::PreviewLoadSession>(processor, kind);
        showChooser(request, previewOf(request.preview),
                    [session](PluginEditor& editor, const juce::Array<juce::File>& chosen) {
                        const kqv::LoadOutcome outcome = session->finish(chosen);
                        editor.showMenuStatus(outcome.status);
                        // A first file that failed leaves both empty.
                        editor.rememberChosenFile(outcome.lastChosenFile);
                        editor.listFolder(editor.patchList, outcome.listFolder);
                        editor.listFolder(editor.kqvPatchList, outcome.listFolder);
                    });
        return;
    }

    // The save items ask before they replace files; "No" writes nothing.
    const int patternAtChoice = processor.getCurrentPattern();
    showChooser(request, nullptr,
                [result, patternAtChoice](PluginEditor& editor, const juce::Array<juce::File>& chosen) {
                    const juce::File file = firstOf(chosen);
                    editor.askBeforeReplacing(kqv::filesSavedBy(result, file), [=](PluginEditor& e) {
                        const kqv::FileFlowOutcome outcome =
                            kqv::finishOptionsChooser(*e.pluginProcessor, result, file, patternAtChoice);
                        e.rememberChosenFile(outcome.lastChosenFile);
                        e.listFolder(e.kqvPatchList, outcome.listFolder);
                        e.showMenuStatus(outcome.status);
                    });
                });
}

void PluginEditor::presentQuestion(const kqv::ReplaceQuestion& question, QuestionDone done)
{
    juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, question.title, question.message,
                                       kqv::kReplaceYes, kqv::kReplaceNo, this,
                                       juce::ModalCallbackFunction::create(
                                           [done = std::move(done)](int button) { done(button != 0); }));
}

void PluginEditor::askBeforeReplacing(const juce::StringArray& files, std::function<void(PluginEditor&)> save)
{
    const kqv::ReplaceQuestion question = kqv::replaceQuestion(files);
    if (!question.isNeeded()) {
        save(*this);
        return;
    }
    juce::Component::SafePointer<PluginEditor> safe(this);
    presentQuestion(question, [safe, save = std::move(save)](bool yes) {
        if (auto* editor = safe.getComponent(); editor != nullptr && yes)
            save(*editor);
    });
}

void PluginEditor::setPatternFolder(const juce::File& folder)
{
    kqv::setPatternFolder(*pluginProcessor, folder);
}

// The pattern menu -------------------------------------------------------------

void PluginEditor::showPatternMenu()
{
    showMenu(kqv::buildPatternMenu(*pluginProcessor->engine), "PATTERNMENU", [](PluginEditor& editor, int result) {
        if (kqv::handlePatternMenuResult(*editor.pluginProcessor, result))
            editor.openPatternChooser(result);
    });
}

void PluginEditor::openPatternChooser(int result)
{
    const kqv::ChooserRequest request = kqv::patternMenuChooser(result, *pluginProcessor, lastChosenFile);
    showChooser(request, nullptr, [result](PluginEditor& editor, const juce::Array<juce::File>& chosen) {
        const juce::File file = firstOf(chosen);
        const auto finish = [result, file](PluginEditor& e) {
            PluginProcessor& processor = *e.pluginProcessor;
            const kqv::FileFlowOutcome outcome = result == kqv::kExportPatternItem
                                                     ? kqv::exportPatternFile(processor, file)
                                                     : kqv::importPatternFile(processor, file);
            e.rememberChosenFile(outcome.lastChosenFile);
            e.showMenuStatus(outcome.status);
        };
        // The export asks before it replaces a file.
        if (result == kqv::kExportPatternItem && file != juce::File())
            editor.askBeforeReplacing({file.getFullPathName()}, finish);
        else
            finish(editor);
    });
}

// The part menu and the sample chooser -------------------------------------------

void PluginEditor::showPartMenu(int part, bool straightToChooser, std::function<void()> closed)
{
    if (part < 0 || part >= kqv::kPartCount)
        return;
    kqv::KitRow kit;
    pluginProcessor->engine->kitPaths.copyRow(pluginProcessor->getCurrentPattern(), kit);
    const juce::String samplePath = kqv::partSamplePath(kit, part);
    if (samplePath.isNotEmpty())
        partSamplePaths[part] = samplePath;
    if (straightToChooser) {
        openSampleChooser(part, std::move(closed));
        return;
    }
    // What the menu lists of the sample list is kept for its result: its
    // scanner may read it again while the menu is open.
    const auto shown = std::make_shared<const kqv::MenuFileList>(kqv::menuFileList(samplesList));
    showMenu(kqv::buildPartMenu(kit, part, *shown), {},
             [part, shown, closed = std::move(closed)](PluginEditor& editor, int result) {
                 const kqv::PartMenuOutcome outcome =
                     kqv::handlePartMenuResult(*editor.pluginProcessor, part, result, *shown);
                 editor.showMenuStatus(outcome.status);
                 if (outcome.opensChooser)
                     editor.openSampleChooser(part, closed, outcome.chooserStart);
                 else if (closed)
                     closed();
             });
}

// The session marks the process's one sample chooser open and holds the
// snapshot; it ends, restoring the snapshot unless files were chosen, when
// the chooser's callback is done or the chooser closes with the editor.
void PluginEditor::chooseSample(int part)
{
    openSampleChooser(part, {});
}

void PluginEditor::openSampleChooser(int part, std::function<void()> closed, const juce::File& start)
{
    std::shared_ptr<kqv::SampleChooserSession> session;
    if (part >= 0 && part < kqv::kPartCount && !chooserOpen)
        session = kqv::SampleChooserSession::open(*pluginProcessor, part);
    if (session == nullptr) {
        if (closed)
            closed();
        return;
    }
    samplePreview.prepare(pluginProcessor, session->getPart(), session->getBank());
    kqv::ChooserRequest request = kqv::sampleChooserRequest(*pluginProcessor, partSamplePaths[part]);
    if (start != juce::File())
        request.start = start;
    showChooser(request, &samplePreview,
                [session, closed](PluginEditor& editor, const juce::Array<juce::File>& chosen) {
                    const kqv::SampleChooserOutcome outcome = session->finish(chosen);
                    editor.showMenuStatus(outcome.status);
                    // A first file that failed leaves the folder empty.
                    editor.listFolder(editor.samplesList, outcome.listFolder);
                    if (closed)
                        closed();
                });
}

void PluginEditor::takeSampleSnapshot()
{
    kqv::takeSampleSnapshot(*pluginProcessor);
}

void PluginEditor::restoreSampleSnapshot()
{
    kqv::restoreSampleSnapshot(*pluginProcessor);
}
