// The audio callback allocates and frees nothing: this program counts every
// heap call (every form of operator new and delete, aligned ones included,
// and with the GNU C library also malloc, calloc, realloc, free,
// posix_memalign, aligned_alloc, memalign, valloc and pvalloc) made while
// processBlock runs, over many blocks with notes, controllers, pattern
// changes, host sync on and off, multi-out, automation recording and MIDI
// output, while every part plays each of its models in turn (808, 909, 606,
// its kit player with a sample of its own, and the 505, 707 and 727 sets),
// with the improved models on and off.

#include "processor/parameters/HostParameterAccess.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <new>

namespace {

// These are atomics because any thread may call the replaced functions. Relaxed ordering is enough
// because only the count matters, and the test thread both switches counting and reads the total.
std::atomic<bool> counting{false};
std::atomic<long> heapCalls{0};

// Counts one heap call, but only while counting is on, so allocations outside processBlock are
// ignored.
void count()
{
    if (counting.load(std::memory_order_relaxed))
        heapCalls.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

#if defined(__GLIBC__)
extern "C" {
// These are glibc's own allocator entry points. The replacements below forward to them, so the
// replaced malloc does not call itself.
void* __libc_malloc(size_t) noexcept;
void* __libc_calloc(size_t, size_t) noexcept;
void* __libc_realloc(void*, size_t) noexcept;
void __libc_free(void*) noexcept;
void* __libc_memalign(size_t, size_t) noexcept;
void* __libc_valloc(size_t) noexcept;
void* __libc_pvalloc(size_t) noexcept;

// Defining malloc here replaces the C library's one for the whole program. Each call is counted
// and then passed on.
void* malloc(size_t n) noexcept
{
    count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) noexcept
{
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) noexcept
{
    count();
    return __libc_realloc(p, n);
}
void free(void* p) noexcept
{
    // Freeing a null pointer does nothing, so it is not counted. operator delete below follows the
    // same rule.
    if (p != nullptr)
        count();
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n) noexcept
{
    count();
    return __libc_memalign(alignment, n);
}
// aligned_alloc is served by the same memalign entry point.
void* aligned_alloc(size_t alignment, size_t n) noexcept
{
    count();
    return __libc_memalign(alignment, n);
}
void* valloc(size_t n) noexcept
{
    count();
    return __libc_valloc(n);
}
void* pvalloc(size_t n) noexcept
{
    count();
    return __libc_pvalloc(n);
}
int posix_memalign(void** out, size_t alignment, size_t n) noexcept
{
    count();
    // This is the POSIX rule: the alignment must be a power of two and at least sizeof(void*). For
    // example, 24 fails because 24 & 23 is 16. On failure or ENOMEM, *out is left untouched.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign(alignment, n);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

void* operator new(std::size_t n)
{
    count();
    // A zero-size request still gets one byte, so a distinct non-null pointer comes back, and
    // failure throws. Under glibc, std::malloc is the counted malloc above, so one new counts
    // twice. Only zero matters here, so the double count does no harm.
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    // The array forms forward to the scalar form, so each request is counted once there.
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    count();
    // The nothrow form returns whatever malloc returns, null included, instead of throwing.
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept
{
    return operator new(n, tag);
}
void operator delete(void* p) noexcept
{
    if (p != nullptr)
        count();
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    // The size that sized delete receives is not needed, since free takes only the pointer.
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete(p);
}

// The aligned forms (over-aligned types).
void* operator new(std::size_t n, std::align_val_t alignment)
{
    count();
    void* p = nullptr;
    // posix_memalign needs an alignment of at least sizeof(void*). A request for align_val_t(4) on
    // a 64-bit build is therefore raised to 8.
    const size_t a = std::max(size_t(alignment), sizeof(void*));
    if (::posix_memalign(&p, a, n == 0 ? 1 : n) == 0)
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t alignment)
{
    return operator new(n, alignment);
}
void* operator new(std::size_t n, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    // Turns the throwing form's bad_alloc into a null result.
    try {
        return operator new(n, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new(n, alignment, tag);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    // The aligned deletes end in free, which POSIX allows for memory from posix_memalign.
    operator delete(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    operator delete(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    operator delete(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    operator delete(p);
}

namespace {

struct HostScenario {
    kqvtest::TestPlayHead head;
    double ppq = 0.0;

    // Every few hundred blocks the host does something else: plays at
    // another tempo, stops, only counts samples, or has no play head.
    void advance(int block, int samples)
    {
        // Every 150 blocks the host moves on through 5 behaviours. Phase 0 plays at 128 BPM, 1 is
        // stopped, 2 plays at 97.5, 3 gives only a sample count and 4 has no play head. For
        // example, block 320 falls in phase 2.
        const int phase = (block / 150) % 5;
        if (phase == 0 || phase == 2) {
            head.set(phase == 0 ? 128.0 : 97.5, ppq, true);
            // The beat position advances only while playing, by seconds × BPM / 60. For 512
            // samples at 128 BPM that is 512 / 44100 × 128 / 60, about 0.0248 beats.
            ppq += samples / 44100.0 * (phase == 0 ? 128.0 : 97.5) / 60.0;
        } else if (phase == 1) {
            head.set(128.0, ppq, false);
        } else if (phase == 3) {
            // The sample position is block × 512, whatever the block's real size.
            head.samplesOnly(block * 512);
        } else {
            head.clear();
        }
    }
};

void addEventsOfBlock(juce::MidiBuffer& midi, int block, int samples)
{
    // std::max(1, samples) keeps the modulo defined for a zero-length block. For example, block
    // 100 has size sizes[4], which is 0, so the event goes at 700 % 1, that is 0.
    const int at = (block * 7) % std::max(1, samples);
    // There is a nine-block cycle of event kinds. Case 2 releases the note that case 1 started in
    // the block before, and cases 8 and the default add nothing.
    switch (block % 9) {
    case 0: midi.addEvent(juce::MidiMessage::noteOn(1, 36, juce::uint8(120)), at); break;
    case 1: midi.addEvent(juce::MidiMessage::noteOn(1, 60 + block % 5, juce::uint8(90)), at); break;
    case 2: midi.addEvent(juce::MidiMessage::noteOff(1, 60 + (block - 1) % 5), at); break;
    case 3: midi.addEvent(juce::MidiMessage::controllerEvent(1, 20, block % 128), at); break;
    case 4:
        midi.addEvent(juce::MidiMessage::noteOn(3, 45, juce::uint8(100)), at);
        midi.addEvent(juce::MidiMessage::noteOn(1, 38, juce::uint8(40)), at);
        midi.addEvent(juce::MidiMessage::pitchWheel(1, block * 11 % 16384), at);
        break;
    case 5: midi.addEvent(juce::MidiMessage::controllerEvent(1, 123, 0), at); break;
    case 6: {
        // A system exclusive message, added with its byte count.
        const juce::uint8 sysex[] = {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7};
        midi.addEvent(sysex, int(sizeof sysex), at);
        break;
    }
    case 7: midi.addEvent(juce::MidiMessage::noteOn(1, 40, juce::uint8(100)), samples + 3); break; // beyond the end
    default: break;
    }
}

// Every model a part can play: 808, 909, 606, its kit player, and the 505,
// 707 and 727 sets, as its select parameter x 16.
constexpr int kModels[] = {0, 1, 2, 3, 5, 7, 8};
// Each model plays for 120 blocks, which is 15 full turns of the 8 block sizes.
constexpr int kBlocksPerModel = 120;

TEST(RealTime, ProcessBlockAllocatesAndFreesNothing)
{
    testing_support::ScopedDataFolder data;
    auto processor = kqvtest::makeProcessor(44100.0, 512);
    kqv::Synth808& engine = *processor->engine;
    // Every bus is enabled so multi-out writes to all of them.
    ASSERT_TRUE(processor->enableAllBuses());
    processor->prepareToPlay(44100.0, 512);
    // The kit players of the patterns played get samples of their own.
    const juce::File sample = data.folder.getChildFile("hit.wav");
    kqvtest::writeMono(sample, 4000);
    // Samples for patterns 0 to 7 are loaded before any block runs, outside the counted calls.
    for (int p = 0; p < 8; ++p)
        for (int part = 0; part < kqv::kPartCount; ++part)
            ASSERT_TRUE(processor->loadSample(part, p, sample.getFullPathName().toRawUTF8()));

    for (int p = 0; p < 8; ++p) {
        kqvtest::setPatternSteps(engine, p, 16, kqv::BD, {0, 4, 8, 12});
        for (int s = 0; s < 16; ++s) {
            // Steps get the bass drum on beats, then row 1 + s % 11 at level 1 or 2. The PCF row
            // is set on every third step and the accent on steps 2, 6, 10 and 14, with shuffle and
            // a scale per pattern.
            engine.patterns[p].steps[s].rows[1 + s % 11] = uint8_t(1 + s % 2);
            engine.patterns[p].steps[s].rows[kqv::PCFRow] = uint8_t(s % 3 == 0);
            engine.patterns[p].steps[s].rows[kqv::AC] = uint8_t(s % 4 == 2);
        }
        engine.patterns[p].shuffleOn = 1;
        engine.patterns[p].shuffle = 50;
        engine.patterns[p].scale = int8_t(p % 4);
    }
    for (int i = 0; i < 300; ++i)
        engine.automation.record(i % 166, i % 8, i % 16, float(i % 10) / 10.0f);
    processor->midiOutput = 1;
    processor->multioutEnabled = 1;
    processor->setMidiControllerMapping(20, 8);
    kqv::setHostParameter(*processor, 29, 1.0f); // the filter effect on

    const int channels = processor->getTotalNumOutputChannels();
    // The storage is made once, outside counting. Each block's buffer only points into it, with
    // that block's length.
    juce::AudioBuffer<float> storage(channels, 512);
    juce::MidiBuffer midi;
    midi.ensureSize(4096); // as the hosts' wrappers do
    HostScenario host;
    processor->setPlayHead(&host.head);

    // The sizes include a single sample, odd lengths and an empty block.
    const int sizes[] = {512, 1, 64, 333, 0, 512, 17, 256};
    constexpr int kModelCount = int(std::size(kModels));
    long calls = 0;
    int soundingBlocks[kModelCount] = {};
    // That makes 2 × 7 × 120, or 1680 blocks: the first 840 with the improved models on, the rest
    // with them off.
    for (int block = 0; block < 2 * kModelCount * kBlocksPerModel; ++block) {
        const int n = sizes[block % 8];
        // Each model in turn on every part, the second time round with the
        // improved models off.
        const int model = (block / kBlocksPerModel) % kModelCount;
        if (block % kBlocksPerModel == 0) {
            for (int part = 0; part < kqv::kPartCount; ++part)
                kqv::setHostParameter(*processor, kqv::kBDselect + part, float(kModels[model]) / 16.0f);
            const int improved = block < kModelCount * kBlocksPerModel ? 1 : 0;
            engine.improved606 = engine.improved808 = engine.improved909 = improved;
        }
        // These settings switch on different periods, so many combinations of them meet a
        // processBlock call.
        processor->syncMode = (block / 400) % 2 == 0 ? 1 : 0;
        processor->midiMode = (block / 700) % 3 == 2 ? 1 : 0;
        processor->usePitchMode = (block / 500) % 2;
        processor->midiLearn = block % 97 == 0 ? 1 : 0;
        processor->startStopLatch = (block / 250) % 2 == 1;
        engine.editPart = (block / 300) % 2 == 0 ? kqv::PCFRow : 0;
        engine.lastTouchedParameter = block % 166;
        if (block % 50 == 0)
            kqv::setHostParameter(*processor, 7 + block % 20, float(block % 7) / 7.0f);
        host.advance(block, n);
        midi.clear();
        addEventsOfBlock(midi, block, n);
        juce::AudioBuffer<float> buffer(storage.getArrayOfWritePointers(), channels, n);

        // The count is reset and switched on only around processBlock, so only the callback's own
        // heap calls count.
        heapCalls = 0;
        counting = true;
        processor->processBlock(buffer, midi);
        counting = false;
        calls += heapCalls;
        ASSERT_EQ(heapCalls.load(), 0) << "block " << block << ", model " << kModels[model];
        // A block counts as sounding when channel 0 peaks above 1e-4.
        if (n > 0 && buffer.getMagnitude(0, n) > 1.0e-4f)
            ++soundingBlocks[model];
    }
    processor->setPlayHead(nullptr);
    EXPECT_EQ(calls, 0);
    // Each model must sound in more than 10 blocks, so a model that produced nothing could not
    // pass by allocating nothing.
    for (int m = 0; m < kModelCount; ++m)
        EXPECT_GT(soundingBlocks[m], 10) << "model " << kModels[m] << " sounded";
    // A searched count above the 300 records shows the automation was consulted while playing.
    EXPECT_GT(engine.automation.searchedCount(), 300) << "recording took place";
}

} // namespace
