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

namespace {

kqv::OptionsMenuLists optionsMenuLists(const PluginEditor& editor)
{
    return {editor.skinList.files(), editor.kqvPatchList.files()};
}

} // namespace

void PluginEditor::showOptionsMenu()
{
    showMenu(kqv::buildOptionsMenu(*pluginProcessor, optionsMenuLists(*this)), "OPTIONMENU",
             [](PluginEditor& editor, int result) { handleOptionsMenuResult(result, &editor); });
}

void PluginEditor::handleOptionsMenuResult(int result, PluginEditor* editor)
{
    if (editor == nullptr)
        return;
    // The lists are read again: the scanners may have changed them while
    // the menu was open.
    const kqv::OptionsMenuOutcome outcome =
        kqv::handleOptionsMenuResult(*editor->pluginProcessor, result, optionsMenuLists(*editor));
    editor->rememberChosenFile(outcome.lastChosenFile);
    editor->showMenuStatus(outcome.status);
    if (outcome.chosenSkin.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, kqv::kSkinMessageTitle,
                                               kqv::kSkinMessageText, "OK");
    if (outcome.opensChooser)
        editor->openOptionsChooser(result);
}

// The file items: loads with preview (1, 3, 5) hand the chosen files to a
// session that took the snapshot before the chooser opened; the others to
// the item's flow.
void PluginEditor::openOptionsChooser(int result)
{
    PluginProcessor& processor = *pluginProcessor;
    const kqv::ChooserRequest request = kqv::optionsMenuChooser(result, processor, lastChosenFile);
    if (chooserOpen || request.title.isEmpty())
        return;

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
    const juce::String shown = kqv::partSamplePath(kit, part);
    if (shown.isNotEmpty())
        partSamplePaths[part] = shown;
    if (straightToChooser) {
        openSampleChooser(part, std::move(closed));
        return;
    }
    showMenu(kqv::buildPartMenu(kit, part, samplesList.files()), {},
             [part, closed = std::move(closed)](PluginEditor& editor, int result) {
                 // The list is read again: its scanner may have changed it meanwhile.
                 const kqv::PartMenuOutcome outcome = kqv::handlePartMenuResult(*editor.pluginProcessor, part, result,
                                                                                editor.samplesList.files());
                 editor.showMenuStatus(outcome.status);
                 if (outcome.opensChooser)
                     editor.openSampleChooser(part, closed);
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

void PluginEditor::openSampleChooser(int part, std::function<void()> closed)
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
    showChooser(kqv::sampleChooserRequest(*pluginProcessor, partSamplePaths[part]), &samplePreview,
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
