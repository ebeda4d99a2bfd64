// The plug-in state document: a save restored into a fresh instance gives
// the same bytes and the same sound; the document's names and order; the
// defaults and older forms of the reader; and chunks from a careless or
// hostile host, after which the instance still plays.

#include "processor/parameters/HostParameterAccess.h"
#include "processor/state/RawStateBlock.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"
#include "support/TestAudioFiles.h"

#include "voices/players/PCMPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>

namespace {

using kqvtest::makeProcessor;
using kqvtest::runBlock;

// Returns the processor's saved chunk as it is; the tests compare these blocks byte for byte, so a
// save must come out the same each time for the same state.
juce::MemoryBlock stateOf(PluginProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

// Unwraps the saved chunk into XML with getXmlFromBinary, which gives null when the block is not
// an XML block of that form; callers check for null before using it.
std::unique_ptr<juce::XmlElement> documentOf(PluginProcessor& processor)
{
    const juce::MemoryBlock block = stateOf(processor);
    return juce::AudioProcessor::getXmlFromBinary(block.getData(), int(block.getSize()));
}

// Wraps a parsed document with copyXmlToBinary and hands it to setStateInformation, so the
// processor reads it by the same path a host's chunk takes.
void restore(PluginProcessor& processor, const juce::XmlElement& document)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(document, block);
    processor.setStateInformation(block.getData(), int(block.getSize()));
}

// Builds the binary wrapper by hand around raw text, so documents that juce::parseXML would refuse
// or reshape (entities, deep nesting, thousands of attributes) still reach the processor's reader
// byte for byte.
void restoreText(PluginProcessor& processor, const std::string& text)
{
    juce::MemoryBlock block;
    // Two 32-bit header words, a fixed header value and then the text length, written
    // little-endian on any machine; the text follows with no terminating zero.
    const juce::uint32 header[2] = {juce::ByteOrder::swapIfBigEndian(juce::uint32(0x21324356)),
                                    juce::ByteOrder::swapIfBigEndian(juce::uint32(text.size()))};
    block.append(header, sizeof header);
    block.append(text.data(), text.size());
    processor.setStateInformation(block.getData(), int(block.getSize()));
}

// An instance whose every saved item differs from a fresh one's.
void changeEverything(PluginProcessor& p, const juce::File& folder)
{
    // Every assignment below moves an item away from a fresh instance's value, so a round trip
    // that drops or mangles any saved item shows up as a byte or field difference.
    kqv::Synth808& e = *p.engine;
    p.uiWidth = 900;
    p.uiHeight = 700;
    p.syncMode = 0;
    p.midiOutput = 1;
    p.patternLock = 1;
    p.multioutEnabled = 1;
    p.tempo = 133.5;
    e.improved808 = 0;
    e.patternWrite = 0;
    p.usePitchMode = 1;
    p.useLatchPitch = 0;
    p.useOutputLimiter = 0;
    p.useMidiNoteTrigger = 0;
    kqvtest::setPatternSteps(e, 5, 12, kqv::BD, {0, 4, 8});
    e.patterns[5].steps[2].rows[kqv::SD] = 2;
    // The flam flag is combined into the row byte itself, so the round trip must keep the whole
    // byte and not only the level.
    e.patterns[5].steps[6].rows[kqv::CH] = 1 | kqv::kStepFlamFlag;
    e.patterns[5].shuffle = 40;
    e.patterns[5].shuffleOn = 1;
    e.patterns[9].length = 7;
    e.patternParameters[5][7] = 0.3f;
    e.patternParameters[5][39] = 0.7f;
    e.patternParameters[2][12] = 0.25f;
    e.automation.record(34, 5, 3, 0.9f);
    e.automation.record(8, 5, 6, 0.1f);
    e.kitPaths.setPath(5, 0, "/nowhere/kits/kick.wav");
    // Backslashes, an ampersand and double quotes in a path check that attribute text is escaped
    // on save and read back unchanged.
    e.kitPaths.setPath(127, 10, "C:\\old\\Samples\\hat & \"ride\".wav");
    p.setPatternName(5, "Five <and> more");
    p.setPatternName(127, juce::String::fromUTF8("\xc3\x9c" "ber"));
    p.midiControllerMap[20] = 6;
    p.midiKeyMap[36] = 4;
    p.setSampleFolder(folder);
    e.currentPattern = 5;
    e.nextPattern = 5;
    // Loads pattern 5's stored values into the host parameters, which is why host parameter 7
    // reads 0.3 after the restore.
    p.applyPatternParameters(5);
    // Set after applyPatternParameters so the master volume keeps 0.8 and is saved from its own
    // value.
    kqv::setHostParameter(p, kqv::kMasterVolume, 0.8f);
}

TEST(StateDocument, ASavedStateRestoresToTheSameBytesAndTheSameSound)
{
    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("kqv-samples");
    auto a = makeProcessor();
    changeEverything(*a, folder);
    // One block lets the engine take the changed settings before the state is saved.
    runBlock(*a, 64);
    const juce::MemoryBlock saved = stateOf(*a);

    auto b = makeProcessor();
    b->setStateInformation(saved.getData(), int(saved.getSize()));
    // Saving the restored instance must give exactly the bytes it was restored from: nothing lost,
    // added or reordered.
    EXPECT_TRUE(stateOf(*b) == saved) << "restored state differs when saved again";

    kqv::Synth808& ea = *a->engine;
    kqv::Synth808& eb = *b->engine;
    EXPECT_EQ(std::memcmp(ea.patterns, eb.patterns, sizeof ea.patterns), 0);
    EXPECT_EQ(std::memcmp(ea.patternParameters, eb.patternParameters, sizeof ea.patternParameters), 0);
    EXPECT_EQ(std::memcmp(&ea.automation, &eb.automation, sizeof ea.automation), 0);
    EXPECT_EQ(kqvtest::allKitPaths(ea), kqvtest::allKitPaths(eb));
    EXPECT_EQ(eb.currentPattern, 5);
    EXPECT_EQ(eb.improved808, 0);
    EXPECT_EQ(eb.patternWrite, 0);
    EXPECT_EQ(b->uiWidth, 900);
    EXPECT_EQ(b->tempo, 133.5);
    EXPECT_EQ(b->multioutEnabled, 1);
    EXPECT_EQ(b->useMidiNoteTrigger, 0);
    EXPECT_EQ(b->getPatternName(5), "Five <and> more");
    EXPECT_EQ(b->getPatternName(127), a->getPatternName(127));
    EXPECT_EQ(b->midiControllerMap[20], 6);
    EXPECT_EQ(b->midiKeyMap[36], 4);
    EXPECT_EQ(b->getSampleFolder(), folder);
    // The current pattern's stored values are in the host parameters, the
    // master volume comes from its own value.
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*b, 7), 0.3f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*b, kqv::kMasterVolume), 0.8f);

    // Both play pattern 5 alike.
    runBlock(*b, 64);
    // Both instances get the same latch before playing, so the two renders start alike.
    for (auto* p : {a.get(), b.get()})
        p->startStopLatch = true;
    const auto soundA = kqvtest::runFor(*a, 44100);
    const auto soundB = kqvtest::runFor(*b, 44100);
    // The render must not be near silence, or the zero difference below would prove nothing.
    EXPECT_GT(kqvtest::peakOf(soundA, 0), 0.05f);
    float largestDifference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < soundA.getNumSamples(); ++i)
            largestDifference = std::max(largestDifference, std::abs(soundA.getSample(c, i) - soundB.getSample(c, i)));
    // Exactly zero: the same state must give bit-identical samples, not just similar sound.
    EXPECT_EQ(largestDifference, 0.0f);
}

// Attribute names in document order, so comparing whole vectors checks the order of the saved
// attributes as well as their names.
std::vector<std::string> attributeNames(const juce::XmlElement& e)
{
    std::vector<std::string> names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.push_back(e.getAttributeName(i).toStdString());
    return names;
}

std::vector<std::string> childNames(const juce::XmlElement& e)
{
    std::vector<std::string> names;
    for (const auto* child : e.getChildIterator())
        names.push_back(child->getTagName().toStdString());
    return names;
}

// numbered("cc", 3) gives cc0, cc1, cc2.
std::vector<std::string> numbered(const std::string& prefix, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(prefix + std::to_string(i));
    return names;
}

// Concatenates the lists in the order given, so expected names can be built from fixed names and
// numbered runs.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A state saved with the values kept per pattern on or off, and the host's
// values not yet stored by a block, restores to a state that saves the very
// same bytes: what a restore stores follows the switch the state carries.
TEST(StateDocument, ASaveOfARestoreIsTheSameWithValuesPerPatternOnOrOff)
{
    for (const int perPattern : {0, 1}) {
        SCOPED_TRACE(perPattern);
        auto a = makeProcessor();
        // Each pass saves with the per-pattern switch in the chosen setting and restores into an
        // instance that starts with the default.
        a->usePatternParameters = perPattern;
        runBlock(*a, 64); // the engine takes the switch
        a->engine->patternParameters[0][7] = 0.2f;
        // The stored value (0.2) and the host value (0.9) differ and no block runs after this, so
        // the saved bytes depend on which one the save takes under the switch.
        kqv::setHostParameter(*a, 7, 0.9f);
        const juce::MemoryBlock saved = stateOf(*a);
        auto b = makeProcessor();
        b->setStateInformation(saved.getData(), int(saved.getSize()));
        EXPECT_TRUE(stateOf(*b) == saved);
    }
}

TEST(StateDocument, NamesAndOrderOfTheDocument)
{
    auto p = makeProcessor();
    const auto document = documentOf(*p);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->getTagName(), "MYPLUGINSETTINGS");
    EXPECT_EQ(attributeNames(*document),
              (std::vector<std::string>{"uiWidth", "uiHeight", "MidiMode", "SyncMode", "MidiOutput", "PatternLock",
                                        "Improved909", "Improved808", "Improved606", "MultioutEnabled", "Tempo"}));
    EXPECT_EQ(childNames(*document), (std::vector<std::string>{"KQV2", "MidiCCMap", "MidiKeyMap"}));

    const juce::XmlElement& section = *document->getChildByName("KQV2");
    EXPECT_EQ(attributeNames(section),
              joined({{"CurrentPattern", "NumberOfParameters"},
                      numbered("Parameter", 278),
                      {"PatternWrite", "UsePitchMode", "UseLatchPitch", "UseOutputLimiter", "UsePatternParameters",
                       "UseMidiNoteTrigger", "PatternParameters", "KQV2Patterns", "KQV2Automation"}}));
    EXPECT_EQ(section.getIntAttribute("NumberOfParameters"), 166);
    // Each block attribute begins with its byte count and a dot; 131072 is 128 patterns × 256
    // floats × 4 bytes, the size hostileParameterBlock builds.
    EXPECT_TRUE(section.getStringAttribute("PatternParameters").startsWith("131072."));
    // 58112 matches 128 × sizeof(kqv::Pattern), the size hostilePatterns builds.
    EXPECT_TRUE(section.getStringAttribute("KQV2Patterns").startsWith("58112."));
    EXPECT_TRUE(section.getStringAttribute("KQV2Automation").startsWith("32776."));
    EXPECT_EQ(childNames(section), joined({numbered("PCMPack", 128), {"PatternNames"}}));
    EXPECT_EQ(attributeNames(*section.getChildByName("PCMPack77")), joined({{"SampleDir"}, numbered("pcmname", 11)}));
    EXPECT_EQ(attributeNames(*section.getChildByName("PatternNames")), numbered("PatternName", 128));
    EXPECT_EQ(attributeNames(*document->getChildByName("MidiCCMap")), numbered("cc", 128));
    EXPECT_EQ(attributeNames(*document->getChildByName("MidiKeyMap")), numbered("key", 128));
    // A controller with no mapping is saved as -1.
    EXPECT_EQ(document->getChildByName("MidiCCMap")->getIntAttribute("cc5"), -1);
}

TEST(StateDocument, ATempoOutOfRangeIsSavedAsItWouldBeRead)
{
    auto p = makeProcessor();
    // Each pair is the tempo set and the tempo saved: NaN becomes 120, 5000 is held to 999, -1 to
    // 1, and a value in range is kept as it is.
    for (const auto& [tempo, saved] : {std::pair<double, double>{std::numeric_limits<double>::quiet_NaN(), 120.0},
                                       {5000.0, 999.0}, {-1.0, 1.0}, {97.25, 97.25}}) {
        SCOPED_TRACE(tempo);
        p->tempo = tempo;
        EXPECT_EQ(documentOf(*p)->getDoubleAttribute("Tempo"), saved);
    }
}

// A processor with marks in everything a document may leave alone.
struct Restore : ::testing::Test {
    // Every value set in the constructor differs from what a bare document would give, so each
    // test can tell "reset to its default" from "left alone".
    std::unique_ptr<PluginProcessor> processor = makeProcessor();
    kqv::Synth808& engine = *processor->engine;

    Restore()
    {
        processor->uiWidth = 1000;
        processor->midiMode = 1;
        processor->syncMode = 0;
        processor->midiOutput = 1;
        processor->tempo = 90.0;
        processor->usePatternParameters = 0;
        engine.improved909 = 0;
        engine.patterns[3].length = 9;
        engine.patternParameters[3][3] = 0.5f;
        engine.automation.record(1, 2, 3, 0.5f);
        engine.kitPaths.setPath(4, 4, "/kept.wav");
        processor->setPatternName(4, "kept");
        processor->midiControllerMap[7] = 8;
        processor->midiKeyMap[9] = 10;
        kqv::setHostParameter(*processor, 7, 0.125f);
    }

    // The ASSERT returns only from this helper, so the test body goes on after a parse failure;
    // the trace names the text that failed.
    void restore(const char* xml)
    {
        const auto document = juce::parseXML(juce::String(xml));
        ASSERT_NE(document, nullptr) << xml;
        ::restore(*processor, *document);
    }

    // Checks every item outside the root's attributes that the constructor marked: the tests that
    // call it show a document without those elements leaves them as they were.
    void expectEngineDataKept()
    {
        EXPECT_EQ(engine.patterns[3].length, 9);
        EXPECT_EQ(engine.patternParameters[3][3], 0.5f);
        EXPECT_EQ(engine.automation.lookup(1, 2, 3), 0.5f);
        EXPECT_STREQ(engine.kitPaths.path(4, 4).c_str(), "/kept.wav");
        EXPECT_EQ(processor->getPatternName(4), "kept");
        EXPECT_EQ(processor->midiControllerMap[7], 8);
        EXPECT_EQ(processor->midiKeyMap[9], 10);
        EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 7), 0.125f);
    }
};

TEST_F(Restore, ARootAloneSetsTheSettingsToTheirDefaults)
{
    // The root's settings take their defaults, but uiWidth stays 1000 and usePatternParameters
    // stays 0 because they are read only when present or from the engine section.
    restore("<MYPLUGINSETTINGS/>");
    EXPECT_EQ(processor->uiWidth, 1000);
    EXPECT_EQ(processor->midiMode, 0);
    EXPECT_EQ(processor->syncMode, 1);
    EXPECT_EQ(processor->midiOutput, 0);
    EXPECT_EQ(processor->tempo, 120.0);
    EXPECT_EQ(engine.improved909, 1);
    EXPECT_EQ(processor->usePatternParameters, 0); // an engine-section setting
    expectEngineDataKept();
}

TEST_F(Restore, AnotherRootOrNoDocumentChangesNothing)
{
    // A root with another name is ignored whole, even though its attributes have known names.
    restore("<OTHERSETTINGS uiWidth=\"5\" SyncMode=\"1\"/>");
    // A header with an oversized length and a cut-off body, then no data at all; neither restore
    // may change anything.
    const unsigned char junk[] = {'V', 'C', '2', '!', 0xff, 0xff, 0xff, 0x7f, '<'};
    processor->setStateInformation(junk, sizeof junk);
    processor->setStateInformation(nullptr, 0);
    EXPECT_EQ(processor->uiWidth, 1000);
    EXPECT_EQ(processor->syncMode, 0);
    EXPECT_EQ(processor->tempo, 90.0);
    expectEngineDataKept();
}

// A stored window size is held to the editor's largest panel, 8192 a side.
TEST_F(Restore, WindowSizeHeldToTheLargestPanel)
{
    // 100000 and 8193 are both held to 8192.
    restore("<MYPLUGINSETTINGS uiWidth=\"100000\" uiHeight=\"8193\"/>");
    EXPECT_EQ(processor->uiWidth, 8192);
    EXPECT_EQ(processor->uiHeight, 8192);
    // A negative size is held to 0 and 8192 itself passes unchanged.
    restore("<MYPLUGINSETTINGS uiWidth=\"8192\" uiHeight=\"-4\"/>");
    EXPECT_EQ(processor->uiWidth, 8192);
    EXPECT_EQ(processor->uiHeight, 0);
}

TEST_F(Restore, ParametersOnlyWithTheirCount)
{
    // Without NumberOfParameters no ParameterN attribute is read, so host parameter 7 keeps 0.125.
    restore("<MYPLUGINSETTINGS><KQV2 Parameter7=\"0.75\" UsePatternParameters=\"0\"/></MYPLUGINSETTINGS>");
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 7), 0.125f);

    // A count of 9 reads Parameter0 to Parameter8; UsePatternParameters="0" keeps the document's
    // values in the host parameters instead of the pattern's stored ones.
    restore("<MYPLUGINSETTINGS><KQV2 NumberOfParameters=\"9\" Parameter7=\"0.75\" Parameter8=\"2.5\""
            " UsePatternParameters=\"0\"/></MYPLUGINSETTINGS>");
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 7), 0.75f);
    // 2.5 is held to 1.0.
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 8), 1.0f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 6), processor->parameterDefaults[6]); // missing: default
    // A section without KQV2Patterns leaves the patterns as they were.
    EXPECT_EQ(engine.patterns[3].length, 9);
}

// Host parameters 166 to 277 drive nothing, but a host shows and automates
// them: they travel in the state whatever the count says. A document from
// before they did (none of them) gives them their default, 0; the counted
// ones still need their count.
TEST_F(Restore, EveryHostParameterRoundTrips)
{
    for (int i = 166; i < 278; ++i)
        kqv::setHostParameter(*processor, i, float(i % 10 + 1) / 16.0f);
    auto copy = makeProcessor();
    const juce::MemoryBlock saved = stateOf(*processor);
    copy->setStateInformation(saved.getData(), int(saved.getSize()));
    for (int i = 166; i < 278; ++i)
        ASSERT_EQ(kqv::getHostParameter(*copy, i), float(i % 10 + 1) / 16.0f) << i;

    // No count here, so Parameter7 is skipped, while Parameter200, one of the uncounted ones, is
    // still read.
    restore("<MYPLUGINSETTINGS><KQV2 Parameter7=\"0.75\" Parameter200=\"0.5\" UsePatternParameters=\"0\"/>"
            "</MYPLUGINSETTINGS>");
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 7), 0.125f);
    EXPECT_EQ(kqv::getHostParameter(*processor, 200), 0.5f);
    // Absent uncounted parameters take 0 rather than keeping their earlier value.
    EXPECT_EQ(kqv::getHostParameter(*processor, 201), 0.0f);
    EXPECT_EQ(kqv::getHostParameter(*processor, 277), 0.0f);
}

TEST_F(Restore, CurrentPatternIsHeldToThePatterns)
{
    const struct {
        const char* text;
        int pattern;
    } cases[] = {{"200", 127}, {"-5", 0}, {"64", 64}, {"-2147483648", 0}, {"99999999999999", 127}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string xml =
            std::string("<MYPLUGINSETTINGS><KQV2 CurrentPattern=\"") + c.text + "\"/></MYPLUGINSETTINGS>";
        restore(xml.c_str());
        EXPECT_EQ(engine.currentPattern, c.pattern);
        EXPECT_EQ(engine.nextPattern, c.pattern);
        // The pattern whose values were applied follows the restored current pattern too.
        EXPECT_EQ(engine.appliedParameterPattern, c.pattern);
    }
}

TEST_F(Restore, OlderPatternKitAndControllerForms)
{
    // Old per-pattern and per-step elements, two single kit elements and the old controller list
    // in one document.
    restore("<MYPLUGINSETTINGS>"
            "<KQV2>"
            "<KQV2Pattern3 shuffle=\"20\"><Step5 Flags1=\"2\" Flags13=\"9\" Flags4=\"261\"/></KQV2Pattern3>"
            "<KQV2Pattern6 length=\"300\" prescale=\"9\" shuffle=\"-4\" shuffleenabled=\"7\"/>"
            "<KQV2PCMPack SampleDir=\"\" pcmname0=\"/first.wav\"/>"
            "<KQV2PCMPack pcmname2=\"/old/snare.wav\"/>"
            "</KQV2>"
            "<midicc><midicc4 controller=\"7\"/><midicc5/></midicc>"
            "</MYPLUGINSETTINGS>");
    const kqv::Pattern& p3 = engine.patterns[3];
    // A pattern element that gives only shuffle takes length 16 and scale 2.
    EXPECT_EQ(p3.length, 16);
    EXPECT_EQ(p3.scale, 2);
    EXPECT_EQ(p3.shuffle, 20);
    EXPECT_EQ(p3.steps[5].rows[1], 2);
    // 261 lands in a byte as 261 − 256 = 5.
    EXPECT_EQ(p3.steps[5].rows[4], 5); // stored as a byte
    // Flags13 lands in the step's spare byte rather than in a row.
    EXPECT_EQ(p3.steps[5].spare, 9);
    const kqv::Pattern& p6 = engine.patterns[6];
    // Length 300 is held to 32, prescale 9 to scale 3, shuffle −4 to 0, and shuffleenabled 7 to 1.
    EXPECT_EQ(p6.length, 32);
    EXPECT_EQ(p6.scale, 3);
    EXPECT_EQ(p6.shuffle, 0);
    EXPECT_EQ(p6.shuffleOn, 1);
    // The last single kit is pattern 0's.
    EXPECT_STREQ(engine.kitPaths.path(0, 0).c_str(), "");
    EXPECT_STREQ(engine.kitPaths.path(0, 2).c_str(), "/old/snare.wav");
    EXPECT_EQ(processor->midiControllerMap[4], 7);
    // An entry with no controller attribute maps to -1.
    EXPECT_EQ(processor->midiControllerMap[5], -1);
    EXPECT_EQ(processor->midiControllerMap[7], 8); // no element: kept

    // With the current map too, the current map wins, every entry of it.
    restore("<MYPLUGINSETTINGS><midicc><midicc4 controller=\"9\"/></midicc><MidiCCMap cc4=\"11\"/></MYPLUGINSETTINGS>");
    EXPECT_EQ(processor->midiControllerMap[4], 11);
    EXPECT_EQ(processor->midiControllerMap[7], -1);
    // The key map is separate and keeps its value.
    EXPECT_EQ(processor->midiKeyMap[9], 10);
}

// An older document's single kit goes through the engine's own kit loader:
// its fallbacks below the sample folder find a kit moved from another
// machine, the first kit's players take the samples, and each path that
// loaded is recorded for the current pattern too.
TEST(StateDocumentOlderKit, LoadsThroughTheEnginesKitLoader)
{
    testing_support::ScopedDataFolder data;
    // A 301-sample file under the data folder's Samples/Kits, where the fallback has to find the
    // foreign path.
    kqvtest::writeMono(data.file("Samples/Kits/kick.wav"), 301);
    auto processor = makeProcessor();
    kqv::Synth808& engine = *processor->engine;
    const auto document = juce::parseXML("<MYPLUGINSETTINGS><KQV2 CurrentPattern=\"5\">"
                                         "<KQV2PCMPack pcmname0=\"D:\\old\\Samples\\Kits\\kick.wav\"/>"
                                         "</KQV2></MYPLUGINSETTINGS>");
    ASSERT_NE(document, nullptr);
    restore(*processor, *document);

    EXPECT_EQ(engine.currentPattern, 5);
    // The samples went into pattern 0's first player, not the current pattern's.
    EXPECT_EQ(engine.kitPlayers[0][0]->getSampleBuffer(0)->length, 301);
    EXPECT_EQ(engine.kitPlayers[5][0]->getSampleBuffer(0)->length, 0);
    EXPECT_STREQ(engine.kitPaths.path(0, 0).c_str(), "D:\\old\\Samples\\Kits\\kick.wav");
    // The loaded path is recorded both for pattern 0 and for the current pattern 5.
    EXPECT_STREQ(engine.kitPaths.path(5, 0).c_str(), "D:\\old\\Samples\\Kits\\kick.wav");
    EXPECT_STREQ(engine.kitPaths.path(5, 1).c_str(), "") << "a part that did not load is not recorded";
}

TEST_F(Restore, MasterVolumeComesOnlyFromItsOwnValue)
{
    // Both stored values differ from the document's, so the result shows which source each
    // parameter takes.
    engine.patternParameters[0][kqv::kMasterVolume] = 0.1f;
    engine.patternParameters[0][7] = 0.6f;
    // UsePatternParameters is absent here, and parameter 7 ends with the pattern's stored value
    // rather than the document's.
    restore("<MYPLUGINSETTINGS><KQV2 NumberOfParameters=\"166\" Parameter33=\"0.8\" Parameter7=\"0.2\"/>"
            "</MYPLUGINSETTINGS>");
    // The stored 0.1 for pattern 0 is not used; the master volume comes from the document's own
    // value.
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, kqv::kMasterVolume), 0.8f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 7), 0.6f); // the pattern's stored value
}

// --- Chunks from a careless or hostile host ------------------------------

std::string block(const void* data, size_t size)
{
    // Encodes raw bytes into the count-dot-text form the state uses for its block attributes, so
    // tests can write any bytes into them.
    return kqv::encodeRawStateBlock(data, size).toStdString();
}

std::string engineSection(const std::string& attributes)
{
    return "<MYPLUGINSETTINGS><KQV2 " + attributes + "/></MYPLUGINSETTINGS>";
}

std::string hostilePatterns()
{
    // Every field is out of range; lengths cycle by p % 5 through 0, −5, 100, 33, −128, and scale
    // is 9 for odd patterns and −3 for even ones.
    std::vector<kqv::Pattern> patterns(128);
    const int8_t lengths[] = {0, -5, 100, 33, -128};
    for (int p = 0; p < 128; ++p) {
        patterns[size_t(p)].length = lengths[p % 5];
        patterns[size_t(p)].scale = int8_t(p % 2 ? 9 : -3);
        patterns[size_t(p)].shuffle = -1;
        patterns[size_t(p)].flam = -100;
        patterns[size_t(p)].shuffleOn = 1;
        for (auto& step : patterns[size_t(p)].steps) {
            // 0xff in every row and spare byte, which a restore must keep as it is.
            for (auto& row : step.rows)
                row = 0xff;
            step.spare = 0xff;
        }
    }
    return engineSection("KQV2Patterns=\"" + block(patterns.data(), patterns.size() * sizeof(kqv::Pattern)) + "\"");
}

std::string hostileAutomation()
{
    kqv::AutomationTable table;
    // A count past 1024 and a negative clipboard count.
    table.count = 5000;
    table.clipboardCount = -3;
    for (int i = 0; i < 1024; ++i)
        table.points[i] = {i % 300 - 20, i % 200 - 30, i % 40 - 4,
                           i % 3 == 0   ? std::numeric_limits<float>::infinity()
                           : i % 3 == 1 ? std::numeric_limits<float>::quiet_NaN()
                                        : 5.0f};
    return engineSection("KQV2Automation=\"" + block(&table, sizeof table) + "\"");
}

std::string hostileParameterBlock()
{
    // 128 patterns × 256 values, cycling NaN, infinity, −3, 7, 1e30.
    std::vector<float> values(128 * 256);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0f,
                              7.0f, 1e30f};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = specials[i % 5];
    return engineSection("PatternParameters=\"" + block(values.data(), values.size() * sizeof(float))
                         + "\" UsePatternParameters=\"1\"");
}

// Opens and closes depth nested engine sections; 200000 levels checks the reader's handling of
// deep nesting.
std::string nested(int depth)
{
    std::string text = "<MYPLUGINSETTINGS>";
    for (int i = 0; i < depth; ++i)
        text += "<KQV2>";
    for (int i = 0; i < depth; ++i)
        text += "</KQV2>";
    return text + "</MYPLUGINSETTINGS>";
}

std::vector<std::pair<std::string, std::string>> hostileDocuments()
{
    const std::string longName(10000, 'x');
    // 58112 × 4 / 3 + 4 = 77486 characters, more text than a block of 58112 bytes takes.
    const std::string patternBlock = std::string(58112 * 4 / 3 + 4, 'A');
    return {
        {"patterns out of range", hostilePatterns()},
        {"automation counts and values out of range", hostileAutomation()},
        {"stored values out of range", hostileParameterBlock()},
        {"blocks of the wrong size",
         engineSection("PatternParameters=\"1000.AAAA\" KQV2Patterns=\"2000000000.AAAA\" KQV2Automation=\"-5.AA\"")},
        {"a block with the right count and too little text", engineSection("KQV2Patterns=\"58112.AAAA\"")},
        {"a block with the right count and too much text", engineSection("KQV2Patterns=\"58112." + patternBlock + "\"")},
        {"over-long paths, names and folders",
         "<MYPLUGINSETTINGS><KQV2><PCMPack3 SampleDir=\"" + longName + "\" pcmname0=\"" + longName
             + "\"/><PatternNames PatternName0=\"" + longName + "\"/></KQV2></MYPLUGINSETTINGS>"},
        {"relative and foreign folders",
         "<MYPLUGINSETTINGS><KQV2><KQV2PCMPack SampleDir=\"Samples/x\"/><PCMPack2 SampleDir=\"C:\\KQV\\Samples\"/>"
         "</KQV2></MYPLUGINSETTINGS>"},
        {"numbers out of range",
         "<MYPLUGINSETTINGS Tempo=\"nan\" uiWidth=\"-2147483648\" uiHeight=\"99999999999999999999\">"
         "<KQV2 NumberOfParameters=\"99999999999\" Parameter1=\"nan\" Parameter2=\"1e300\" Parameter3=\"-inf\"/>"
         "<MidiCCMap cc0=\"-2147483648\" cc1=\"-7\"/></MYPLUGINSETTINGS>"},
        {"tempo beyond the largest", "<MYPLUGINSETTINGS Tempo=\"1e308\"/>"},
        {"deep nesting", nested(200000)},
        {"a recursive entity",
         "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&a;&a;\">]><MYPLUGINSETTINGS Tempo=\"&a;\"/>"},
        {"an entity reaching over tags", "<MYPLUGINSETTINGS><KQV2>&x</KQV2>;</MYPLUGINSETTINGS>"},
        {"many attributes", "<MYPLUGINSETTINGS " + [] {
             // 20000 distinct attributes on the root, each a number-named a0, a1, and so on.
             std::string a;
             for (int i = 0; i < 20000; ++i)
                 a += "a" + std::to_string(i) + "=\"1\" ";
             return a;
         }() + "/>"},
    };
}

// The instance still plays a pattern after the restore, and saves a state
// that reads again.
void expectAWorkingInstance(PluginProcessor& p)
{
    kqv::Synth808& e = *p.engine;
    for (const kqv::Pattern& pattern : e.patterns) {
        // Each pattern must end within the ranges below whatever the restore read, so playback
        // indexes stay within the steps.
        ASSERT_GE(pattern.length, 1);
        ASSERT_LE(pattern.length, 32);
        ASSERT_GE(pattern.scale, 0);
        ASSERT_LE(pattern.scale, 3);
        ASSERT_GE(pattern.shuffle, 0);
        ASSERT_GE(pattern.flam, 0);
    }
    EXPECT_GE(e.automation.count, 0);
    EXPECT_LE(e.automation.count, 1024);
    EXPECT_GE(e.automation.clipboardCount, 0);
    EXPECT_LE(e.automation.clipboardCount, 1024);
    for (const auto& stored : e.patternParameters)
        for (float v : stored)
            ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
    EXPECT_TRUE(p.tempo >= 1.0 && p.tempo <= 999.0);
    EXPECT_GE(p.uiWidth, 0);
    e.kitPaths.readAll([](const kqv::KitPathRow* rows) {
        for (int p = 0; p < kqv::kPatternCount; ++p)
            for (const auto& path : rows[p])
                ASSERT_NE(std::memchr(path, 0, sizeof path), nullptr);
    });

    // A restore may leave these at any value; fixing them gives every trial the same playback
    // conditions.
    p.midiMode = 0;
    p.syncMode = 0;
    p.startStopLatch = true;
    // A kick on step 0 of the current pattern, so some sound must follow if playback works.
    kqvtest::setPatternSteps(e, e.currentPattern, 4, kqv::BD, {0});
    const auto sound = kqvtest::runFor(p, 22050);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < sound.getNumSamples(); ++i)
            ASSERT_TRUE(std::isfinite(sound.getSample(c, i)));
    EXPECT_GT(kqvtest::peakOf(sound, 0), 0.01f);
    // More than 20000 of the 22050 samples counted shows the clock ran through almost the whole
    // render.
    EXPECT_GT(e.samplesSinceStart, 20000.0) << "the clock runs";

    const auto saved = documentOf(p);
    ASSERT_NE(saved, nullptr);
    auto fresh = makeProcessor();
    // The held-in-range state must itself be a stable document: restoring it and saving again
    // gives the same bytes.
    restore(*fresh, *saved);
    EXPECT_TRUE(stateOf(*fresh) == stateOf(p));
}

TEST(StateDocumentHostile, DocumentsOutOfRangeLeaveAWorkingInstance)
{
    for (const auto& [what, text] : hostileDocuments()) {
        SCOPED_TRACE(what);
        auto p = makeProcessor();
        // No document, not even one with relative or foreign SampleDir values, may change the
        // sample folder.
        const juce::File before = p->getSampleFolder();
        restoreText(*p, text);
        EXPECT_EQ(p->getSampleFolder(), before);
        expectAWorkingInstance(*p);
    }
}

TEST(StateDocumentHostile, BlockValuesAreHeldToTheirRanges)
{
    auto p = makeProcessor();
    kqv::Synth808& e = *p->engine;
    restoreText(*p, hostilePatterns());
    EXPECT_EQ(e.patterns[0].length, 1);  // 0
    EXPECT_EQ(e.patterns[1].length, 1);  // -5
    EXPECT_EQ(e.patterns[2].length, 32); // 100
    EXPECT_EQ(e.patterns[0].scale, 0);
    // Odd patterns had scale 9, held to 3; shuffle −1 and flam −100 go to 0.
    EXPECT_EQ(e.patterns[1].scale, 3);
    EXPECT_EQ(e.patterns[1].shuffle, 0);
    EXPECT_EQ(e.patterns[1].flam, 0);
    EXPECT_EQ(e.patterns[1].shuffleOn, 1);
    EXPECT_EQ(e.patterns[1].steps[31].rows[kqv::CH], 0xff); // step bytes are all meaningful

    restoreText(*p, hostileAutomation());
    // 5000 is held to 1024 and −3 to 0.
    EXPECT_EQ(e.automation.count, 1024);
    EXPECT_EQ(e.automation.clipboardCount, 0);
    EXPECT_EQ(e.automation.points[0].value, 0.0f); // infinite
    EXPECT_EQ(e.automation.points[1].value, 0.0f); // not a number
    EXPECT_EQ(e.automation.points[2].value, 1.0f);
    // Only the value is held to range; the point's other fields keep what the block gave.
    EXPECT_EQ(e.automation.points[1].parameter, -19);

    restoreText(*p, hostileParameterBlock());
    // Pattern 1's values start at index 256, and 256 % 5 = 1, so value 0 comes from infinity and
    // gives 1.0; NaN and −3 give 0, 7 and 1e30 give 1.
    const float expected[] = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(e.patternParameters[1][i], expected[(256 + i) % 5]) << i;
}

TEST(StateDocumentHostile, WrongSizedBlocksChangeNothing)
{
    auto p = makeProcessor();
    p->engine->patterns[2].length = 5;
    p->engine->patternParameters[2][2] = 0.25f;
    p->engine->automation.record(2, 2, 2, 0.5f);
    // The values block has the right count and far too little text, the patterns block one byte
    // too few with the text kept long, and the automation block the right count with characters
    // that are not block text.
    restoreText(*p, engineSection("PatternParameters=\"131072.AAAA\" KQV2Patterns=\"58111."
                                  + std::string(77482, 'A') + "\" KQV2Automation=\"32776." + std::string(43702, '!')
                                  + "\""));
    // A block that fails to read leaves its data whole; nothing is partly written.
    EXPECT_EQ(p->engine->patterns[2].length, 5);
    EXPECT_EQ(p->engine->patternParameters[2][2], 0.25f);
    EXPECT_EQ(p->engine->automation.lookup(2, 2, 2), 0.5f);
}

TEST(StateDocumentHostile, DamagedSavesLeaveAWorkingInstance)
{
    auto source = makeProcessor();
    changeEverything(*source, juce::File::getSpecialLocation(juce::File::tempDirectory));
    const juce::MemoryBlock saved = stateOf(*source);
    // A fixed seed, so every run damages the same bytes.
    std::mt19937 random(7);
    for (int trial = 0; trial < 24; ++trial) {
        SCOPED_TRACE(trial);
        juce::MemoryBlock damaged = saved;
        auto* bytes = static_cast<unsigned char*>(damaged.getData());
        if (trial % 3 == 0) {
            // Cut to a length between 8 and the full size; the header is kept while still giving
            // the old text length.
            damaged.setSize(8 + random() % (saved.getSize() - 8)); // cut short
        } else {
            for (int k = 0; k < 1 + trial; ++k) // bytes changed anywhere after the header
                bytes[8 + random() % (saved.getSize() - 8)] = static_cast<unsigned char>(random());
        }
        auto p = makeProcessor();
        p->setStateInformation(damaged.getData(), int(damaged.getSize()));
        expectAWorkingInstance(*p);
    }
    // Bytes that are no state at all.
    std::vector<unsigned char> noise(5000);
    for (auto& b : noise)
        b = static_cast<unsigned char>(random());
    auto p = makeProcessor();
    p->setStateInformation(noise.data(), int(noise.size()));
    expectAWorkingInstance(*p);
}

TEST(StateDocumentHostile, RestoresWhileTheAudioThreadPlays)
{
    auto source = makeProcessor();
    changeEverything(*source, juce::File::getSpecialLocation(juce::File::tempDirectory));
    const juce::MemoryBlock saved = stateOf(*source);
    const auto hostile = hostileDocuments();

    auto p = makeProcessor();
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    // Plays blocks without pause under the callback lock, while the main thread below restores and
    // saves the state again and again.
    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        while (!stop) {
            const juce::ScopedLock lock(p->getCallbackLock()); // as the framework's wrappers hold it
            midi.clear();
            // The note cycles through 36 to 51 as blocks count up.
            midi.addEvent(juce::MidiMessage::noteOn(1, 36 + blocks % 16, juce::uint8(100)), 10);
            p->startStopLatch = true;
            p->processBlock(buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (!std::isfinite(buffer.getSample(c, i)))
                        finite = false;
            ++blocks;
        }
    });
    for (int round = 0; round < 40; ++round) {
        // Even rounds restore the good save and odd rounds one of the hostile documents, so each
        // restore starts from a different state.
        if (round % 2 == 0)
            p->setStateInformation(saved.getData(), int(saved.getSize()));
        else
            restoreText(*p, hostile[size_t(round / 2) % hostile.size()].second);
        // Saving while the audio thread plays exercises reading the state under the same lock.
        stateOf(*p);
    }
    stop = true;
    audio.join();
    EXPECT_GT(blocks.load(), 0);
    // No restore, even a hostile one mid-playback, may produce a sample that is not finite.
    EXPECT_TRUE(finite.load());
    p->setStateInformation(saved.getData(), int(saved.getSize()));
    // After all the rounds, a good save still restores correctly.
    EXPECT_EQ(p->engine->currentPattern, 5);
}

} // namespace
