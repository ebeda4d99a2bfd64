// The audio callback. Per block: clear the outputs, follow the host's
// transport (in pattern mode), hand tempo, rate and options to the engine,
// cut the block at every MIDI event (host parameters copied into the engine
// and one render per stretch, then the event), limit the main output and
// send the engine's changed note states as MIDI.
//
// Nothing here allocates, locks or prints: the MIDI messages handed on are
// built in place from at most three bytes of each event.

#include "processor/host/HostPlayHead.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Host position in ticks: 15360 per quarter note, 3840 per sixteenth step,
// and the phase is taken within one 4/4 bar.
constexpr double kTicksPerQuarterNote = 15360.0;
constexpr double kTicksPerStep = 3840.0;
constexpr double kTicksPerBar = 61440.0;
// The largest difference between host and engine step phase left alone.
constexpr double kResyncThreshold = 0.001;
// Positions beyond this many ticks (about 65 billion quarter notes) are not
// followed, so the scaled position and its step number stay exact.
constexpr double kLargestFollowedTicks = 1.0e15;

double timeScaleFactor(int scale)
{
    switch (scale) {
    case 0: return 0.75;
    case 1: return 1.5;
    case 2: return 1.0;
    case 3: return 2.0;
    default: return 1.0;
    }
}

void clearPosition(kqv::Synth808& engine)
{
    engine.stepPhase = 0.0;
    engine.samplesSinceStart = 0.0;
    engine.stepSampleCounter = 0;
    engine.currentStep = 0;
}

void stopEngine(kqv::Synth808& engine)
{
    engine.running = 0;
    engine.stepPhase = 0.0;
    engine.samplesSinceStart = 0.0;
}

// Host sync: tempo, play state and position from the host's play head.
void followHostTransport(PluginProcessor& processor, kqv::Synth808& engine)
{
    processor.previousHostStepPhase = processor.hostStepPhase;

    if (processor.startStopLatch) {
        if (engine.running != 1)
            clearPosition(engine);
        engine.running = 1;
    }

    bool synced = false;
    juce::AudioPlayHead::CurrentPositionInfo position;
    if (!kqv::readHostPosition(processor.getPlayHead(), position)) {
        processor.hostPosition = juce::AudioPlayHead::CurrentPositionInfo{};
    } else {
        processor.hostPosition = position;

        if (processor.syncMode == 1 && std::isfinite(position.bpm)) {
            const double bpm = std::clamp(position.bpm, 1.0, 999.0);
            processor.tempo = bpm;
            engine.setTempo(bpm);
        }

        double ticks = position.ppqPosition * kTicksPerQuarterNote;
        if (!std::isfinite(ticks) || std::abs(ticks) > kLargestFollowedTicks)
            ticks = std::numeric_limits<double>::quiet_NaN(); // never synced, always "moved"

        // A host playing from its very start (position 0) is synced too, so
        // the first step sounds at the first sample the host plays.
        synced = processor.syncMode == 1 && position.isPlaying && ticks >= 0.0;
        if (processor.syncMode == 1 && !synced && !(ticks == processor.lastHostTicks)) {
            if (!processor.startStopLatch)
                stopEngine(engine);
            processor.running = false;
        }

        const int play = (synced || processor.startStopLatch) ? 1 : 0;
        const bool starting = play == 1 && engine.running != 1;
        if (engine.running != play)
            clearPosition(engine);
        engine.running = play;

        if (synced) {
            const kqv::Pattern& pattern = engine.getCurrentPattern();
            const double t = timeScaleFactor(pattern.scale) * ticks;
            double phase = std::fmod(std::fmod(t, kTicksPerBar) / kTicksPerQuarterNote * 4.0, 1.0);
            if (!(phase >= 0.0 && phase < 1.0))
                phase = 0.0;
            processor.hostStepPhase = phase;
            const double length = double(pattern.getLength()); // 1..32
            const int step = int(std::fmod(std::max(0.0, std::floor(t / kTicksPerStep)), length));

            if (processor.previousHostStepPhase > processor.hostStepPhase)
                processor.syncBlockCount = 0;
            const bool apart = std::abs(processor.hostStepPhase - engine.stepPhase) > kResyncThreshold
                || step != engine.currentStep;
            if (apart && processor.hostStepPhase > 0.0) {
                engine.stepPhase = processor.hostStepPhase;
                engine.currentStep = step;
                engine.stepSampleCounter = processor.syncBlockCount;
            } else if (apart && starting) {
                // The host starts exactly where a step begins: the sequencer
                // starts at that step (its phase and counter are 0), which
                // sounds at the first sample of this block.
                engine.currentStep = step;
            }
            processor.lastHostTicks = ticks;
        }
    }

    // The host stopped: so does the sequencer, whoever started it.
    if (!synced && processor.wasHostSynced != 0) {
        stopEngine(engine);
        processor.startStopLatch = false;
        engine.stopKitPlayers();
    }
    processor.wasHostSynced = synced ? 1 : 0;
}

void copyHostParameters(const PluginProcessor& processor, kqv::Synth808& engine)
{
    const auto& parameters = processor.getParameters();
    kqv::Synth808::ParameterChange changes[kqv::kEngineParameterCount];
    for (int i = 0; i < kqv::kEngineParameterCount; ++i)
        changes[i] = {i, i < parameters.size() ? parameters.getUnchecked(i)->getValue() : 0.0f};
    // Stores the values, into the pattern too when pattern parameters are
    // on, and records automation while the PCF row is being written.
    engine.setParameters(changes, kqv::kEngineParameterCount);
}

void limitMainOutput(juce::AudioBuffer<float>& buffer)
{
    const int channels = std::min(buffer.getNumChannels(), 2);
    for (int c = 0; c < channels; ++c) {
        float* samples = buffer.getWritePointer(c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
    }
}

void sendChangedNoteStates(PluginProcessor& processor, const kqv::Synth808& engine, juce::MidiBuffer& midi)
{
    for (int note = 0; note < 128; ++note) {
        const int state = engine.noteStates[note];
        if (state == processor.sentNoteStates[note])
            continue;
        const juce::uint8 bytes[3] = {
            juce::uint8(state > 0 ? 0x90 : 0x80),
            juce::uint8(note),
            juce::uint8(std::min(state & 0xFF, 127)),
        };
        midi.addEvent(bytes, 3, 0);
        processor.sentNoteStates[note] = state;
    }
}

} // namespace

void PluginProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const int sampleCount = buffer.getNumSamples();
    buffer.clear();
    if (engine == nullptr) {
        midi.clear();
        return;
    }
    kqv::Synth808& e = *engine;

    if (midiMode == 0)
        followHostTransport(*this, e);

    // Rate first, so the step length is that of this block's rate.
    const double hostRate = getSampleRate();
    if (hostRate > 0.0)
        e.setSampleRate(float(hostRate));
    double bpm = tempo;
    if (!std::isfinite(bpm))
        bpm = 120.0;
    bpm = std::clamp(bpm, 1.0, 999.0);
    if (bpm != tempo.load())
        tempo = bpm;
    e.setTempo(bpm);

    e.usePatternParameters = usePatternParameters;
    e.useLatchPitch = useLatchPitch;
    e.usePitchMode = usePitchMode;
    if (usePitchMode == 0)
        for (float& offset : e.pitchOffset)
            offset = 0.0f;

    // Each stereo bus's two channels in this block's buffer; disabled buses
    // have no channels there and keep a null pair.
    float* busLeft[kqv::kOutputPairCount] = {};
    float* busRight[kqv::kOutputPairCount] = {};
    const int busCount = std::min(getBusCount(false), kqv::kOutputPairCount);
    for (int bus = 0; bus < busCount; ++bus) {
        const auto* outputBus = getBus(false, bus);
        if (outputBus == nullptr || outputBus->getNumberOfChannels() != 2)
            continue;
        const int first = getChannelIndexInProcessBlockBuffer(false, bus, 0);
        if (first < 0 || first + 1 >= buffer.getNumChannels())
            continue;
        busLeft[bus] = buffer.getWritePointer(first);
        busRight[bus] = buffer.getWritePointer(first + 1);
    }
    const int outputChannels = getTotalNumOutputChannels();

    auto event = midi.cbegin();
    const auto lastEvent = midi.cend();
    while (event != lastEvent && (*event).samplePosition < 0)
        ++event;

    int position = 0;
    int remaining = sampleCount;
    while (remaining > 0) {
        bool endsAtEvent = false;
        int length = remaining;
        if (event != lastEvent) {
            const int at = (*event).samplePosition;
            if (at < position + remaining) {
                endsAtEvent = true;
                length = std::max(0, at - position);
            } else {
                event = lastEvent; // at or beyond the block's end: dropped
            }
        }

        if (length >= 1) {
            kqv::OutputPair pairs[kqv::kOutputPairCount];
            for (int bus = 0; bus < busCount; ++bus)
                if (busLeft[bus] != nullptr)
                    pairs[bus] = {busLeft[bus] + position, busRight[bus] + position};
            if (e.appliedParameterPattern == e.currentPattern)
                copyHostParameters(*this, e);
            e.multiOutEnabled = multioutEnabled;
            e.render(pairs, outputChannels, length);
        }

        if (endsAtEvent) {
            const auto metadata = *event;
            if (metadata.numBytes >= 1) {
                // At most three bytes: the handler reads no more, and the
                // message then lives without a heap block.
                const juce::MidiMessage message(metadata.data, std::min(metadata.numBytes, 3),
                                                double(metadata.samplePosition));
                handleMidiEvent(message);
            }
            ++event;
        }
        position += length;
        remaining -= length;
    }

    if (useOutputLimiter != 0)
        limitMainOutput(buffer);

    if (syncBlockCount < INT_MAX)
        ++syncBlockCount;
    midiActivity = std::max(0, midiActivity - 1);

    midi.clear();
    if (midiOutput != 0)
        sendChangedNoteStates(*this, e, midi);
}
