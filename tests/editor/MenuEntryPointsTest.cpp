// The editor's menus and choosers as the user meets them: the panel's
// controls open the menus, a picked item or chosen files take effect on the
// processor, the editor's file lists and its last chosen file; and the
// editor can close while a menu or chooser is open.

#include "editor/PluginEditor.h"
#include "editor/menus/OptionsMenu.h"
#include "editor/menus/PartMenu.h"
#include "editor/menus/PatternMenu.h"
#include "editor/menus/choosers/SampleChooser.h"
#include "tests/editor/menus/ListingFolder.h"
#include "tests/editor/menus/MenuTestKit.h"
#include "tests/editor/support/EditorTestKit.h"
#include "tests/engine/support/WatchedFifo.h"
#include "tests/panels/support/PanelTestKit.h"

#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/Folder.h"
#include "util/filesafety/FolderLock.h"
#include "util/filesafety/ReplacementLeftovers.h"
#include "voices/players/PCMPlayer.h"

#include <csignal>
#include <sys/resource.h>

namespace {

// An editor whose menus and choosers are not shown: the test sees what
// would be shown and answers in its place, now or later.
class AnsweringEditor : public PluginEditor {
public:
    using PluginEditor::PluginEditor;

    void presentMenu(const MenuModel& model, const juce::String& target, MenuDone done) override
    {
        menu = model;
        menuTarget = target;
        menuDone = std::move(done);
    }
    void presentChooser(const kqv::ChooserRequest& r, juce::FilePreviewComponent* p, ChooserDone done) override
    {
        if (realChoosers) {
            PluginEditor::presentChooser(r, p, std::move(done));
            return;
        }
        request = r;
        preview = p;
        chooserDone = std::move(done);
    }

    void presentQuestion(const kqv::ReplaceQuestion& q, QuestionDone done) override
    {
        question = q;
        questionDone = std::move(done);
    }

    // Picks the menu item with this id (0: dismisses the menu).
    void pick(int id)
    {
        ASSERT_TRUE(menuDone != nullptr);
        ASSERT_TRUE(id == 0 || findMenuItem(menu, id) != nullptr) << id;
        auto done = std::move(menuDone);
        menuDone = nullptr;
        done(id);
    }
    void choose(const juce::Array<juce::File>& files)
    {
        ASSERT_TRUE(chooserDone != nullptr);
        auto done = std::move(chooserDone);
        chooserDone = nullptr;
        done(files);
    }

    void answer(bool yes)
    {
        ASSERT_TRUE(questionDone != nullptr);
        auto done = std::move(questionDone);
        questionDone = nullptr;
        done(yes);
    }

    bool realChoosers = false;
    kqv::ReplaceQuestion question;
    QuestionDone questionDone;
    MenuModel menu;
    juce::String menuTarget;
    MenuDone menuDone;
    kqv::ChooserRequest request;
    juce::FilePreviewComponent* preview = nullptr;
    ChooserDone chooserDone;
};

struct MenuEntryPoints : kqvtest::MenuTest {
    MenuEntryPoints() { editor = std::make_unique<AnsweringEditor>(*processor); editor->stopTimer(); }
    ~MenuEntryPoints() override { editor.reset(); }

    float host(int index) const { return kqv::getHostParameter(*processor, index); }
    // Waits until the list's scanner has listed its folder.
    static std::vector<juce::File> scanned(FolderListing& list)
    {
        for (int i = 0; i < 2000 && list.isStillLoading(); ++i)
            juce::Thread::sleep(5);
        return list.files();
    }

    editortest::SavedSkinSettings skin;
    std::unique_ptr<AnsweringEditor> editor;
};

TEST_F(MenuEntryPoints, PickedItemsOfTheThreeMenusTakeEffect)
{
    // Options menu: a switch, a size, an instrument set; dismissing does nothing.
    editor->showOptionsMenu();
    EXPECT_EQ(editor->menuTarget, "OPTIONMENU");
    EXPECT_EQ(findMenuItem(editor->menu, kqv::kMidiLearnItem)->text, "MIDI Learn");
    editor->pick(0);
    EXPECT_EQ(processor->midiLearn, 0);
    for (int id : {kqv::kMidiLearnItem, kqv::kGuiLargeItem, kqv::kSet909Item}) {
        editor->showOptionsMenu();
        editor->pick(id);
    }
    EXPECT_EQ(processor->midiLearn, 1);
    EXPECT_EQ(kqv::processSkinSettings().skinScale, 1.25f);
    for (int p = 0; p < kqv::kPartCount; ++p)
        EXPECT_FLOAT_EQ(host(kqv::kBDselect + p), 0.0625f) << p;
    editor->showOptionsMenu();
    EXPECT_TRUE(findMenuItem(editor->menu, kqv::kMidiLearnItem)->ticked);
    EXPECT_TRUE(findMenuItem(editor->menu, kqv::kGuiLargeItem)->ticked);
    editor->pick(0);

    // A skin entry of the data folder becomes the skin of the next editor,
    // and a message box says so.
    ASSERT_TRUE(data.folder.getChildFile("Steel-Large.skn").replaceWithText("x"));
    editor->skinList.refresh();
    scanned(editor->skinList);
    editor->showOptionsMenu();
    const MenuItem* skinItem = findMenuItem(editor->menu, kqv::kFirstSkinItem);
    ASSERT_NE(skinItem, nullptr);
    EXPECT_EQ(skinItem->text, "Steel-Large");
    editor->pick(skinItem->id);
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "Steel-Large.skn");
    auto* message = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getName(), kqv::kSkinMessageTitle);
    message->exitModalState(0);

    // Pattern menu: copy on pattern 3, paste on pattern 9; item 55's text.
    engine.selectPattern(3);
    engine.patterns[3].length = 5;
    engine.patterns[3].steps[2].rows[kqv::SD] = 1;
    editor->showPatternMenu();
    EXPECT_EQ(editor->menuTarget, "PATTERNMENU");
    EXPECT_EQ(findMenuItem(editor->menu, kqv::kClearParameterItem)->text, "Clear Parameter ");
    editor->pick(kqv::kCopyPatternItem);
    engine.selectPattern(9);
    editor->showPatternMenu();
    editor->pick(kqv::kPastePatternItem);
    EXPECT_EQ(engine.patterns[9].length, 5);
    EXPECT_EQ(engine.patterns[9].steps[2].rows[kqv::SD], 1);
    editor->showPatternMenu();
    editor->pick(kqv::kClearPatternItem);
    EXPECT_EQ(engine.patterns[9].steps[2].rows[kqv::SD], 0);
    EXPECT_EQ(editor->chooserDone, nullptr);

    // Part menu: its item 8 names the part's sample, which becomes where
    // the part's chooser starts; a model item sets the select parameter.
    engine.selectPattern(0);
    const juce::File snare = sample("kit/snare 1.wav");
    ASSERT_TRUE(processor->loadSample(1, 0, snare.getFullPathName().toRawUTF8()));
    editor->showPartMenu(1, false);
    EXPECT_EQ(findMenuItem(editor->menu, kqv::kPartSamplerItem)->text, "PCM Sampler (snare 1.wav)");
    EXPECT_EQ(editor->partSamplePaths[1], snare.getFullPathName());
    editor->pick(kqv::kPart606Item);
    EXPECT_FLOAT_EQ(host(kqv::kBDselect + 1), 0.125f);
    editor->showPartMenu(1, false);
    editor->pick(kqv::kPartChooseSampleItem);
    EXPECT_EQ(editor->request.title, "Select Sample");
    EXPECT_EQ(editor->request.start, snare);
    EXPECT_EQ(editor->preview, &editor->samplePreview);
    editor->choose({});

    // Parts outside 0..10 open nothing.
    editor->menuDone = nullptr;
    for (int part : {-1, 11}) {
        editor->showPartMenu(part, false);
        editor->chooseSample(part);
    }
    EXPECT_EQ(editor->menuDone, nullptr);
    EXPECT_EQ(editor->chooserDone, nullptr);
}

TEST_F(MenuEntryPoints, LoadPatchesWithPreviewThenThePatchListOffersTheirFolder)
{
    const juce::Array<juce::File> patches{patch("set/a.kqv", 3, 0.1f), patch("set/b.kqv", 4, 0.2f),
                                          patch("set/c.kqv", 5, 0.3f)};
    engine.selectPattern(10);
    editor->showOptionsMenu();
    editor->pick(kqv::kLoadPatchItem);
    EXPECT_EQ(editor->request.title, "Load Patch...");
    EXPECT_EQ(editor->request.flags, kqv::kOpenFilesWithPreviewFlags);
    ASSERT_EQ(editor->preview, &editor->patchPreview);
    // The preview loads each selection into the current pattern at once.
    editor->preview->selectedFileChanged(patches[2]);
    EXPECT_EQ(engine.patterns[10].length, 5);
    // While a chooser is open no other opens.
    editor->chooseSample(0);
    EXPECT_FALSE(kqv::SampleChooserSession::isOpen());

    editor->choose(patches);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.patterns[10 + i].length, 3 + i) << i;
    EXPECT_EQ(engine.currentPattern, 12);
    EXPECT_EQ(editor->lastChosenFile, patches[0].getFullPathName());
    EXPECT_EQ(processor->getPatternFolder(), file("set"));
    EXPECT_EQ(editor->patchList.getDirectory(), file("set"));
    EXPECT_EQ(editor->kqvPatchList.getDirectory(), file("set"));

    // The next menu lists the folder's patches; an entry loads into the
    // current pattern, no chooser.
    scanned(editor->kqvPatchList);
    engine.selectPattern(20);
    editor->showOptionsMenu();
    const MenuItem* entry = findMenuItem(editor->menu, kqv::kFirstPatchItem + 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text, "b");
    editor->pick(entry->id);
    EXPECT_EQ(engine.patterns[20].length, 4);
    EXPECT_EQ(editor->chooserDone, nullptr);
}

TEST_F(MenuEntryPoints, CancelledKitChooserPutsThePatternBack)
{
    engine.selectPattern(6);
    const juce::File own = sample("own.wav", 77);
    ASSERT_TRUE(processor->loadSample(2, 6, own.getFullPathName().toRawUTF8()));
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.4f);
    const juce::File kit = patch("kits/k.kqv", 9, 0.8f).withFileExtension(".pcm");
    ASSERT_TRUE(kit.existsAsFile());

    editor->showOptionsMenu();
    editor->pick(kqv::kLoadKitItem);
    ASSERT_EQ(editor->preview, &editor->kitPreview);
    editor->preview->selectedFileChanged(kit);
    EXPECT_NE(kitPath(6, 0), "");
    editor->choose({});
    EXPECT_EQ(kitPath(6, 0), "");
    EXPECT_EQ(kitPath(6, 2), own.getFullPathName().toStdString());
    EXPECT_FLOAT_EQ(host(kqv::kBDlevel), 0.4f);
    EXPECT_TRUE(editor->lastChosenFile.isEmpty());
}

TEST_F(MenuEntryPoints, SaveAndExportRememberTheFileAndAPatchSavedIsListed)
{
    engine.patterns[0].length = 11;
    editor->showOptionsMenu();
    editor->pick(kqv::kSavePatchItem);
    EXPECT_EQ(editor->request.title, "Save Patch...");
    EXPECT_EQ(editor->preview, nullptr);
    editor->choose({file("saved/groove")});
    EXPECT_TRUE(file("saved/groove.kqv").existsAsFile());
    EXPECT_EQ(editor->lastChosenFile, file("saved/groove").getFullPathName());
    EXPECT_EQ(editor->kqvPatchList.getDirectory(), file("saved"));
    EXPECT_EQ(scanned(editor->kqvPatchList), std::vector<juce::File>{file("saved/groove.kqv")});

    // The pattern menu's export writes the name as chosen and remembers it;
    // the import starts there.
    editor->showPatternMenu();
    editor->pick(kqv::kExportPatternItem);
    EXPECT_EQ(editor->request.title, "Export Pattern...");
    editor->choose({file("saved/plain")});
    EXPECT_TRUE(file("saved/plain").existsAsFile());
    EXPECT_EQ(editor->lastChosenFile, file("saved/plain").getFullPathName());
    editor->showPatternMenu();
    editor->pick(kqv::kImportPatternItem);
    EXPECT_EQ(editor->request.start, file("saved/plain"));
    engine.patterns[0].length = 2;
    editor->choose({file("saved/plain")});
    EXPECT_EQ(engine.patterns[0].length, 11);

    // A path too long for the file functions is refused on the status line.
    editor->showOptionsMenu();
    editor->pick(kqv::kSaveKitItem);
    editor->choose({file(juce::String::repeatedString("x", 300))});
    EXPECT_TRUE(editor->patchDisplay->getText().startsWith("Path too long")) << editor->patchDisplay->getText();
}

// The save dialogs return the name as typed; the question comes after the
// extension was added, names every file that exists, and "No" writes
// nothing.
TEST_F(MenuEntryPoints, ASaveAsksBeforeReplacingAFileUnderItsFinalName)
{
    ASSERT_TRUE(file("saved/Groove.kqv").replaceWithText("old pattern"));
    ASSERT_TRUE(file("saved/Dry.pcm").replaceWithText("old kit"));
    engine.patterns[0].length = 7;
    editor->lastChosenFile = "before";
    const juce::File folderBefore = processor->getPatternFolder();

    struct Case {
        int item;
        const char* chosen;
        const char* message;
    };
    const Case cases[] = {
        {kqv::kSavePatchItem, "saved/Groove",
         "Groove.kqv already exists.\nSaving Groove.kqv also replaces its companion files Groove.kqvp, Groove.pcm "
         "and Groove.pcf.\nDo you want to replace them?"},
        {kqv::kSaveKitItem, "saved/Dry",
         "Dry.pcm already exists.\nSaving Dry.pcm also replaces its companion file Dry.kqvp.\nDo you want to "
         "replace them?"},
        {kqv::kSavePatternItem, "saved/Groove", "Groove.kqv already exists.\nDo you want to replace it?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        editor->showOptionsMenu();
        editor->pick(c.item);
        editor->choose({file(c.chosen)});
        EXPECT_EQ(editor->question.title, kqv::kReplaceQuestionTitle);
        EXPECT_EQ(editor->question.message, c.message);
        editor->answer(false);
    }
    // "No" wrote nothing and changed nothing.
    EXPECT_EQ(file("saved").findChildFiles(juce::File::findFiles, false).size(), 2);
    EXPECT_EQ(file("saved/Groove.kqv").loadFileAsString(), "old pattern");
    EXPECT_EQ(file("saved/Dry.pcm").loadFileAsString(), "old kit");
    EXPECT_EQ(editor->lastChosenFile, "before");
    EXPECT_EQ(processor->getPatternFolder(), folderBefore);
    EXPECT_TRUE(processor->getPatternName(0).isEmpty());

    // "Yes" saves; a name that does not exist yet is saved without a question.
    editor->showOptionsMenu();
    editor->pick(kqv::kSavePatchItem);
    editor->choose({file("saved/Groove")});
    editor->answer(true);
    EXPECT_TRUE(file("saved/Groove.kqv").loadFileAsString().startsWith("103 7 "));
    EXPECT_TRUE(file("saved/Groove.pcf").existsAsFile());
    editor->questionDone = nullptr;
    editor->showPatternMenu();
    editor->pick(kqv::kExportPatternItem);
    editor->choose({file("saved/new.kqv")});
    EXPECT_EQ(editor->questionDone, nullptr);
    EXPECT_TRUE(file("saved/new.kqv").existsAsFile());
    editor->showPatternMenu();
    editor->pick(kqv::kExportPatternItem);
    editor->choose({file("saved/new.kqv")});
    EXPECT_EQ(editor->question.message, "new.kqv already exists.\nDo you want to replace it?");
}

// The question, the save and the load name the same files: the chosen name
// less a final ".kqv" or ".pcm" (any case) is the base name; text like an
// extension elsewhere in the name is part of it, and the files of another
// patch or kit whose name starts the same are never touched.
TEST_F(MenuEntryPoints, TheQuestionTheSaveAndTheLoadNameTheSameFiles)
{
    const juce::File tom = sample("s/tom.wav");
    struct Case {
        int saveItem, loadItem;
        const char* chosen;
        std::vector<const char*> existing; // with old text
        const char* question;              // "" for none
        std::vector<const char*> written;
    };
    const Case cases[] = {
        {kqv::kSavePatchItem, kqv::kLoadPatchItem, "a/Beat.kqv (2)",
         {"Beat.kqv", "Beat.kqvp", "Beat.pcm", "Beat.pcf"}, "",
         {"Beat.kqv (2).kqv", "Beat.kqv (2).kqvp", "Beat.kqv (2).pcm", "Beat.kqv (2).pcf"}},
        {kqv::kSavePatchItem, kqv::kLoadPatchItem, "b/Beat.kqv (2)", {"Beat.kqv"}, "",
         {"Beat.kqv (2).kqv", "Beat.kqv (2).kqvp", "Beat.kqv (2).pcm", "Beat.kqv (2).pcf"}},
        {kqv::kSavePatchItem, kqv::kLoadPatchItem, "c/Groove.KQV", {"Groove.KQV"},
         "Groove.KQV already exists.\nSaving Groove.KQV also replaces its companion files Groove.kqvp, Groove.pcm "
         "and Groove.pcf.\nDo you want to replace them?",
         {"Groove.KQV", "Groove.kqvp", "Groove.pcm", "Groove.pcf"}},
        {kqv::kSavePatchItem, kqv::kLoadPatchItem, "d/X.kqv.bak", {"X.kqv", "X.kqvp"},
         "", {"X.kqv.bak.kqv", "X.kqv.bak.kqvp", "X.kqv.bak.pcm", "X.kqv.bak.pcf"}},
        {kqv::kSaveKitItem, kqv::kLoadKitItem, "e/Dry.pcm (2)", {"Dry.pcm", "Dry.kqvp"}, "",
         {"Dry.pcm (2).pcm", "Dry.pcm (2).kqvp"}},
        {kqv::kSaveKitItem, kqv::kLoadKitItem, "f/Dry.pcm (2)", {"Dry.pcm (2).kqvp"},
         "Dry.pcm (2).kqvp already exists.\nSaving Dry.pcm (2).pcm also replaces its companion file Dry.pcm "
         "(2).kqvp.\nDo you want to replace them?",
         {"Dry.pcm (2).pcm", "Dry.pcm (2).kqvp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const juce::File chosen = file(c.chosen);
        const juce::File folder = chosen.getParentDirectory();
        for (const char* name : c.existing)
            ASSERT_TRUE(folder.getChildFile(name).replaceWithText("old " + juce::String(name)));
        engine.selectPattern(0);
        engine.patterns[0].length = 7;
        ASSERT_TRUE(processor->loadSample(2, 0, tom.getFullPathName().toRawUTF8()));

        editor->questionDone = nullptr;
        editor->question = {};
        editor->showOptionsMenu();
        editor->pick(c.saveItem);
        editor->choose({chosen});
        EXPECT_EQ(editor->question.message, c.question);
        if (editor->questionDone != nullptr)
            editor->answer(true);

        // Exactly the named files were written; the others are as they were.
        juce::StringArray want, found;
        for (const char* name : c.written)
            want.addIfNotAlreadyThere(name);
        for (const char* name : c.existing)
            want.addIfNotAlreadyThere(name);
        for (const juce::File& f : folder.findChildFiles(juce::File::findFiles, false))
            found.add(f.getFileName());
        want.sort(false);
        found.sort(false);
        EXPECT_EQ(found, want);
        for (const char* name : c.existing) {
            if (std::find_if(c.written.begin(), c.written.end(), [&](const char* w) {
                    return juce::String(w) == name;
                }) == c.written.end()) {
                EXPECT_EQ(folder.getChildFile(name).loadFileAsString(), "old " + juce::String(name)) << name;
            }
        }

        // The load of the file saved reads that set, not another.
        engine.selectPattern(1);
        engine.patterns[1].length = 2;
        engine.kitPaths.setPath(1, 2, "");
        editor->showOptionsMenu();
        editor->pick(c.loadItem);
        editor->choose({folder.getChildFile(c.written[0])});
        EXPECT_NE(editor->patchDisplay->getText().substring(0, 9), "Could not");
        if (c.loadItem == kqv::kLoadPatchItem) {
            EXPECT_EQ(engine.patterns[1].length, 7);
        }
        EXPECT_EQ(kitPath(1, 2), tom.getFullPathName().toStdString());
    }
}

// A save whose files cannot be written is told on the status line, held,
// with the file and the reason (a folder where another save still runs is
// named); the folder, the patch list, the last chosen file and the
// pattern's name stay as they were, and so do the old files.
TEST_F(MenuEntryPoints, ASaveThatFailsSaysWhyAndChangesNothingElse)
{
    ASSERT_TRUE(file("saved/Groove.kqv").replaceWithText("old pattern"));
    ASSERT_TRUE(file("blocked/Groove.kqvp").createDirectory());
    ASSERT_TRUE(file("busy").createDirectory());
    editor->lastChosenFile = "before";
    const juce::File folderBefore = processor->getPatternFolder();
    const juce::File listBefore = editor->kqvPatchList.getDirectory();

    struct Case {
        juce::File chosen;
        rlim_t sizeLimit; // 0: none
        const char* status;
    };
    const Case cases[] = {
        {file("saved/Groove"), 64, "Could not save Groove.kqv: file too large"},
        {file("blocked/Groove"), 0, "Could not save Groove.kqv: Groove.kqvp: it is a folder"},
        {file("").getChildFile("missing/Groove"), 0, "Could not save Groove.kqv: no such file or folder"},
        {file("busy/Groove"), 0, "Could not save Groove.kqv: another save in busy is still running"},
    };
    // Another save holds the lock of "busy" throughout.
    const kqv::Folder busy = kqv::Folder::open(file("busy").getFullPathName().toStdString());
    const kqv::FolderLock held(busy);
    ASSERT_EQ(held.state(), kqv::FolderLock::State::held);
    kqv::FolderLock::setWaitForTests(50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.getFullPathName());
        editor->showOptionsMenu();
        editor->pick(kqv::kSavePatchItem);
        editor->choose({c.chosen});
        if (editor->questionDone != nullptr) {
            // A full disk, as a file size limit makes it: writes past it fail.
            struct rlimit before {};
            getrlimit(RLIMIT_FSIZE, &before);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limited = before;
            if (c.sizeLimit > 0)
                limited.rlim_cur = c.sizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
            editor->answer(true);
            setrlimit(RLIMIT_FSIZE, &before);
            std::signal(SIGXFSZ, oldHandler);
        }
        EXPECT_EQ(editor->patchDisplay->getText(), c.status);
        EXPECT_EQ(editor->statusMode, 101) << "held as a failure";
        EXPECT_EQ(editor->lastChosenFile, "before");
        EXPECT_EQ(processor->getPatternFolder(), folderBefore);
        EXPECT_EQ(editor->kqvPatchList.getDirectory(), listBefore);
        EXPECT_TRUE(processor->getPatternName(0).isEmpty());
    }
    kqv::FolderLock::setWaitForTests(-1);
    EXPECT_EQ(file("saved/Groove.kqv").loadFileAsString(), "old pattern");
    EXPECT_EQ(file("saved").findChildFiles(juce::File::findFiles, false, "*").size(), 1) << "no temporary file";
    EXPECT_EQ(file("blocked").findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 1);
    EXPECT_EQ(file("busy").findChildFiles(juce::File::findFilesAndDirectories, false, "*").size(), 0);
}

// A save whose old file could not be put back after a failure names the
// copy it is kept as; the next save of the patch puts it back first.
TEST_F(MenuEntryPoints, ASaveThatCannotPutAnOldFileBackSaysWhereItIsKept)
{
    for (const char* name : {"Groove.kqv", "Groove.kqvp", "Groove.pcm", "Groove.pcf"})
        ASSERT_TRUE(file(juce::String("kept/") + name).replaceWithText("old " + juce::String(name)));
    // The new parameter file cannot be put in place, and no set-aside old
    // file (".kqv~<digits>.o<i>") can go back.
    kqv::setStepCheckForTests([](kqv::FileStep step, const char* from, const char* to) {
        const juce::String source(from);
        const bool oldGoingBack =
            source.startsWith(".kqv~") && source.fromLastOccurrenceOf(".", false, false).startsWith("o");
        return step == kqv::FileStep::rename && (juce::String(to) == "Groove.kqvp" || oldGoingBack) ? EIO : 0;
    });
    editor->showOptionsMenu();
    editor->pick(kqv::kSavePatchItem);
    editor->choose({file("kept/Groove")});
    editor->answer(true);
    kqv::setStepCheckForTests(nullptr);
    const juce::String status = editor->patchDisplay->getText();
    EXPECT_TRUE(status.startsWith("Could not save Groove.kqv: Groove.kqvp: input/output error; Groove.kqv kept as .kqv~"))
        << status;
    for (const char* name : {"Groove.kqvp", "Groove.pcm", "Groove.pcf"})
        EXPECT_TRUE(status.contains(juce::String("; ") + name + " kept as .kqv~")) << status;

    editor->showOptionsMenu();
    editor->pick(kqv::kLoadPatchItem);
    editor->choose({file("kept/Groove.kqv")});
    for (const char* name : {"Groove.kqv", "Groove.kqvp", "Groove.pcm", "Groove.pcf"})
        EXPECT_EQ(file(juce::String("kept/") + name).loadFileAsString(), "old " + juce::String(name)) << name;
    EXPECT_EQ(file("kept").findChildFiles(juce::File::findFiles, false, "*").size(), 4);
}

// Leftovers of a save that cannot be told apart (an old copy without its
// journal, say, unpacked with the patch) are left alone: the patch loads,
// and the status line names them.
TEST_F(MenuEntryPoints, ALoadThatMeetsLeftoversItLeavesAloneNamesThem)
{
    for (const char* name : {"Groove.kqv", "Groove.kqvp"})
        ASSERT_TRUE(file(juce::String("shipped/") + name).replaceWithText("old " + juce::String(name)));
    ASSERT_TRUE(file("shipped/.kqv~0123456789abcdef.o0").replaceWithText("someone's copy"));
    editor->showOptionsMenu();
    editor->pick(kqv::kLoadPatchItem);
    editor->choose({file("shipped/Groove.kqv")});
    EXPECT_EQ(editor->patchDisplay->getText(),
              "Groove.kqv: leftovers of an unknown save left alone: .kqv~0123456789abcdef.o0");
    EXPECT_EQ(editor->lastChosenFile, file("shipped/Groove.kqv").getFullPathName());
    EXPECT_TRUE(file("shipped/.kqv~0123456789abcdef.o0").existsAsFile());
}

// An interrupted save whose leftovers would fill names of a patch while
// another of its names is taken (the pattern put back by hand, say) is
// kept as it is: the patch does not load, and the status line says why and
// names the leftovers.
TEST_F(MenuEntryPoints, ALoadOfASetWhoseInterruptedSaveIsKeptSaysSo)
{
    const std::string id = "0123456789abcdef";
    ASSERT_TRUE(file("kept/Groove.kqv").replaceWithText("put back by hand"));
    const std::string journal = kqv::journalText(id, {{"Groove.kqv", true}, {"Groove.kqvp", true}});
    ASSERT_TRUE(file("kept/.kqv~" + juce::String(id) + ".j").replaceWithData(journal.data(), journal.size()));
    ASSERT_TRUE(file("kept/.kqv~" + juce::String(id) + ".n0").replaceWithText("new pattern"));
    ASSERT_TRUE(file("kept/.kqv~" + juce::String(id) + ".n1").replaceWithText("new parameters"));
    editor->showOptionsMenu();
    editor->pick(kqv::kLoadPatchItem);
    editor->choose({file("kept/Groove.kqv")});
    EXPECT_EQ(editor->patchDisplay->getText(),
              "Could not load Groove.kqv: an interrupted save of it left files that must be sorted out by hand; "
              "Groove.kqv is taken, so an interrupted save's files stay: .kqv~0123456789abcdef.j, "
              ".kqv~0123456789abcdef.n0 and 1 more");
    EXPECT_EQ(file("kept").findChildFiles(juce::File::findFiles, false, "*").size(), 4) << "a leftover moved";
    EXPECT_EQ(file("kept/Groove.kqv").loadFileAsString(), "put back by hand");
}

// Loads that fail say so too: a patch entry of the menu, a file of a load
// chooser, a sample; and a preview of a file that cannot be loaded tells
// the status line while the chooser stays open.
TEST_F(MenuEntryPoints, LoadsAndPreviewsThatFailSayWhy)
{
    ASSERT_TRUE(file("junk.wav").replaceWithText("not a sample"));
    editor->lastChosenFile = "before";
    const juce::File sampleFolderBefore = processor->getSampleFolder();
    editor->samplePreview.prepare(processor.get(), 0, 0);
    editor->samplePreview.selectedFileChanged(file("junk.wav"));
    EXPECT_EQ(editor->patchDisplay->getText(), "Could not load junk.wav: not a file it can read");

    editor->showOptionsMenu();
    editor->pick(kqv::kLoadKitItem);
    editor->choose({file("none.pcm")});
    EXPECT_EQ(editor->patchDisplay->getText(), "Could not load none.pcm: no such file or folder");
    EXPECT_EQ(editor->lastChosenFile, "before");

    // A patch whose pattern file is gone loads none of its other files.
    for (const char* name : {"Beat.kqvp", "Beat.pcm", "Beat.pcf"})
        ASSERT_TRUE(file(name).replaceWithText("1\n"));
    engine.patterns[engine.currentPattern].length = 6;
    const float level = host(kqv::kBDlevel);
    editor->showOptionsMenu();
    editor->pick(kqv::kLoadPatchItem);
    editor->choose({file("Beat.kqv")});
    EXPECT_EQ(editor->patchDisplay->getText(), "Could not load Beat.kqv: no such file or folder");
    EXPECT_EQ(engine.patterns[engine.currentPattern].length, 6);
    EXPECT_EQ(host(kqv::kBDlevel), level);

    editor->showPartMenu(2, true);
    editor->choose({file("junk.wav")});
    EXPECT_EQ(editor->patchDisplay->getText(), "Could not load junk.wav: not a file it can read");
    EXPECT_EQ(processor->getSampleFolder(), sampleFolderBefore);
    EXPECT_EQ(editor->samplesList.getDirectory(), sampleFolderBefore);
    EXPECT_EQ(editor->lastChosenFile, "before");
}

// A FIFO where a companion of a patch should be: the save and the load
// name the file and why, neither opens it (the program would wait for it
// for good), and the load changes nothing.
TEST_F(MenuEntryPoints, AFifoInAPatchIsNamedAndNeverOpened)
{
    ASSERT_TRUE(file("piped/Groove.kqv").replaceWithText("101 4 0 2\n"));
    const juce::String pattern = file("piped/Groove.kqv").loadFileAsString();
    const kqvtest::WatchedFifo fifo(file("piped/Groove.pcf").getFullPathName().toStdString());
    ASSERT_TRUE(fifo.ok());
    engine.patterns[engine.currentPattern].length = 6;

    editor->showOptionsMenu();
    editor->pick(kqv::kLoadPatchItem);
    editor->choose({file("piped/Groove.kqv")});
    EXPECT_EQ(editor->patchDisplay->getText(), "Could not load Groove.kqv: Groove.pcf: not a regular file");
    EXPECT_EQ(engine.patterns[engine.currentPattern].length, 6);

    editor->showOptionsMenu();
    editor->pick(kqv::kSavePatchItem);
    editor->choose({file("piped/Groove")});
    editor->answer(true);
    EXPECT_EQ(editor->patchDisplay->getText(), "Could not save Groove.kqv: Groove.pcf: not a regular file");
    EXPECT_EQ(file("piped/Groove.kqv").loadFileAsString(), pattern);
    EXPECT_FALSE(fifo.openedByAReader());
    EXPECT_FALSE(fifo.writtenTo());
}

TEST_F(MenuEntryPoints, SampleFilesChosenForCymbalAndTheSampleListFollows)
{
    engine.selectPattern(2);
    const juce::Array<juce::File> chosen{sample("hats/1.wav", 11), sample("hats/2.wav", 12), sample("hats/3.wav", 13),
                                         sample("hats/4.wav", 14)};
    editor->showPartMenu(8, true); // straight to the chooser
    EXPECT_EQ(editor->menuDone, nullptr);
    EXPECT_EQ(editor->request.title, "Select Sample");
    EXPECT_EQ(editor->samplePreview.part, 8);
    EXPECT_EQ(editor->samplePreview.bank, 2);
    EXPECT_TRUE(kqv::SampleChooserSession::isOpen());
    editor->choose(chosen);
    EXPECT_FALSE(kqv::SampleChooserSession::isOpen());
    for (int k = 8; k <= 10; ++k)
        EXPECT_EQ(kitPath(2, k), chosen[k - 8].getFullPathName().toStdString());
    EXPECT_EQ(engine.editPart, 11);
    EXPECT_EQ(editor->samplesList.getDirectory(), file("hats"));

    // The next part menu lists the folder; entry 1003 loads the fourth file.
    EXPECT_EQ(scanned(editor->samplesList).size(), 4u);
    editor->showPartMenu(0, false);
    editor->pick(kqv::kFirstSampleItem + 3);
    EXPECT_EQ(kitPath(2, 0), chosen[3].getFullPathName().toStdString());
    EXPECT_FLOAT_EQ(host(kqv::kBDselect), 0.1875f);
}

// The editor's four lists of a folder of some thousand files (names in
// every natural-order case, hidden files, subfolders, links, a FIFO): each
// holds the framework list's entries in its order, and the options and
// part menus show them in that order.
TEST_F(MenuEntryPoints, MenusShowAFoldersFilesInTheFrameworkListsOrder)
{
    const juce::File folder = file("many");
    ASSERT_TRUE(kqvtest::fillListingFolder(folder, 2600));
    for (FolderListing* list : {&editor->patchList, &editor->kqvPatchList, &editor->skinList, &editor->samplesList})
        list->read(folder);
    const std::vector<juce::File> skins = scanned(editor->skinList);
    const std::vector<juce::File> patches = scanned(editor->kqvPatchList);
    const std::vector<juce::File> samples = scanned(editor->samplesList);
    kqvtest::expectFrameworksOrder(scanned(editor->patchList), kqvtest::scannedFiles(folder, "*.pat"));
    kqvtest::expectFrameworksOrder(skins, kqvtest::scannedFiles(folder, "*.skn"));
    kqvtest::expectFrameworksOrder(patches, kqvtest::scannedFiles(folder, "*.kqv"));
    kqvtest::expectFrameworksOrder(samples, kqvtest::scannedFiles(folder, "*.wav;*.aif"));

    // The texts of the items from id `first` on, as many as `files` up to
    // `cap`, and none past them; the "more" entry counts the rest.
    const auto expectItems = [this](int first, const std::vector<juce::File>& files, size_t cap) {
        ASSERT_GT(files.size(), 200u);
        const size_t listed = std::min(files.size(), cap);
        for (size_t i = 0; i < listed; ++i) {
            const MenuItem* item = findMenuItem(editor->menu, first + int(i));
            ASSERT_NE(item, nullptr) << i;
            ASSERT_EQ(item->text, menuTextOfPath(files[i].getFullPathName())) << i;
        }
        EXPECT_EQ(findMenuItem(editor->menu, first + int(listed)), nullptr);
        if (listed < files.size()) {
            ASSERT_NE(findMenuItem(editor->menu, kqv::kMoreFilesItem), nullptr);
            EXPECT_EQ(findMenuItem(editor->menu, kqv::kMoreFilesItem)->text,
                      kqv::moreFilesText(files.size() - listed));
        }
    };
    editor->showOptionsMenu();
    expectItems(kqv::kFirstSkinItem, skins, size_t(kqv::kMaxSkinItems));
    expectItems(kqv::kFirstPatchItem, patches, kqv::kMaxMenuFiles);
    EXPECT_EQ(findMenuItem(editor->menu, kqv::kReadingFolderItem), nullptr);
    editor->pick(0);
    editor->showPartMenu(0, false);
    expectItems(kqv::kFirstSampleItem, samples, kqv::kMaxMenuFiles);
    editor->pick(0);
}

// What a choice loads is the entry the menu showed, though the list was
// read again meanwhile (after a save, or by its scanner still reading) and
// now holds files that sort before it: patches, samples and skins.
TEST_F(MenuEntryPoints, AChoiceLoadsTheEntryShownThoughTheListGrewAndReorderedSince)
{
    struct Case {
        const char* kind;
        FolderListing PluginEditor::*list;
        int firstId;
        // Makes the file `name` in the folder; shows the menu; the name of
        // the file the choice loaded.
        std::function<void(const juce::String& name)> make;
        std::function<void()> show;
        std::function<juce::String()> loaded;
    };
    int made = 0;
    const Case cases[] = {
        {"patches", &PluginEditor::kqvPatchList, kqv::kFirstPatchItem,
         [&](const juce::String& name) { patch("grown/patches/" + name + ".kqv", 3 + made++, 0.5f); },
         [&] { editor->showOptionsMenu(); },
         [&] { return lastPathPart(processor->getPatternName(processor->getCurrentPattern())); }},
        {"samples", &PluginEditor::samplesList, kqv::kFirstSampleItem,
         [&](const juce::String& name) { sample("grown/samples/" + name + ".wav"); },
         [&] { editor->showPartMenu(0, false); },
         [&] { return lastPathPart(juce::String(kitPath(processor->getCurrentPattern(), 0))); }},
        {"skins", &PluginEditor::skinList, kqv::kFirstSkinItem,
         [&](const juce::String& name) { file("grown/skins/" + name + ".skn").replaceWithText("x"); },
         [&] { editor->showOptionsMenu(); },
         [] {
             // The message that the skin takes effect next time.
             if (auto* message = juce::Component::getCurrentlyModalComponent())
                 message->exitModalState(0);
             return juce::String(kqv::processSkinSettings().skinFileName);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        FolderListing& list = (*editor).*(c.list);
        for (const char* name : {"b 2", "d 4"})
            c.make(name);
        list.read(file("grown").getChildFile(c.kind));
        ASSERT_EQ(scanned(list).size(), 2u);
        c.show();
        const MenuItem* shown = findMenuItem(editor->menu, c.firstId + 1);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->text, "d 4");
        for (const char* name : {"a 1", "c 3"})
            c.make(name);
        list.refresh();
        ASSERT_EQ(scanned(list).size(), 4u);
        editor->pick(c.firstId + 1);
        EXPECT_EQ(c.loaded().upToLastOccurrenceOf(".", false, false).toStdString(), "d 4");
    }
}

// A listed file that is gone when it is chosen, or is a folder or a FIFO by then,
// fails to load, and the status line names it and why; the pattern stays
// as it was.
TEST_F(MenuEntryPoints, AnEntryGoneOrChangedKindSinceFailsNamingIt)
{
    enum class Becomes { nothing, folder, fifo };
    struct Case {
        const char* name;
        Becomes becomes;
        const char* status;
    };
    const Case cases[] = {
        {"gone.kqv", Becomes::nothing, "Could not load gone.kqv: no such file or folder"},
        {"folder.kqv", Becomes::folder, "Could not load folder.kqv: it is a folder"},
        {"piped.kqv", Becomes::fifo, "Could not load piped.kqv: not a regular file"},
        {"gone.wav", Becomes::nothing, "Could not load gone.wav: no such file or folder"},
        {"folder.wav", Becomes::folder, "Could not load folder.wav: it is a folder"},
        {"piped.wav", Becomes::fifo, "Could not load piped.wav: not a regular file"},
    };
    engine.selectPattern(5);
    engine.patterns[5].length = 6;
    const kqv::Pattern before = engine.patterns[5];
    const std::string kitBefore = kitPath(5, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const juce::File listed = file("changed").getChildFile(c.name);
        const bool isPatch = listed.hasFileExtension(".kqv");
        FolderListing& list = isPatch ? editor->kqvPatchList : editor->samplesList;
        if (isPatch)
            patch("changed/" + juce::String(c.name), 9, 0.5f);
        else
            sample("changed/" + juce::String(c.name));
        list.read(file("changed"));
        scanned(list);
        editor->lastChosenFile = "before";
        if (isPatch)
            editor->showOptionsMenu();
        else
            editor->showPartMenu(0, false);
        const int first = isPatch ? kqv::kFirstPatchItem : kqv::kFirstSampleItem;
        int id = 0;
        for (int i = first; findMenuItem(editor->menu, i) != nullptr; ++i)
            if (findMenuItem(editor->menu, i)->text == listed.getFileNameWithoutExtension())
                id = i;
        ASSERT_NE(id, 0);
        ASSERT_TRUE(listed.deleteFile());
        if (c.becomes == Becomes::folder) {
            ASSERT_TRUE(listed.createDirectory());
        }
        // A FIFO would hold the message thread until someone writes to it:
        // it is refused unopened.
        std::unique_ptr<kqvtest::WatchedFifo> fifo;
        if (c.becomes == Becomes::fifo) {
            fifo = std::make_unique<kqvtest::WatchedFifo>(listed.getFullPathName().toStdString());
            ASSERT_TRUE(fifo->ok());
        }
        editor->pick(id);
        if (fifo != nullptr) {
            EXPECT_FALSE(fifo->openedByAReader());
        }
        EXPECT_EQ(editor->patchDisplay->getText(), c.status);
        EXPECT_EQ(std::memcmp(&before, &engine.patterns[5], sizeof before), 0);
        EXPECT_EQ(kitPath(5, 0), kitBefore);
        EXPECT_EQ(editor->lastChosenFile, "before");
    }
}

// Beyond the files listed, one entry says how many more there are and
// opens the load chooser of its kind at the list's folder.
TEST_F(MenuEntryPoints, TheMoreEntryOpensTheChooserAtTheListsFolder)
{
    const juce::File folder = file("many");
    for (size_t i = 0; i < kqv::kMaxMenuFiles + 3; ++i)
        for (const char* extension : {".kqv", ".wav"})
            ASSERT_TRUE(folder.getChildFile("f" + juce::String(int(i)) + extension).create().wasOk());
    editor->kqvPatchList.read(folder);
    editor->samplesList.read(folder);
    scanned(editor->kqvPatchList);
    scanned(editor->samplesList);

    editor->showOptionsMenu();
    ASSERT_NE(findMenuItem(editor->menu, kqv::kMoreFilesItem), nullptr);
    EXPECT_EQ(findMenuItem(editor->menu, kqv::kMoreFilesItem)->text, "3 more ...");
    editor->pick(kqv::kMoreFilesItem);
    EXPECT_EQ(editor->request.title, "Load Patch...");
    EXPECT_EQ(editor->request.start, folder);
    EXPECT_EQ(editor->preview, &editor->patchPreview);
    editor->choose({});

    engine.selectPattern(4);
    editor->showPartMenu(2, false);
    ASSERT_NE(findMenuItem(editor->menu, kqv::kMoreFilesItem), nullptr);
    EXPECT_EQ(findMenuItem(editor->menu, kqv::kMoreFilesItem)->text, "3 more ...");
    editor->pick(kqv::kMoreFilesItem);
    EXPECT_EQ(editor->request.title, "Select Sample");
    EXPECT_EQ(editor->request.start, folder);
    EXPECT_EQ(editor->preview, &editor->samplePreview);
    EXPECT_EQ(editor->samplePreview.part, 2);
    EXPECT_EQ(editor->samplePreview.bank, 4);
    editor->choose({});
    EXPECT_FALSE(kqv::SampleChooserSession::isOpen());
}

TEST_F(MenuEntryPoints, EditorClosingWhileAMenuOrChooserIsOpen)
{
    ASSERT_TRUE(paneltest::windowManagerAtomsMade);
    const auto openModal = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };

    // A chooser answered after its editor closed does nothing; dropping it
    // puts the pattern back.
    const juce::File own = sample("own.wav", 77);
    ASSERT_TRUE(processor->loadSample(0, 0, own.getFullPathName().toRawUTF8()));
    editor->showOptionsMenu();
    editor->pick(kqv::kLoadKitItem);
    engine.selectPattern(0);
    kqv::setHostParameter(*processor, kqv::kBDlevel, 0.9f);
    auto late = std::move(editor->chooserDone);
    const juce::File folderBefore = processor->getPatternFolder();
    editor.reset();
    late({patch("late/k.kqv", 9, 0.8f).withFileExtension(".pcm")});
    EXPECT_EQ(processor->getPatternFolder(), folderBefore);
    EXPECT_EQ(kitPath(0, 0), own.getFullPathName().toStdString());
    late = nullptr;
    EXPECT_EQ(kitPath(0, 0), own.getFullPathName().toStdString());

    // The real menu and chooser close with the editor: the sample chooser's
    // previews are undone and the next chooser may open.
    {
        auto real = std::make_unique<PluginEditor>(*processor);
        real->showPartMenu(0, false);
        EXPECT_EQ(openModal(), 1);
        real.reset();
        EXPECT_EQ(openModal(), 0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    }

    editor = std::make_unique<AnsweringEditor>(*processor);
    editor->realChoosers = true;
    editor->chooseSample(0);
    ASSERT_TRUE(kqv::SampleChooserSession::isOpen());
    EXPECT_TRUE(editor->isChooserOpen());
    juce::Component* dialog = nullptr;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::FileChooserDialogBox*>(child) != nullptr)
            dialog = child;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getName(), "Select Sample");
    editor->samplePreview.selectedFileChanged(sample("try.wav", 501));
    EXPECT_EQ(engine.kitPlayers[0][0]->getSampleBuffer(0)->length, 501);
    editor.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_FALSE(kqv::SampleChooserSession::isOpen());
    EXPECT_EQ(kitPath(0, 0), own.getFullPathName().toStdString());
    EXPECT_EQ(engine.kitPlayers[0][0]->getSampleBuffer(0)->length, 77);
    EXPECT_EQ(openModal(), 0);
}

} // namespace
