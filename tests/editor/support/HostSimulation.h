#pragma once
// A host as the plug-in meets it: an audio thread that renders blocks under
// the processor's callback lock (as the VST3 wrapper and the standalone's
// player do), with MIDI notes and controllers in its blocks and host
// automation of one parameter, beside a message thread that works the
// editor. The editor's menus and choosers do not open: each picks what the
// simulation asks of it at once.

#include "editor/PluginEditor.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace editortest {

// An editor whose next menu returns `menuResult`, whose next chooser shows
// each of `files` in its preview (if any) and then returns them all, and
// whose questions about replacing files are answered `replaceAnswer`.
class ScriptedEditor : public PluginEditor {
public:
    using PluginEditor::PluginEditor;

    int menuResult = 0;
    juce::Array<juce::File> files;
    bool replaceAnswer = true;

protected:
    void presentMenu(const MenuModel&, const juce::String&, MenuDone done) override { done(menuResult); }
    void presentChooser(const kqv::ChooserRequest&, juce::FilePreviewComponent* preview, ChooserDone done) override
    {
        if (preview != nullptr)
            for (const juce::File& f : files)
                preview->selectedFileChanged(f);
        done(files);
    }
    void presentQuestion(const kqv::ReplaceQuestion&, QuestionDone done) override { done(replaceAnswer); }
};

// A thread of the simulation: its body runs while keepGoing() holds, until
// stop(), at the latest when it is destroyed.
class SimulationThread {
public:
    ~SimulationThread() { stop(); }

    void start(std::function<void()> body)
    {
        running = true;
        thread = std::thread(std::move(body));
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    bool keepGoing() const { return running; }

private:
    std::atomic<bool> running{false};
    std::thread thread;
};

// A host's worker thread, as hosts keep one to save and restore projects
// beside their message thread: run() hands it one call and waits for it.
class HostWorker {
public:
    HostWorker() : thread([this] { serve(); }) {}
    ~HostWorker()
    {
        {
            const std::lock_guard<std::mutex> guard(lock);
            quit = true;
        }
        changed.notify_all();
        thread.join();
    }

    void run(std::function<void()> call)
    {
        std::unique_lock<std::mutex> guard(lock);
        pending = std::move(call);
        changed.notify_all();
        changed.wait(guard, [this] { return pending == nullptr; });
    }

private:
    void serve()
    {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            changed.wait(guard, [this] { return quit || pending != nullptr; });
            if (quit)
                return;
            guard.unlock();
            pending();
            guard.lock();
            pending = nullptr;
            changed.notify_all();
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> pending;
    bool quit = false;
    std::thread thread; // last: started once the rest is there
};

// The audio thread. Every block: host automation of `automatedParameter`
// (a new value each block while `automating`), then a drum note on and off
// and a controller (while `playingMidi`), then processBlock under the
// callback lock. It pauses between blocks, as a real device callback does,
// so that the message thread gets the lock. The peak of each block's main
// output is kept.
class AudioThread {
public:
    AudioThread(PluginProcessor& p, uint32_t seed) : processor(p), random(seed) {}
    ~AudioThread() { stop(); }

    void start() { loop.start([this] { run(); }); }
    void stop() { loop.stop(); }

    // Returns once `n` more blocks have been rendered (each one begun after
    // the call).
    void waitBlocks(int n) const
    {
        const int64_t target = blocks.load() + n + 1;
        while (blocks.load() < target && loop.keepGoing())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    std::atomic<bool> playingMidi{true};
    std::atomic<bool> automating{false};
    std::atomic<int> automatedParameter{6}; // BD level
    std::atomic<int64_t> blocks{0};
    std::atomic<float> lastPeak{0.0f};
    std::atomic<bool> allFinite{true};

private:
    void run()
    {
        const int channels = std::max(2, processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer(channels, kBlockSize);
        juce::MidiBuffer midi;
        while (loop.keepGoing()) {
            midi.clear();
            if (playingMidi) {
                const int note = 35 + int(random.nextInt(17));
                midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(1 + random.nextInt(127))), 0);
                midi.addEvent(juce::MidiMessage::noteOff(1, note), kBlockSize / 2);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 20 + random.nextInt(8), random.nextInt(128)),
                              kBlockSize / 4);
            }
            if (automating)
                kqv::setHostParameter(processor, automatedParameter, random.nextFloat());
            {
                const juce::ScopedLock lock(processor.getCallbackLock());
                processor.processBlock(buffer, midi);
            }
            float peak = 0.0f;
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < kBlockSize; ++i) {
                    const float x = buffer.getSample(c, i);
                    if (!std::isfinite(x))
                        allFinite = false;
                    peak = std::max(peak, std::abs(x));
                }
            lastPeak = peak;
            ++blocks;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    static constexpr int kBlockSize = 256;
    PluginProcessor& processor;
    juce::Random random;
    SimulationThread loop; // last: stopped before the rest goes
};

// A host that saves the project from a worker thread of its own every few
// milliseconds, as hosts do for their undo history and autosave, and
// restores what it saved every fourth time. It counts the states it saved
// and those that did not read back as a state document.
class HostStateThread {
public:
    explicit HostStateThread(PluginProcessor& p) : processor(p) {}
    ~HostStateThread() { stop(); }

    void start() { loop.start([this] { run(); }); }
    void stop() { loop.stop(); }

    std::atomic<int> saves{0};
    std::atomic<int> restores{0};
    std::atomic<int> unreadable{0};

private:
    void run()
    {
        juce::MemoryBlock state;
        while (loop.keepGoing()) {
            processor.getStateInformation(state);
            ++saves;
            const auto document = juce::AudioProcessor::getXmlFromBinary(state.getData(), int(state.getSize()));
            if (document == nullptr || !document->hasTagName("MYPLUGINSETTINGS"))
                ++unreadable;
            if (saves % 4 == 0) {
                processor.setStateInformation(state.getData(), int(state.getSize()));
                ++restores;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(7));
        }
    }

    PluginProcessor& processor;
    SimulationThread loop; // last: stopped before the rest goes
};

} // namespace editortest
