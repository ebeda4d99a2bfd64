// The built KQV1x.vst3 played as a host plays it: a note sounds on the main
// output and on its part's own bus; the sequencer follows the host's tempo
// and position and sends the pattern's notes; a saved state moves from one
// instance to another unchanged.

#include "support/HostedPlugin.h"
#include "support/ProcessorTestKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using kqvtest::loadHostedPlugin;

juce::MemoryBlock stateOf(juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return block;
}

void setState(juce::AudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation(block.getData(), int(block.getSize()));
}

// A state made by a local processor of the same code, changed as given, in
// the form the framework's VST3 host keeps: the plug-in's own chunk as its
// component state.
juce::MemoryBlock localState(const std::function<void(PluginProcessor&)>& change)
{
    auto local = kqvtest::makeProcessor();
    change(*local);
    const juce::MemoryBlock chunk = stateOf(*local);
    juce::XmlElement hostState("VST3PluginState");
    hostState.createNewChildElement("IComponent")->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(hostState, block);
    return block;
}

// Every part on its own step, so that the pattern's note states cover all
// of notes 35 to 51.
void everyPartOnItsOwnStep(kqv::Synth808& engine)
{
    kqv::Pattern& p = engine.patterns[0];
    p = kqv::Pattern{};
    p.length = 16;
    const struct {
        int step;
        int row;
        uint8_t code;
    } hits[] = {{0, kqv::BD, 1}, {1, kqv::BD, 2}, {2, kqv::RS, 2},  {3, kqv::SD, 1},  {4, kqv::CP, 1},
                {5, kqv::SD, 2}, {6, kqv::LT, 1}, {7, kqv::CH, 1},  {8, kqv::MT, 1},  {9, kqv::OH, 1},
                {10, kqv::HT, 1}, {11, kqv::CB, 1}, {12, kqv::CY, 1}};
    for (const auto& h : hits)
        p.steps[h.step].rows[h.row] = h.code;
}

struct PlayedNote {
    juce::int64 sample;
    int note;
    int channel;
};

// Plays blocks of 512 samples with the host at `bpm` from `ppq` on; returns
// the main output and collects the note-ons the plug-in sends.
struct HostTransport {
    juce::AudioPluginInstance& plugin;
    kqvtest::TestPlayHead head;
    double bpm;
    double ppq;
    std::vector<PlayedNote> noteOns;

    HostTransport(juce::AudioPluginInstance& p, double tempo, double start) : plugin(p), bpm(tempo), ppq(start)
    {
        plugin.setPlayHead(&head);
    }
    ~HostTransport() { plugin.setPlayHead(nullptr); }

    juce::AudioBuffer<float> play(int blocks)
    {
        juce::AudioBuffer<float> out(2, blocks * 512);
        juce::AudioBuffer<float> buffer(plugin.getTotalNumOutputChannels(), 512);
        for (int b = 0; b < blocks; ++b) {
            head.set(bpm, ppq, true);
            juce::MidiBuffer midi;
            buffer.clear();
            plugin.processBlock(buffer, midi);
            for (const auto m : midi) {
                const auto message = m.getMessage();
                if (message.isNoteOn())
                    noteOns.push_back({juce::int64(b) * 512 + m.samplePosition, message.getNoteNumber(),
                                       message.getChannel()});
            }
            out.copyFrom(0, b * 512, buffer, 0, 0, 512);
            out.copyFrom(1, b * 512, buffer, 1, 0, 512);
            ppq += 512.0 / 44100.0 * bpm / 60.0;
        }
        return out;
    }

    juce::int64 firstNoteOn(int note) const
    {
        for (const auto& n : noteOns)
            if (n.note == note)
                return n.sample;
        return -1;
    }
};

TEST(HostedPlayback, ANoteSoundsOnTheMainOutputAndOnItsPartsOwnBus)
{
    for (bool allBuses : {false, true}) {
        SCOPED_TRACE(allBuses);
        auto plugin = loadHostedPlugin();
        ASSERT_NE(plugin, nullptr);
        setState(*plugin, localState([](PluginProcessor& p) {
                     p.multioutEnabled = 1;
                     p.syncMode = 0;
                 }));
        if (allBuses) {
            ASSERT_TRUE(plugin->enableAllBuses());
        }
        plugin->prepareToPlay(44100.0, 512);
        const int channels = plugin->getTotalNumOutputChannels();
        ASSERT_EQ(channels, allBuses ? 50 : 2);

        juce::AudioBuffer<float> buffer(channels, 512);
        std::vector<float> peaks(size_t(channels), 0.0f);
        for (int block = 0; block < 16; ++block) {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 36, juce::uint8(127)), 100);
            buffer.clear();
            plugin->processBlock(buffer, midi);
            for (int c = 0; c < channels; ++c)
                peaks[size_t(c)] = std::max(peaks[size_t(c)], buffer.getMagnitude(c, 0, 512));
        }
        EXPECT_GT(peaks[0], 0.05f);
        EXPECT_GT(peaks[1], 0.05f);
        if (allBuses) {
            EXPECT_GT(peaks[2], 0.001f) << "bus #2 is the bass drum's";
            EXPECT_GT(peaks[3], 0.001f);
            for (int c = 4; c < channels; ++c)
                EXPECT_LT(peaks[size_t(c)], 1e-6f) << "channel " << c;
        }
        plugin->releaseResources();
    }
}

TEST(HostedPlayback, SequencerFollowsTheHostAndSendsThePatternsNotes)
{
    auto plugin = loadHostedPlugin();
    ASSERT_NE(plugin, nullptr);
    setState(*plugin, localState([](PluginProcessor& p) {
                 everyPartOnItsOwnStep(*p.engine);
                 p.midiOutput = 1;
                 p.syncMode = 1;
             }));
    plugin->prepareToPlay(44100.0, 512);

    // 150 BPM from a little into step 6 on.
    const double bpm = 150.0;
    const double start = 1.51;
    HostTransport host(*plugin, bpm, start);
    const auto sound = host.play(160);
    EXPECT_GT(sound.getMagnitude(0, 0, sound.getNumSamples()), 0.05f);

    std::map<int, int> counts;
    for (const auto& n : host.noteOns) {
        EXPECT_EQ(n.channel, 1);
        ++counts[n.note];
    }
    for (int note = 35; note <= 51; ++note)
        EXPECT_GE(counts[note], 1) << "note " << note;
    EXPECT_EQ(counts.begin()->first, 35);
    EXPECT_EQ(counts.rbegin()->first, 51);

    // Each step sounds when the host reaches it: step 8 at quarter note 2,
    // step 0 of the next bar at quarter note 4 (at most a block late).
    auto sampleOfQuarterNote = [&](double q) { return (q - start) / (bpm / 60.0) * 44100.0; };
    const struct {
        int note;
        double quarterNote;
    } expected[] = {{45, 2.0}, {51, 3.0}, {35, 4.0}, {40, 5.25}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.note);
        const double at = double(host.firstNoteOn(e.note));
        EXPECT_NEAR(at, sampleOfQuarterNote(e.quarterNote), 1024.0);
    }
}

// A host that starts its transport on a bar line, at the song's start or
// later, hears step 0 from the first sample it plays: the kick on step 0 at
// once, the hat on step 2 two sixteenth notes later.
TEST(HostedPlayback, TransportStartedOnABarLinePlaysStepZeroAtOnce)
{
    for (const double start : {0.0, 8.0}) {
        SCOPED_TRACE(start);
        auto plugin = loadHostedPlugin();
        ASSERT_NE(plugin, nullptr);
        setState(*plugin, localState([](PluginProcessor& p) {
                     kqvtest::setPatternSteps(*p.engine, 0, 16, kqv::BD, {0});
                     p.engine->patterns[0].steps[2].rows[kqv::CH] = 1;
                     p.syncMode = 1;
                     p.multioutEnabled = 1;
                 }));
        ASSERT_TRUE(plugin->enableAllBuses());
        plugin->prepareToPlay(44100.0, 512);
        kqvtest::TestPlayHead head;
        plugin->setPlayHead(&head);

        // Stopped at the start position for a while, then playing from it.
        const int stoppedBlocks = 4;
        const int blocks = stoppedBlocks + 24;
        juce::AudioBuffer<float> out(plugin->getTotalNumOutputChannels(), blocks * 512);
        juce::AudioBuffer<float> buffer(out.getNumChannels(), 512);
        double ppq = start;
        for (int b = 0; b < blocks; ++b) {
            const bool playing = b >= stoppedBlocks;
            head.set(120.0, ppq, playing);
            juce::MidiBuffer midi;
            buffer.clear();
            plugin->processBlock(buffer, midi);
            for (int c = 0; c < out.getNumChannels(); ++c)
                out.copyFrom(c, b * 512, buffer, c, 0, 512);
            if (playing)
                ppq += 512.0 / 44100.0 * 2.0;
        }
        plugin->setPlayHead(nullptr);

        // Channels 0/1 are the main pair, 2/3 the kick's bus, 22/23 the
        // closed hat's.
        const int firstPlayed = stoppedBlocks * 512;
        EXPECT_LT(out.getMagnitude(0, 0, firstPlayed), 1e-6f) << "nothing before the transport starts";
        EXPECT_EQ(kqvtest::firstSampleAbove(out, 2, 1e-4f), firstPlayed) << "the kick at the first sample";
        EXPECT_NEAR(kqvtest::firstSampleAbove(out, 0, 1e-4f), firstPlayed, 2);
        // The hat's attack takes a few samples to rise.
        EXPECT_NEAR(kqvtest::firstSampleAbove(out, 22, 1e-4f), firstPlayed + 2 * 5512.5, 8)
            << "the hat two steps later";
    }
}

TEST(HostedPlayback, AStateMovesToAFreshInstanceUnchanged)
{
    auto first = loadHostedPlugin();
    ASSERT_NE(first, nullptr);
    setState(*first, localState([](PluginProcessor& p) {
                 everyPartOnItsOwnStep(*p.engine);
                 p.engine->patterns[0].shuffleOn = 1;
                 p.engine->patterns[0].shuffle = 60;
                 p.engine->patternParameters[0][7] = 0.8f;
                 p.engine->automation.record(34, 0, 3, 0.2f);
                 p.midiControllerMap[21] = 7;
                 p.setPatternName(0, "moved");
                 p.tempo = 111.0;
             }));
    const juce::MemoryBlock saved = stateOf(*first);

    auto second = loadHostedPlugin();
    ASSERT_NE(second, nullptr);
    setState(*second, saved);
    EXPECT_TRUE(stateOf(*second) == saved);

    juce::AudioBuffer<float> sounds[2];
    int i = 0;
    for (auto* plugin : {first.get(), second.get()}) {
        plugin->prepareToPlay(44100.0, 512);
        HostTransport host(*plugin, 128.0, 0.3);
        sounds[i++] = host.play(100);
    }
    EXPECT_GT(sounds[0].getMagnitude(0, 0, sounds[0].getNumSamples()), 0.05f);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < sounds[0].getNumSamples(); ++s)
            ASSERT_EQ(sounds[0].getSample(c, s), sounds[1].getSample(c, s)) << "channel " << c << " sample " << s;
}

} // namespace
