// The load choosers with preview: previews load at once, a cancel (or a
// chooser that closes with the editor) puts back the pattern as it was when
// the chooser opened, chosen files land in consecutive patterns.

#include "../MenuTestKit.h"

#include "editor/menus/choosers/LoadWithPreview.h"
#include "editor/previews/FilePreviews.h"

#include "patterns/PatternTextFile.h"
#include "voices/players/PCMPlayer.h"

namespace {

using kqv::LoadKind;

// Everything a snapshot covers for one pattern, as the tests compare it.
struct PatternState {
    // The Pattern record, copied byte for byte.
    std::vector<uint8_t> record;
    // All 256 host parameters, or none when stateOf skips them.
    std::vector<float> hostValues;
    // The 166 values stored for the pattern.
    std::vector<float> storedValues;
    std::vector<std::string> paths;
    std::vector<int> sampleLengths;
    std::vector<std::vector<float>> automation; // lookups of parameters 5..8 over 32 steps

    // Used only to check that the previews changed something. expectSame is used to report which
    // field differs.
    bool operator==(const PatternState& o) const
    {
        return record == o.record && hostValues == o.hostValues && storedValues == o.storedValues
               && paths == o.paths && sampleLengths == o.sampleLengths && automation == o.automation;
    }
};

// Compares field by field, so a failure names the part of the state that differs, tagged with
// where.
void expectSame(const PatternState& a, const PatternState& b, const std::string& where)
{
    EXPECT_EQ(a.record, b.record) << where;
    EXPECT_EQ(a.hostValues, b.hostValues) << where;
    EXPECT_EQ(a.storedValues, b.storedValues) << where;
    EXPECT_EQ(a.paths, b.paths) << where;
    EXPECT_EQ(a.sampleLengths, b.sampleLengths) << where;
    EXPECT_EQ(a.automation, b.automation) << where;
}

struct LoadWithPreview : kqvtest::MenuTest {
    // Host values belong to the current pattern. Skipping them lets a pattern that is not selected
    // be compared by what it stores.
    PatternState stateOf(int p, bool withHostValues = true)
    {
        PatternState s;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&engine.patterns[p]);
        s.record.assign(bytes, bytes + sizeof(kqv::Pattern));
        for (int i = 0; withHostValues && i < 256; ++i)
            s.hostValues.push_back(kqv::getHostParameter(*processor, i));
        s.storedValues.assign(engine.patternParameters[p], engine.patternParameters[p] + 166);
        for (int k = 0; k < kqv::kPartCount; ++k) {
            s.paths.push_back(kitPath(p, k));
            s.sampleLengths.push_back(engine.kitPlayers[p][k]->getSampleBuffer(0)->length);
        }
        for (int i = 5; i <= 8; ++i) {
            s.automation.emplace_back();
            for (int step = 0; step < 32; ++step)
                s.automation.back().push_back(engine.automation.lookup(i, p, step));
        }
        return s;
    }

    // Pattern p with steps, every host parameter set, samples in parts 0..5
    // (none in 6..10) and automation points.
    void fill(int p)
    {
        // Selects p first so that the host writes below apply to p.
        processor->selectPattern(p);
        engine.patterns[p].length = 12;
        engine.patterns[p].shuffle = 33;
        engine.patterns[p].steps[2].rows[kqv::BD] = 1;
        for (int i = 0; i < 256; ++i)
            kqv::setHostParameter(*processor, i, float((i * 37) % 101) / 100.0f);
        for (int i = 0; i < 166; ++i)
            engine.patternParameters[p][i] = kqv::getHostParameter(*processor, i);
        for (int k = 0; k < 6; ++k)
            ASSERT_TRUE(processor->loadSample(k, p, sample("own/" + juce::String(k) + ".wav", 200 + k)
                                                         .getFullPathName().toRawUTF8()));
        engine.automation.record(6, p, 3, 0.5f);
        engine.automation.record(7, p, 5, 0.25f);
        // This point lies in pattern p + 1. A restore that reached past the pattern it snapshotted
        // would change it.
        engine.automation.record(6, p + 1, 3, 0.75f);
    }

    // A kit of samples for all eleven parts, with its parameter file.
    juce::File kit(const juce::String& name, int frames)
    {
        // Built on the second processor, maker, so the kit under test is not touched. Part k gets
        // frames + k frames, which makes each part's sample length different, and BD level 0.05 is
        // saved into the kit file.
        for (int k = 0; k < kqv::kPartCount; ++k)
            maker->loadSample(k, 0, sample("kits/" + name + juce::String(k) + ".wav", frames + k)
                                         .getFullPathName().toRawUTF8());
        kqv::setHostParameter(*maker, kqv::kBDlevel, 0.05f);
        const juce::File f = file(name + ".pcm");
        EXPECT_TRUE(maker->saveKit(f.getFullPathName().toRawUTF8()));
        return f;
    }

    juce::File patternFile(const juce::String& name, int length)
    {
        kqv::Pattern p;
        p.length = static_cast<int8_t>(length);
        const juce::File f = file(name);
        // The write is expected to return 1 when it succeeds.
        EXPECT_EQ(kqv::writePatternTextFile(p, f.getFullPathName().toRawUTF8()), 1);
        return f;
    }
};

TEST_F(LoadWithPreview, ChosenFilesLandInConsecutivePatternsUpTo126)
{
    const juce::Array<juce::File> patches{patch("set/a.kqv", 5, 0.1f), patch("set/b.kqv", 6, 0.2f),
                                          patch("set/c.kqv", 7, 0.3f)};
    struct Case {
        LoadKind kind;
        int start;
        std::vector<int> lengths; // of patterns start, start + 1, ...
        int current;              // afterwards
    };
    // From pattern 10, the three patches fill 10, 11 and 12, and 12 becomes current. From 126,
    // only the first patch is loaded and pattern 127 keeps 16. From 127 nothing is loaded and 127
    // stays current. Patterns are filled with lengths 3, 4 and 9 from 20 on, ending on 22. In
    // these cases 16 is what an untouched pattern holds.
    const Case cases[] = {
        {LoadKind::patch, 10, {5, 6, 7, 16}, 12},
        {LoadKind::patch, 126, {5, 16}, 126},
        {LoadKind::pattern, 20, {3, 4, 9, 16}, 22},
        {LoadKind::pattern, 127, {16}, 127},
    };
    const juce::Array<juce::File> patterns{patternFile("pat/3.kqv", 3), patternFile("pat/4.kqv", 4),
                                           patternFile("pat/9.kqv", 9)};
    for (const Case& c : cases) {
        engine.selectPattern(c.start);
        kqv::PreviewLoadSession session(*processor, c.kind);
        const juce::Array<juce::File>& chosen = c.kind == LoadKind::patch ? patches : patterns;
        const kqv::LoadOutcome out = session.finish(chosen);
        EXPECT_FALSE(out.cancelled);
        EXPECT_EQ(out.lastChosenFile, chosen[0].getFullPathName());
        EXPECT_EQ(out.listFolder, chosen[0].getParentDirectory());
        EXPECT_EQ(processor->getPatternFolder(), chosen[0].getParentDirectory());
        // The index stops at 127, the last pattern, so the 126 and 127 cases check no further.
        for (size_t i = 0; i < c.lengths.size() && c.start + int(i) < 128; ++i)
            EXPECT_EQ(engine.patterns[c.start + int(i)].length, c.lengths[i]) << c.start << "+" << i;
        EXPECT_EQ(engine.currentPattern, c.current) << c.start;
    }
    // This name is left from the first case, where the second patch landed in pattern 11.
    EXPECT_EQ(processor->getPatternName(11), patches[1].getFullPathName());
}

TEST_F(LoadWithPreview, CancelAfterTwoPreviewsPutsThePatternBack)
{
    const juce::File kits[] = {kit("one", 300), kit("two", 400)};
    const juce::File patches[] = {patch("p/one.kqv", 3, 0.1f), patch("p/two.kqv", 4, 0.2f)};
    fill(2);
    const PatternState before = stateOf(2);
    // Pattern 3 holds a point recorded by fill(2). Its state without host values must come through
    // both the previews and the restore unchanged.
    const PatternState neighbour = stateOf(3, false);

    enum class End { cancel, editorClosed };
    for (LoadKind kind : {LoadKind::kit, LoadKind::patch})
        for (End end : {End::cancel, End::editorClosed}) {
            {
                kqv::PreviewLoadSession session(*processor, kind);
                std::unique_ptr<FilePreview> preview;
                if (kind == LoadKind::kit)
                    preview = std::make_unique<KitPreviewComponent>();
                else
                    preview = std::make_unique<PatchPreviewComponent>();
                preview->setProcessor(processor.get());
                for (int i = 0; i < 2; ++i)
                    preview->selectedFileChanged(kind == LoadKind::kit ? kits[i] : patches[i]);
                // The previews must have changed pattern 2, or the restore checks after the
                // session could pass without restoring anything.
                EXPECT_FALSE(stateOf(2) == before) << "the previews loaded nothing";
                if (end == End::cancel) {
                    // In the editor-closed case finish is never called. Leaving the scope destroys
                    // the session, and that alone must restore pattern 2.
                    EXPECT_TRUE(session.finish({}).cancelled);
                }
            }
            const std::string where = (kind == LoadKind::kit ? "kit, " : "patch, ")
                                      + std::string(end == End::cancel ? "cancelled" : "editor closed");
            expectSame(stateOf(2), before, where);
            expectSame(stateOf(3, false), neighbour, where);
        }
}

// A MIDI note may select another pattern while a chooser is open: the
// snapshot goes back into the pattern it was taken from, and the pattern now
// current keeps what it has.
TEST_F(LoadWithPreview, CancelRestoresThePatternTheChooserOpenedOn)
{
    const juce::File k = kit("one", 300);
    fill(5);
    processor->selectPattern(7);
    engine.patterns[7].length = 9;
    engine.patternParameters[7][kqv::kBDlevel] = 0.125f;
    processor->selectPattern(5);
    const PatternState before5 = stateOf(5, false);
    const std::vector<float> hostOf5 = stateOf(5).hostValues;

    kqv::PreviewLoadSession session(*processor, LoadKind::kit);
    KitPreviewComponent preview;
    preview.setProcessor(processor.get());
    preview.selectedFileChanged(k);
    // The current pattern changes while the chooser is open. The restore must go to pattern 5,
    // where the session opened, and pattern 7 keeps its state.
    processor->selectPattern(7);
    const PatternState before7 = stateOf(7);
    session.finish({});

    expectSame(stateOf(5, false), before5, "pattern 5");
    expectSame(stateOf(7), before7, "pattern 7");
    // The host shows pattern 7's stored BD level, so the restore wrote pattern 5's values to its
    // store, not to the host.
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kBDlevel), 0.125f);
    // Selecting pattern 5 again brings its own values back.
    processor->selectPattern(5);
    for (int i = 0; i < 166; ++i)
        if (i != kqv::kMasterVolume) {
            EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, i), hostOf5[size_t(i)]) << i;
        }
}

TEST_F(LoadWithPreview, ThePatternChooserPutsBackOnlyTheRecord)
{
    fill(1);
    const PatternState before = stateOf(1);
    kqv::PreviewLoadSession session(*processor, LoadKind::pattern);
    PatternPreviewComponent preview;
    preview.setProcessor(processor.get());
    preview.selectedFileChanged(patternFile("x.kqv", 3));
    EXPECT_EQ(engine.patterns[1].length, 3);
    // A host change made during the chooser survives the finish. The pattern chooser restores only
    // the record, here length 12 after the preview's 3.
    kqv::setHostParameter(*processor, kqv::kBDtone, 0.0f);
    session.finish({});
    PatternState after = stateOf(1);
    EXPECT_EQ(after.record, before.record);
    EXPECT_FLOAT_EQ(after.hostValues[kqv::kBDtone], 0.0f);
}

TEST_F(LoadWithPreview, PreviewsLoadFilesOnlyAndRefuseLongPaths)
{
    const juce::File wav = sample("s/kick.wav", 321);
    SamplePreviewComponent preview;
    EXPECT_EQ(preview.getWidth(), 20);
    // Before prepare there is no processor, so a selection loads nothing and does not fail.
    preview.selectedFileChanged(wav); // no processor yet: nothing
    preview.prepare(processor.get(), 3, 9);
    juce::String status;
    preview.onStatus = [&](const juce::String& s) { status = s; };
    // An empty file, a folder and a missing file each leave part 3 of bank 9 with no path.
    for (const juce::File& nothing : {juce::File(), wav.getParentDirectory(), file("s/missing.wav")})
        preview.selectedFileChanged(nothing);
    EXPECT_EQ(kitPath(9, 3), "");
    preview.selectedFileChanged(wav);
    EXPECT_EQ(kitPath(9, 3), wav.getFullPathName().toStdString());
    EXPECT_EQ(engine.kitPlayers[9][3]->getSampleBuffer(0)->length, 321);

    // A path too long for the kit's buffer is refused, never cut.
    const juce::File deep = sample(juce::String::repeatedString("folder/", 40) + "snare.wav", 10);
    preview.selectedFileChanged(deep);
    EXPECT_EQ(kitPath(9, 3), wav.getFullPathName().toStdString());
    EXPECT_EQ(status, "Path too long: snare.wav");
}

} // namespace
