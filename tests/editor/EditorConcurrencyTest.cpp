// The editor and the audio thread at once, as in a host: an audio thread
// renders blocks under the callback lock with notes, controllers and host
// automation, while the message thread runs the editor's timer and works
// every kind of edit through the real handlers (EditingSession.h) in a
// seeded random order. Under ThreadSanitizer (the concurrency build) any
// race fails the run; everywhere the results are checked as well.

#include "editor/menus/PatternMenu.h"
#include "editor/menus/PatternSnapshot.h"
#include "support/ProcessorTestKit.h"
#include "tests/editor/support/EditingSession.h"
#include "tests/editor/support/EditorTestKit.h"
#include "tests/editor/support/HostSimulation.h"

#include "voices/players/PCMPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>

namespace {

using editortest::AudioThread;
using editortest::EditingSession;
using editortest::ScriptedEditor;

constexpr int kFirstVisited = EditingSession::kFirstVisitedPattern;
constexpr int kVisitedCount = EditingSession::kVisitedPatternCount;

// A value of its own for each visited pattern and parameter, as the host
// parameter holds it (a switch holds 0 or 1).
float witnessValue(PluginProcessor& processor, int pattern, int parameter)
{
    kqv::setHostParameter(processor, parameter, 0.01f * float((pattern * 7 + parameter * 3) % 97));
    return kqv::getHostParameter(processor, parameter);
}

// Where two saved states differ: the first element or attribute, "" for
// none.
std::string firstDifference(const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const auto x = juce::AudioProcessor::getXmlFromBinary(a.getData(), int(a.getSize()));
    const auto y = juce::AudioProcessor::getXmlFromBinary(b.getData(), int(b.getSize()));
    if (x == nullptr || y == nullptr)
        return "no state document";
    std::function<std::string(const juce::XmlElement&, const juce::XmlElement&)> compare =
        [&](const juce::XmlElement& p, const juce::XmlElement& q) -> std::string {
        const juce::String where = p.getTagName();
        if (p.getTagName() != q.getTagName() || p.getNumAttributes() != q.getNumAttributes()
            || p.getNumChildElements() != q.getNumChildElements())
            return (where + " differs in its shape").toStdString();
        for (int i = 0; i < p.getNumAttributes(); ++i)
            if (p.getAttributeName(i) != q.getAttributeName(i) || p.getAttributeValue(i) != q.getAttributeValue(i))
                return (where + "." + p.getAttributeName(i)).toStdString();
        for (int i = 0; i < p.getNumChildElements(); ++i) {
            const std::string inner = compare(*p.getChildElement(i), *q.getChildElement(i));
            if (!inner.empty())
                return inner;
        }
        return {};
    };
    return compare(*x, *y);
}

class EditorConcurrency : public testing::Test {
protected:
    EditorConcurrency()
    {
        kqv::resetPatternSnapshot();
        processor = kqvtest::makeProcessor();
        // The visited patterns get stored values of their own.
        for (int p = 0; p < kVisitedCount; ++p)
            for (int i = 0; i < kqv::kEngineParameterCount; ++i) {
                witness[p][i] = witnessValue(*processor, kFirstVisited + p, i);
                processor->engine->setPatternParameter(i, kFirstVisited + p, witness[p][i]);
            }
        processor->selectPattern(0);
        editor = std::make_unique<ScriptedEditor>(*processor);
        editor->stopTimer();
        audio = std::make_unique<AudioThread>(*processor, 7);
        session = std::make_unique<EditingSession>(*processor, *editor, *audio, data.folder.getChildFile("session"));
        EXPECT_TRUE(session->makeFiles());
    }

    ~EditorConcurrency() override
    {
        audio->stop();
        editor.reset();
    }

    testing_support::ScopedDataFolder data;
    editortest::QuietTrace quiet;
    editortest::SavedSkinSettings skin;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<ScriptedEditor> editor;
    std::unique_ptr<AudioThread> audio;
    std::unique_ptr<EditingSession> session;
    float witness[kVisitedCount][kqv::kEngineParameterCount] = {};
};

TEST_F(EditorConcurrency, EveryKindOfEditBesideTheAudioThread)
{
    audio->start();
    const auto steps = session->edits();
    std::mt19937 random(20261214);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int done = 0;
    while (std::chrono::steady_clock::now() < end || done < 400) {
        steps[random() % steps.size()].run(random);
        if (++done % 8 == 0)
            editor->timerCallback();
    }
    audio->waitBlocks(2);
    audio->stop();

    EXPECT_TRUE(audio->allFinite);
    EXPECT_GT(audio->blocks.load(), 100);
    // Pattern switches never carry one pattern's values into another.
    for (int p = 0; p < kVisitedCount; ++p)
        for (int i = 0; i < kqv::kEngineParameterCount; ++i) {
            if (i != kqv::kMasterVolume) {
                ASSERT_EQ(processor->engine->getPatternParameter(i, kFirstVisited + p), witness[p][i])
                    << "pattern " << kFirstVisited + p << ", parameter " << i;
            }
        }
}

// The host saves and restores its project from a thread of its own while
// the editor is used in every way (patch saves, sample loads, choosers,
// panels, drops, imports, older states): every state it saves reads back,
// no pattern name or kit path is ever torn (each is empty or a name the
// session used), and the final state restores into a fresh instance as the
// very same bytes.
TEST_F(EditorConcurrency, HostStateCallsFromAnotherThread)
{
    editortest::HostStateThread host(*processor);
    audio->start();
    host.start();
    const auto steps = session->edits();
    std::mt19937 random(20261215);
    const auto start = std::chrono::steady_clock::now();
    int done = 0;
    const auto busy = [&] {
        const auto now = std::chrono::steady_clock::now();
        // At least 4 s, 300 edits and 12 restores (slower under the
        // sanitizer), at most a minute.
        return now < start + std::chrono::minutes(1)
               && (now < start + std::chrono::seconds(4) || done < 300 || host.restores.load() < 12);
    };
    while (busy()) {
        steps[random() % steps.size()].run(random);
        if (++done % 8 == 0)
            editor->timerCallback();
    }
    host.stop();
    audio->waitBlocks(2);
    audio->stop();

    EXPECT_TRUE(audio->allFinite);
    EXPECT_GE(host.restores.load(), 12);
    EXPECT_EQ(host.unreadable.load(), 0);

    juce::StringArray known{""};
    for (int k = 0; k < EditingSession::kSampleCount; ++k)
        known.add(session->sample(k).getFullPathName());
    for (const std::string& path : kqvtest::allKitPaths(*processor->engine)) {
        ASSERT_TRUE(known.contains(juce::String::fromUTF8(path.c_str()))) << path;
    }
    juce::StringArray patches{"", session->file("patch.kqv").getFullPathName(),
                              session->file("saved.kqv").getFullPathName()};
    for (int p = 0; p < kqv::kPatternCount; ++p) {
        ASSERT_TRUE(patches.contains(processor->getPatternName(p))) << processor->getPatternName(p);
    }

    // The last block may have switched patterns: the switched-to pattern's
    // values are applied, as the next block would, before the last save.
    processor->applyPatternParameters();
    juce::MemoryBlock last;
    processor->getStateInformation(last);
    auto fresh = kqvtest::makeProcessor();
    fresh->setStateInformation(last.getData(), int(last.getSize()));
    juce::MemoryBlock again;
    fresh->getStateInformation(again);
    EXPECT_EQ(firstDifference(again, last), "");
}

// The kit players, all playing long samples from the audio thread's notes,
// stop when the MIDI lamp stops them while the audio thread renders: none
// goes on playing its sample.
TEST_F(EditorConcurrency, StoppedPlayersFallSilent)
{
    session->report("SYNCSWITCH", 0);
    for (int part = 0; part < kqv::kPartCount; ++part) {
        editor->files = {session->sample(part % EditingSession::kSampleCount)};
        editor->chooseSample(part);
    }
    const auto playersAtRest = [&] {
        return processor->editEngine([](kqv::Synth808& e) {
            int n = 0;
            for (auto& player : e.kitPlayers[std::clamp(e.currentPattern, 0, kqv::kPatternCount - 1)])
                n += player->isAtRest() ? 1 : 0;
            return n;
        });
    };
    audio->start();
    for (int round = 0; round < 20; ++round) {
        audio->playingMidi = true;
        audio->waitBlocks(3);
        ASSERT_LT(playersAtRest(), kqv::kPartCount) << "round " << round;
        audio->playingMidi = false;
        session->press("MIDILED");
        audio->waitBlocks(4);
        EXPECT_EQ(playersAtRest(), kqv::kPartCount) << "round " << round;
    }
}

// Automation recorded from host automation while the PCF row is written:
// once writing is switched off and the automation cleared, the table stays
// empty, although the host goes on moving the parameter.
TEST_F(EditorConcurrency, ClearedAutomationStaysEmpty)
{
    const auto points = [&] {
        const juce::ScopedLock lock(processor->getCallbackLock());
        int n = 0;
        const kqv::AutomationTable& table = processor->engine->automation;
        for (int i = 0; i < std::clamp(int(table.count), 0, kqv::AutomationTable::kCapacity); ++i)
            n += table.points[i].isFree() ? 0 : 1;
        return n;
    };
    audio->playingMidi = false;
    audio->automating = true;
    audio->start();
    session->press("STARTSTOPBUTTON");
    for (int round = 0; round < 20; ++round) {
        if (processor->engine->patternWrite == 0)
            session->press("CLEARBUTTON"); // write mode on
        session->press("PCFSELECT");
        audio->waitBlocks(4);
        ASSERT_GT(points(), 0) << "round " << round;
        session->press("CLEARBUTTON"); // write mode off
        session->patternItem(round % 2 == 0 ? kqv::kClearAllAutomationItem : kqv::kClearPatternAutomationItem);
        EXPECT_EQ(points(), 0) << "round " << round;
        audio->waitBlocks(3);
        EXPECT_EQ(points(), 0) << "round " << round;
    }
}

// Windows of another instance whose sample list reads a folder of some
// thousand files on its scanner thread while the part and options menus
// read the lists, each window closed in the middle of a reading: no race,
// and the last window's list holds the whole folder.
TEST_F(EditorConcurrency, FolderListsReadWhileMenusReadThemAndWindowsClose)
{
    const juce::File folder = data.folder.getChildFile("many");
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(folder.getChildFile("hit " + juce::String(i) + ".wav").create().wasOk());
    auto other = kqvtest::makeProcessor();
    other->setSampleFolder(folder);
    for (int round = 0; round < 12; ++round) {
        ScriptedEditor window(*other);
        window.stopTimer();
        for (int i = 0; i < round; ++i) {
            window.showPartMenu(i % kqv::kPartCount, false);
            window.showOptionsMenu();
        }
    }
    ScriptedEditor window(*other);
    window.stopTimer();
    for (int i = 0; i < 20000 && window.samplesList.isStillLoading(); ++i) {
        window.showPartMenu(0, false);
        juce::Thread::sleep(1);
    }
    EXPECT_EQ(window.samplesList.files().size(), 3000u);
}

} // namespace
