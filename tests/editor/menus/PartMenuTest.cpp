// The part menu and the sample chooser: items and the sampler's text, what
// each item does, multi-file placement and the one-chooser guard.

#include "MenuTestKit.h"

#include "editor/menus/PartMenu.h"
#include "editor/menus/choosers/SampleChooser.h"
#include "editor/previews/FilePreviews.h"

#include "voices/players/PCMPlayer.h"

namespace {

// setKitPath writes a raw path into the kit table for one pattern and part. select reads a part's
// model parameter back from the host.
struct PartMenu : kqvtest::MenuTest {
    void setKitPath(int pattern, int part, const char* path)
    {
        engine.kitPaths.setPath(pattern, part, path);
    }
    float select(int part) { return kqv::getHostParameter(*processor, kqv::kBDselect + part); }
};

TEST_F(PartMenu, ItemsAndTheSamplersText)
{
    engine.selectPattern(4);
    setKitPath(4, 1, "C:\\Samples\\snare 1.wav");
    setKitPath(4, 2, "/home/me/Küche/tom.wav");
    setKitPath(4, 3, "bare.wav");
    // The sample list turns into entries from id 1000 in the given order.
    const kqv::MenuFileList samples = kqv::menuFileList({file("s/Kick 1.wav"), file("s/rim.shot.aif")});
    kqv::KitRow kit;
    engine.kitPaths.copyRow(4, kit);
    std::vector<std::string> texts;
    for (const MenuItem& m : kqv::buildPartMenu(kit, 1, samples))
        texts.push_back(m.separator ? "---" : juce::String(m.id).toStdString() + " " + m.text.toStdString());
    // The model items are ordered by their names, not by their ids. The sampler item shows the
    // text after the last "\" or "/" of the part's path, so the Windows path of part 1 gives
    // "snare 1.wav". Sample entries drop only their last extension: "rim.shot.aif" becomes
    // "rim.shot".
    const std::vector<std::string> want = {
        "10 505 PCM", "2 606 Analog Emulation", "11 707 PCM", "12 727 PCM", "6 808 Analog Emulation",
        "7 909 Analog Emulation", "8 PCM Sampler (snare 1.wav)", "---", "9 Load / Preview Sample", "---",
        "1000 Kick 1", "1001 rim.shot"};
    EXPECT_EQ(texts, want);
    // With no sample entries, the menu ends on the load item and has no separator after it.
    EXPECT_EQ(kqv::buildPartMenu(kit, 1, {}).back().text, "Load / Preview Sample");

    struct Case {
        int part;
        const char* text;
        const char* remembered;
    };
    // A path with no folder part ("bare.wav", part 3) counts like no path at all. Both give the
    // plain text and an empty remembered path. The path of part 2, with a non-ASCII folder, is
    // kept whole in UTF-8.
    const Case cases[] = {
        {1, "PCM Sampler (snare 1.wav)", "C:\\Samples\\snare 1.wav"},
        {2, "PCM Sampler (tom.wav)", "/home/me/Küche/tom.wav"},
        {3, "PCM Sampler", ""},
        {0, "PCM Sampler", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kqv::samplerItemText(kit, c.part), juce::String::fromUTF8(c.text)) << c.part;
        EXPECT_EQ(kqv::partSamplePath(kit, c.part), juce::String::fromUTF8(c.remembered)) << c.part;
    }
    // A path that fills its whole buffer is read no further.
    std::memset(kit[5], 'a', kqv::kKitPathLength);
    EXPECT_EQ(kqv::samplerItemText(kit, 5), "PCM Sampler");
}

TEST_F(PartMenu, ModelItemsSampleEntriesAndIdsThatDoNothing)
{
    // Each model id gives a select value. The order of the values, 808 through 727, is not the
    // order of the ids.
    const std::pair<int, float> models[] = {{6, 0.0f},     {7, 0.0625f}, {2, 0.125f}, {8, 0.1875f},
                                            {10, 0.3125f}, {11, 0.4375f}, {12, 0.5f}};
    for (const auto& [id, value] : models) {
        // The select is set to 0.9 before each item so that every expected value, including 0,
        // must come from the item.
        kqv::setHostParameter(*processor, kqv::kBDselect + 4, 0.9f);
        EXPECT_FALSE(kqv::handlePartMenuResult(*processor, 4, id, {}).opensChooser);
        EXPECT_FLOAT_EQ(select(4), value) << id;
    }
    EXPECT_TRUE(kqv::handlePartMenuResult(*processor, 4, 9, {}).opensChooser);

    std::vector<juce::File> samples;
    for (int i = 0; i < 4; ++i)
        samples.push_back(sample("list/" + juce::String(i) + ".wav", 100 + i));
    engine.selectPattern(6);
    // Entry 1003 is samples[3]. It loads into part 0 of the current pattern, 6, with its 103
    // frames. The part's select becomes the PCM value, and the sample folder becomes the file's
    // folder.
    kqv::handlePartMenuResult(*processor, 0, 1003, kqv::menuFileList(samples));
    EXPECT_EQ(kitPath(6, 0), samples[3].getFullPathName().toStdString());
    EXPECT_EQ(engine.kitPlayers[6][0]->getSampleBuffer(0)->length, 103);
    EXPECT_FLOAT_EQ(select(0), 0.1875f);
    EXPECT_EQ(processor->getSampleFolder(), file("list"));

    // An entry beyond the list, 0 and unknown ids change nothing.
    kqv::setHostParameter(*processor, kqv::kBDselect + 1, 0.0f);
    // Ids 1 and 3 match no model item, and 1004 lies past the four entries. None of them changes
    // the select of part 1 or its kit path.
    for (int id : {0, 1, 3, 999, 1004, 5000})
        kqv::handlePartMenuResult(*processor, 1, id, kqv::menuFileList(samples));
    EXPECT_FLOAT_EQ(select(1), 0.0f);
    EXPECT_EQ(kitPath(6, 1), "");
}

TEST_F(PartMenu, ThreeFilesForCymbalLandInCymbalAndBothHats)
{
    engine.selectPattern(2);
    // Four files are chosen for part 8. The expectations below place only the first three.
    const juce::Array<juce::File> chosen{sample("c/1.wav", 11), sample("c/2.wav", 12), sample("c/3.wav", 13),
                                         sample("c/4.wav", 14)};
    // The session records the current pattern as its bank.
    auto session = kqv::SampleChooserSession::open(*processor, 8);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->getBank(), 2);
    kqv::setHostParameter(*processor, kqv::kBDselect + 7, 0.0f);
    const kqv::SampleChooserOutcome out = session->finish(chosen);
    EXPECT_FALSE(out.cancelled);
    EXPECT_EQ(out.listFolder, file("c"));
    EXPECT_EQ(processor->getSampleFolder(), file("c"));
    // The files land in parts 8, 9 and 10 in order. Each gets its own length (3 + k gives 11, 12,
    // 13) and the PCM select. The fourth file is dropped, and part 7 stays as it was.
    for (int k = 8; k <= 10; ++k) {
        EXPECT_EQ(kitPath(2, k), chosen[k - 8].getFullPathName().toStdString());
        EXPECT_EQ(engine.kitPlayers[2][k]->getSampleBuffer(0)->length, 3 + k);
        EXPECT_FLOAT_EQ(select(k), 0.1875f);
    }
    EXPECT_EQ(engine.editPart, 11);
    EXPECT_FLOAT_EQ(select(7), 0.0f);
}

TEST_F(PartMenu, OneSampleChooserAtATimeAndCancelRestores)
{
    engine.selectPattern(3);
    const juce::File own = sample("own.wav", 77);
    ASSERT_TRUE(processor->loadSample(1, 3, own.getFullPathName().toRawUTF8()));
    kqv::setHostParameter(*processor, kqv::kSDselect, 0.0f);
    {
        auto session = kqv::SampleChooserSession::open(*processor, 1);
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(kqv::SampleChooserSession::isOpen());
        // While the first session is alive, a second open for any part returns null.
        EXPECT_EQ(kqv::SampleChooserSession::open(*processor, 2), nullptr);

        SamplePreviewComponent preview;
        // Each selection in the preview loads into the session's part and bank at once, and the
        // last one wins, so the part holds b.wav's 502 frames.
        preview.prepare(processor.get(), session->getPart(), session->getBank());
        preview.selectedFileChanged(sample("try/a.wav", 501));
        preview.selectedFileChanged(sample("try/b.wav", 502));
        EXPECT_EQ(engine.kitPlayers[3][1]->getSampleBuffer(0)->length, 502);
        kqv::setHostParameter(*processor, kqv::kSDselect, 0.1875f);
        // An empty file list finishes as a cancel. It restores the path, the 77-frame sample and
        // the select value from when the session opened.
        EXPECT_TRUE(session->finish({}).cancelled);
    }
    EXPECT_FALSE(kqv::SampleChooserSession::isOpen());
    EXPECT_EQ(kitPath(3, 1), own.getFullPathName().toStdString());
    EXPECT_EQ(engine.kitPlayers[3][1]->getSampleBuffer(0)->length, 77);
    EXPECT_FLOAT_EQ(select(1), 0.0f);

    // A chooser that closes with the editor frees the guard and restores.
    {
        // This session is never finished. Leaving the scope destroys it, which frees the guard and
        // undoes the preview of c.wav.
        auto session = kqv::SampleChooserSession::open(*processor, 1);
        SamplePreviewComponent preview;
        preview.prepare(processor.get(), 1, session->getBank());
        preview.selectedFileChanged(sample("try/c.wav", 503));
    }
    EXPECT_FALSE(kqv::SampleChooserSession::isOpen());
    EXPECT_EQ(engine.kitPlayers[3][1]->getSampleBuffer(0)->length, 77);
}

TEST_F(PartMenu, TheChooserStartsAtThePartsLastSampleWhileItExists)
{
    // Without a last sample the chooser starts in the sample folder. It starts at the last sample
    // only while that path names an existing file here, so "gone.wav" and the Windows path fall
    // back to the folder.
    const kqv::ChooserRequest plain = kqv::sampleChooserRequest(*processor, {});
    EXPECT_EQ(plain.title, "Select Sample");
    EXPECT_EQ(plain.filters, "*.wav;*.aif;*.aiff");
    EXPECT_EQ(plain.flags, kqv::kOpenFilesWithPreviewFlags);
    EXPECT_TRUE(plain.preview == kqv::PreviewKind::sample);
    EXPECT_EQ(plain.start, processor->getSampleFolder());
    const juce::File snare = sample("snare 1.wav");
    EXPECT_EQ(kqv::sampleChooserRequest(*processor, snare.getFullPathName()).start, snare);
    EXPECT_EQ(kqv::sampleChooserRequest(*processor, file("gone.wav").getFullPathName()).start,
              processor->getSampleFolder());
    EXPECT_EQ(kqv::sampleChooserRequest(*processor, "C:\\Samples\\snare 1.wav").start, processor->getSampleFolder());
}

} // namespace
