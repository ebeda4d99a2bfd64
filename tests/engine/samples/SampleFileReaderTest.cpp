/*
 * Checks readSampleFile, which fills a SampleBuffer with one channel of a WAV or AIFF file and
 * returns 1, or returns 0 and leaves the buffer as it was. Each case builds a byte image with the
 * AudioFileBytes helpers, writes it to a temporary file named after the running test, reads it
 * back and compares the samples exactly. Three parameterized tables cover files that read, files
 * that are rejected and damaged headers that must still read only real data. Two loops then cut
 * intact files at every byte and damage their headers at random. In every expectation the last
 * frame comes back as 0, and length and frameCount count that frame.
 */
#include "samples/SampleFileReader.h"

#include "support/AudioFileBytes.h"
#include "support/TraceSilencer.h"
#include "support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace kqv;
using namespace kqvtest;

namespace {

// A 16-bit sample value as the reader scales it.
float s16(int v)
{
    // Dividing by 32767 rather than 32768 puts 32767 at exactly 1.0 and -32768 just below -1.0;
    // the expected vectors use the same arithmetic so exact equality holds.
    return float(double(v) / 32767.0);
}

const float kFullScale = 1.0f;
const float kNegativeFullScale = s16(-32768); // -1.0000305

// Four 16-bit frames; read as channel 0 the fourth one, -32768, comes back as the closing 0.
const std::vector<int32_t> kMono = {1000, -2000, 32767, -32768};
const std::vector<float> kMonoChannel0 = {s16(1000), s16(-2000), kFullScale, 0.0f};
// Channel 1 of a mono file reads one sample further on: frame i takes sample i + 1, giving -2000,
// 32767, -32768, then the closing 0 in place of the fourth frame.
const std::vector<float> kMonoChannel1 = {s16(-2000), kFullScale, kNegativeFullScale, 0.0f};

// Three interleaved frames with left positive and right negative, so a swap of channels shows as a
// sign flip.
const std::vector<int32_t> kStereo = {100, -100, 200, -200, 300, -300};
const std::vector<float> kStereoLeft = {s16(100), s16(200), 0.0f};
const std::vector<float> kStereoRight = {s16(-100), s16(-200), 0.0f};

// The optional declaredSize lets a case give the chunk a size field other than its body's length,
// as the hostile cases below do.
Chunk dataChunk(const Bytes& body, std::optional<uint32_t> declaredSize = std::nullopt)
{
    return Chunk{"data", body, declaredSize, true};
}

// A chunk the reader has to step over; odd sizes such as 3 or 5 also check that the pad byte after
// an odd chunk is skipped.
Chunk otherChunk(const char* id, size_t size, std::optional<uint32_t> declaredSize = std::nullopt)
{
    return Chunk{id, Bytes(size, uint8_t(0xA5)), declaredSize, true};
}

// Overwrites only the first four bytes, the container id, so every size and chunk behind it stays
// valid.
Bytes withContainerId(Bytes file, const char* id)
{
    for (int i = 0; i < 4; ++i)
        file[size_t(i)] = uint8_t(id[i]);
    return file;
}

// Changes one group of fields and keeps the rest a plain PCM header, so a single field can be made
// invalid.
WavFormat formatWith(WavFormat f, uint16_t tag, int channels, int blockAlign)
{
    f.formatTag = tag;
    f.channels = uint16_t(channels);
    f.blockAlign = uint16_t(blockAlign);
    return f;
}

// The final argument false packs the samples as for WAV; the AIFF builders below pass true.
Bytes monoWav(const WavFormat& format, const std::vector<int32_t>& samples = kMono)
{
    return riffFile({wavFormatChunk(format), dataChunk(packSamples(samples, format.bitsPerSample, false))});
}

// The name is unique per test, since ctest may run tests in parallel.
std::string fileName(const std::string& suffix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + suffix;
    // Parameterized suites are named like "Files/ReadsSampleFile", and a '/' would make the name a
    // path into a folder that does not exist.
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// A buffer that already holds a sample, as a player's buffer would.
struct FilledBuffer {
    SampleBuffer buffer;
    const float* data = nullptr;

    // Five samples 0.1 to 0.5, rate 12345 and frame count 5: values no test file produces, so any
    // change a failed read makes shows.
    FilledBuffer()
    {
        float* samples = buffer.allocate(5);
        for (int i = 0; i < 5; ++i)
            samples[i] = 0.1f * float(i + 1);
        buffer.sampleRate = 12345;
        buffer.frameCount = 5;
        data = buffer.data.get();
    }

    // Compares the data pointer as well as the values: a failed read must neither free nor replace
    // the array, and the loaded flag must stay set.
    void expectUntouched() const
    {
        EXPECT_EQ(buffer.data.get(), data);
        EXPECT_EQ(buffer.length, 5);
        EXPECT_EQ(buffer.sampleRate, 12345);
        EXPECT_EQ(buffer.frameCount, 5);
        EXPECT_TRUE(buffer.loaded);
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(buffer.data[size_t(i)], 0.1f * float(i + 1));
    }
};

std::vector<float> contents(const SampleBuffer& b)
{
    // Copies exactly length samples, so the closing zero frame is part of every comparison.
    return std::vector<float>(b.data.get(), b.data.get() + b.length);
}

// --- Files that read ---------------------------------------------------------

struct ReadCase {
    const char* name;
    Bytes file;
    int channel;
    int rate;
    std::vector<float> expected;
};

// Lets gtest name a failing case instead of dumping its whole byte image.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<ReadCase> readCases()
{
    WavFormat extended = pcmFormat(1, 16);
    Chunk extendedFormat = wavFormatChunk(extended);
    // Two zero bytes of cbSize after the 16-byte PCM header; the longer format chunk must read
    // like the plain one.
    extendedFormat.body.insert(extendedFormat.body.end(), {0, 0}); // cbSize

    WavFormat padded24 = pcmFormat(1, 24);
    // Each 3-byte sample is followed by a pad byte (0xEE in the case below), so frames must be
    // stepped by blockAlign, not by three bytes.
    padded24.blockAlign = 4; // 24-bit samples in 4-byte frames

    // Only the top 16 bits of a 24-bit sample are kept: the little-endian bytes 12 34 56 form
    // 0x563412 and scale as s16(0x5634), and the AIFF case stores the same value big-endian. A
    // rate of 44100.5 rounds up to 44101. The 8- and 32-bit files read successfully but every
    // sample is 0. In OddDataChunkIsPaddedToo the samples and the 32000 Hz rate come from the
    // second format and data pair, after a 3-byte data chunk and its pad byte.
    return {
        {"Wav16Mono", wavFile(1, 16, kMono), 0, 44100, kMonoChannel0},
        {"Wav16MonoAsChannel1IsShifted", wavFile(1, 16, kMono), 1, 44100, kMonoChannel1},
        {"Wav16StereoLeft", wavFile(2, 16, kStereo, 48000), 0, 48000, kStereoLeft},
        {"Wav16StereoRight", wavFile(2, 16, kStereo, 22050), 1, 22050, kStereoRight},
        {"Wav24FullScaleBytes",
         riffFile({wavFormatChunk(pcmFormat(1, 24)),
                   dataChunk({0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x12, 0x34, 0x56, 0x00, 0x00, 0x00})}),
         0, 44100, {kFullScale, kNegativeFullScale, s16(0x5634), 0.0f}},
        {"Wav24StereoRight", wavFile(2, 24, {0x010203, 0x7FFFFF, 0x040506, -8388608, 0, 0}), 1, 44100,
         {kFullScale, kNegativeFullScale, 0.0f}},
        {"Wav24FramesFollowBlockAlign",
         riffFile({wavFormatChunk(padded24),
                   dataChunk({0xFF, 0xFF, 0x7F, 0xEE, 0x00, 0x00, 0x80, 0xEE, 0x00, 0x00, 0x10, 0xEE})}),
         0, 44100, {kFullScale, kNegativeFullScale, 0.0f}},
        {"Aiff24FullScaleBytes",
         formFile({aiffCommonChunk(1, 4, 24, extended80(44100)),
                   aiffSoundChunk({0x7F, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00})}),
         0, 44100, {kFullScale, kNegativeFullScale, s16(0x5634), 0.0f}},
        {"Aiff24StereoRight", aiffFile(2, 24, {0x010203, 0x7FFFFF, 0x040506, -8388608, 0, 0}), 1, 44100,
         {kFullScale, kNegativeFullScale, 0.0f}},
        {"Aiff16At44100", aiffFile(1, 16, kMono, 44100), 0, 44100, kMonoChannel0},
        {"Aiff16At48000", aiffFile(1, 16, kMono, 48000), 0, 48000, kMonoChannel0},
        {"Aiff16At22050", aiffFile(1, 16, kMono, 22050), 0, 22050, kMonoChannel0},
        {"Aiff16At11025", aiffFile(1, 16, kMono, 11025), 0, 11025, kMonoChannel0},
        {"AiffRateRoundsByLastBitOut",
         formFile({aiffCommonChunk(1, 4, 16, extended80(44100.5)), aiffSoundChunk(packSamples(kMono, 16, true))}), 0,
         44101, kMonoChannel0},
        {"Aiff16MonoAsChannel1IsShifted", aiffFile(1, 16, kMono), 1, 44100, kMonoChannel1},
        {"Aiff16StereoRight", aiffFile(2, 16, kStereo), 1, 44100, kStereoRight},
        {"AiffSoundOffsetSkipped",
         formFile({aiffCommonChunk(1, 4, 16, extended80(44100)), aiffSoundChunk(packSamples(kMono, 16, true), 6, 6)}),
         0, 44100, kMonoChannel0},
        {"Wav8IsSilentButRead", wavFile(1, 8, {100, -100, 50, 0, 1}), 0, 44100, std::vector<float>(5, 0.0f)},
        {"Wav32IsSilentButRead", wavFile(2, 32, {1 << 30, -(1 << 30), 5, 6}), 1, 44100, std::vector<float>(2, 0.0f)},
        {"Aiff8IsSilentButRead", aiffFile(1, 8, {100, -100, 50}), 0, 44100, std::vector<float>(3, 0.0f)},
        {"OddChunkBeforeWavData",
         riffFile({wavFormatChunk(pcmFormat(1, 16)), otherChunk("LIST", 3), dataChunk(packSamples(kMono, 16, false))}),
         0, 44100, kMonoChannel0},
        {"OddChunkBeforeAiffChunks",
         formFile({otherChunk("NAME", 5), aiffCommonChunk(1, 4, 16, extended80(44100)), otherChunk("ANNO", 1),
                   aiffSoundChunk(packSamples(kMono, 16, true))}),
         0, 44100, kMonoChannel0},
        {"OddDataChunkIsPaddedToo",
         riffFile({wavFormatChunk(pcmFormat(1, 8)), dataChunk({1, 2, 3}), wavFormatChunk(pcmFormat(1, 16, 32000)),
                   dataChunk(packSamples(kMono, 16, false))}),
         0, 32000, kMonoChannel0},
        {"FormatChunkWithExtension", riffFile({extendedFormat, dataChunk(packSamples(kMono, 16, false))}), 0, 44100,
         kMonoChannel0},
        {"ContainerIdNotExamined", withContainerId(wavFile(1, 16, kMono), "JUNK"), 0, 44100, kMonoChannel0},
    };
}

class ReadsSampleFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadsSampleFile, ChannelRateAndSamples)
{
    const ReadCase& c = GetParam();
    TraceSilencer quiet;
    TempFile file(fileName("in"), c.file);
    SampleBuffer buffer;
    // The channel number is passed on unchanged, including 1 for mono files.
    ASSERT_EQ(readSampleFile(buffer, file.path(), c.channel), 1);
    EXPECT_EQ(buffer.sampleRate, c.rate);
    EXPECT_EQ(buffer.length, int(c.expected.size()));
    // frameCount always equals length after a read, the closing zero frame included.
    EXPECT_EQ(buffer.frameCount, buffer.length);
    ASSERT_TRUE(buffer.data);
    EXPECT_EQ(contents(buffer), c.expected);
}

// Each case appears under its own name, as Files/ReadsSampleFile.Wav16Mono and so on.
INSTANTIATE_TEST_SUITE_P(Files, ReadsSampleFile, ::testing::ValuesIn(readCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SampleFileReader, SuccessReplacesAnEarlierSample)
{
    TraceSilencer quiet;
    TempFile file(fileName("in"), wavFile(2, 16, kStereo, 48000));
    FilledBuffer filled;
    // Reading into a buffer that already holds a sample replaces data, length, rate and frame
    // count; spareB is cleared as well.
    ASSERT_EQ(readSampleFile(filled.buffer, file.path(), 0), 1);
    EXPECT_EQ(filled.buffer.length, 3);
    EXPECT_EQ(filled.buffer.frameCount, 3);
    EXPECT_EQ(filled.buffer.sampleRate, 48000);
    EXPECT_EQ(filled.buffer.spareB, 0);
    EXPECT_EQ(contents(filled.buffer), kStereoLeft);
}

TEST(SampleFileReader, PathsWithBackslashesOpen)
{
    TraceSilencer quiet;
    TempFile file(fileName("in"), wavFile(1, 16, kMono));
    std::string foreign = file.path();
    // Every '/' becomes '\', and the path must still open and give the same samples.
    for (char& c : foreign)
        if (c == '/')
            c = '\\';
    SampleBuffer buffer;
    EXPECT_EQ(readSampleFile(buffer, foreign.c_str(), 0), 1);
    EXPECT_EQ(contents(buffer), kMonoChannel0);
}

TEST(SampleFileReader, LogLinesOfWavAndAiff)
{
    TempFile wav(fileName("wav"), wavFile(1, 16, {5, 6}));
    TempFile aiff(fileName("aiff"), aiffFile(1, 16, {5, 6}));
    SampleBuffer buffer;
    {
        // The log text is fixed: pos 36 is 12 for the RIFF header plus 8 for the fmt chunk header
        // and 16 for its body, and 88200 is 44100 Hz times 2 bytes per frame.
        TraceCapture log;
        ASSERT_EQ(readSampleFile(buffer, wav.path(), 0), 1);
        EXPECT_EQ(log.text, std::string("Reading input file: ") + wav.path()
                                + "\nChunk: RIFF\nRIFF_type: WAVE\npos: 12\nChunk: fmt \n"
                                  "wFormatTag      : 1\nwChannels       : 1\ndwSamplesPerSec : 44100\n"
                                  "dwAvgBytesPerSec: 88200\nwBlockAlign     : 2\nwBitsPerSample  : 16\n"
                                  "pos: 36\nChunk: data\nsampleFrames: 2\n");
    }
    {
        // head.size 50 is 4 for the form type, 8 + 18 for COMM and 8 + 12 for SSND, whose body
        // holds 8 bytes of offset and block size and two 2-byte samples; pos 38 is 12 + 8 + 18.
        TraceCapture log;
        ASSERT_EQ(readSampleFile(buffer, aiff.path(), 0), 1);
        EXPECT_EQ(log.text, std::string("Reading input file: ") + aiff.path()
                                + "\nChunk: FORM\nRIFF_type: AIFF\nhead.size: 50\npos: 12\nChunk: COMM\n"
                                  "numChannels: 1\nnumSampleFrames: 2\nsampleSize: 16\nsampleRate: 44100\n"
                                  "pos: 38\nChunk: SSND\n");
    }
}

// --- Files that fail ---------------------------------------------------------

struct FailCase {
    const char* name;
    Bytes file;
};

void PrintTo(const FailCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<FailCase> failCases()
{
    const WavFormat mono16 = pcmFormat(1, 16);
    const WavFormat stereo16 = pcmFormat(2, 16);
    WavFormat noBits = mono16;
    noBits.bitsPerSample = 0;
    Chunk shortFormat = wavFormatChunk(mono16);
    // 14 bytes, two short of a PCM format header; the common chunk below is cut to 16, two short
    // of 18.
    shortFormat.body.resize(14);
    Chunk shortCommon = aiffCommonChunk(1, 4, 16, extended80(44100));
    shortCommon.body.resize(16);
    const Bytes monoData = packSamples(kMono, 16, false);
    const Bytes monoAiffData = packSamples(kMono, 16, true);

    // The float tag 3, the extensible tag 0xFFFE and an AIFC form are refused, as is sample data
    // that comes before its format. A RIFF size of 4 covers only the form type, so no chunk lies
    // inside it. Skipping a chunk that claims 0xFFFFFFFE bytes lands past the end, so the data
    // chunk behind it is never found.
    return {
        {"FloatFormatTag", monoWav(formatWith(pcmFormat(1, 32), 3, 1, 4), {0, 0, 0, 0})},
        {"ExtensibleFormatTag", monoWav(formatWith(pcmFormat(1, 24), 0xFFFE, 1, 3))},
        {"WrongFormType", riffFile({wavFormatChunk(mono16), dataChunk(monoData)}, "AVI ")},
        {"CompressedAiffFormType", formFile({aiffCommonChunk(1, 4, 16, extended80(44100)),
                                             aiffSoundChunk(monoAiffData)}, "AIFC")},
        {"NoDataChunk", riffFile({wavFormatChunk(mono16), otherChunk("LIST", 8)})},
        {"DataBeforeFormat", riffFile({dataChunk(monoData), wavFormatChunk(mono16)})},
        {"BlockAlignZero", monoWav(formatWith(mono16, 1, 1, 0))},
        {"ChannelsZero", monoWav(formatWith(mono16, 1, 0, 2))},
        {"BlockAlignBelowFrame", riffFile({wavFormatChunk(formatWith(stereo16, 1, 2, 2)), dataChunk(monoData)})},
        {"BitsZero", monoWav(noBits)},
        {"FormatShorterThan16", riffFile({shortFormat, dataChunk(monoData)})},
        {"EmptyDataChunk", riffFile({wavFormatChunk(mono16), dataChunk({})})},
        {"DataSmallerThanOneFrame", riffFile({wavFormatChunk(stereo16), dataChunk({1, 2, 3})})},
        {"SoundBeforeCommon", formFile({aiffSoundChunk(monoAiffData), aiffCommonChunk(1, 4, 16, extended80(44100))})},
        {"CommonWithoutChannels", formFile({aiffCommonChunk(0, 4, 16, extended80(44100)),
                                            aiffSoundChunk(monoAiffData)})},
        {"CommonShorterThan18", formFile({shortCommon, aiffSoundChunk(monoAiffData)})},
        {"HugeSoundOffset", formFile({aiffCommonChunk(1, 4, 16, extended80(44100)),
                                      aiffSoundChunk(monoAiffData, 0xFFFFFFF0u)})},
        {"SoundWithoutOffsetFields", formFile({aiffCommonChunk(1, 4, 16, extended80(44100)),
                                               Chunk{"SSND", {0, 0, 0}, std::nullopt, true}})},
        {"CommonCountsNoFrames", formFile({aiffCommonChunk(1, 0, 16, extended80(44100)),
                                           aiffSoundChunk(monoAiffData)})},
        {"RiffSizeEndsBeforeFirstChunk", riffFile({wavFormatChunk(mono16), dataChunk(monoData)}, "WAVE", 4)},
        {"HugeChunkBeforeData", riffFile({wavFormatChunk(mono16), otherChunk("JUNK", 2, 0xFFFFFFFEu),
                                          dataChunk(monoData)})},
        {"HugeFormatChunk", riffFile({Chunk{"fmt ", wavFormatChunk(mono16).body, 0xFFFFFFFFu, true},
                                      dataChunk(monoData)})},
        {"EmptyFile", {}},
        {"HeaderOnly", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"ShortHeader", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}},
    };
}

class RejectsSampleFile : public ::testing::TestWithParam<FailCase> {};

TEST_P(RejectsSampleFile, LeavesTheBufferAsItWas)
{
    TraceSilencer quiet;
    TempFile file(fileName("in"), GetParam().file);
    // Each bad file is tried as channel 0 and 1, each time with a freshly filled buffer.
    for (int channel : {0, 1}) {
        FilledBuffer filled;
        EXPECT_EQ(readSampleFile(filled.buffer, file.path(), channel), 0);
        filled.expectUntouched();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RejectsSampleFile, ::testing::ValuesIn(failCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file, a folder, a FIFO (never opened: the read would wait for a
// writer for good), a device, no path.
TEST(SampleFileReader, PathsThatCannotBeReadLeaveTheBuffer)
{
    TraceSilencer quiet;
    // Built without bytes, so nothing is written and the path does not exist; its parent serves as
    // the folder case.
    TempFile missing(fileName("never_written.wav"));
    const std::string folder = std::filesystem::path(missing.path()).parent_path().string();
    const std::string fifoPath = folder + "/" + fileName("pipe.wav");
    // Removes a pipe left behind by an earlier run so WatchedFifo can create it afresh.
    std::filesystem::remove(fifoPath);
    const kqvtest::WatchedFifo fifo(fifoPath);
    ASSERT_TRUE(fifo.ok());
    for (const char* path :
         {missing.path(), folder.c_str(), fifoPath.c_str(), "/dev/zero", "", static_cast<const char*>(nullptr)}) {
        FilledBuffer filled;
        EXPECT_EQ(readSampleFile(filled.buffer, path, 0), 0);
        filled.expectUntouched();
    }
    EXPECT_FALSE(fifo.openedByAReader());
    std::filesystem::remove(fifoPath);
}

// --- Hostile headers and truncated files -------------------------------------

// Every successful read of a damaged copy must match the intact file's samples
// for the frames it has, end with the zero frame, and hold nothing else.
void expectOnlyValidData(const SampleBuffer& buffer, const std::vector<float>& intact, const std::string& label)
{
    // At least the zero frame, and never more frames than the intact file gave.
    ASSERT_GE(buffer.length, 1) << label;
    ASSERT_LE(buffer.length, int(intact.size())) << label;
    EXPECT_EQ(buffer.frameCount, buffer.length) << label;
    // Stops before the last frame, which is checked on its own: a cut file's last frame is
    // replaced by 0 like any other.
    for (int i = 0; i + 1 < buffer.length; ++i)
        ASSERT_EQ(buffer.data[size_t(i)], intact[size_t(i)]) << label << " sample " << i;
    EXPECT_EQ(buffer.data[size_t(buffer.length - 1)], 0.0f) << label;
}

struct HostileCase {
    const char* name;
    Bytes file;
    int channel;
    int length;          // frames read
    int rate;
    std::vector<float> expected; // empty: every sample must be 0
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<HostileCase> hostileCases()
{
    const Bytes monoData = packSamples(kMono, 16, false);
    const Bytes monoAiffData = packSamples(kMono, 16, true);
    const WavFormat mono16 = pcmFormat(1, 16);

    // 20000 empty chunks between the format and the data; the chunk walk has to reach the data
    // through all of them.
    std::vector<Chunk> manyEmpty(20000, Chunk{"JUNK", {}, std::nullopt, true});
    manyEmpty.insert(manyEmpty.begin(), wavFormatChunk(mono16));
    manyEmpty.push_back(dataChunk(monoData));

    Chunk sizedSound = aiffSoundChunk(monoAiffData);
    // SSND claims 0xFFFFFFFF bytes although the file ends after four samples.
    sizedSound.declaredSize = 0xFFFFFFFFu;

    // With channel -1, frame i reads sample 2i - 1 of the stereo data: frame 0 falls before the
    // data and reads 0, frame 1 reads sample 1, -100, and frame 2 is the closing 0. A channel
    // beyond the file reads 3 frames of silence. Exponent 0x4000 with mantissa 0xFFFFFFFF shifts
    // right 30 times to 3, and the last bit shifted out is 1, so the rate rounds up to 4; an
    // exponent far above 30 gives INT_MAX.
    return {
        {"RiffSizeBeyondFile", riffFile({wavFormatChunk(mono16), dataChunk(monoData)}, "WAVE", 0xFFFFFFFFu), 0, 4,
         44100, kMonoChannel0},
        {"DataSizeBeyondFile", riffFile({wavFormatChunk(mono16), dataChunk(monoData, 0xFFFFFFFFu)}), 0, 4, 44100,
         kMonoChannel0},
        {"DataSizeBeyondFileByOne", riffFile({wavFormatChunk(mono16), dataChunk(monoData, 9)}), 1, 4, 44100,
         kMonoChannel1},
        {"FormSizeBeyondFile", formFile({aiffCommonChunk(1, 4, 16, extended80(44100)), aiffSoundChunk(monoAiffData)},
                                        "AIFF", 0x7FFFFFFFu),
         0, 4, 44100, kMonoChannel0},
        {"SoundSizeBeyondFile", formFile({aiffCommonChunk(1, 4, 16, extended80(44100)), sizedSound}), 0, 4, 44100,
         kMonoChannel0},
        {"CommonCountsMoreThanSoundHolds",
         formFile({aiffCommonChunk(1, 1000000, 16, extended80(44100)), aiffSoundChunk(monoAiffData)}), 1, 4, 44100,
         kMonoChannel1},
        {"CommonCountsFewerThanSoundHolds",
         formFile({aiffCommonChunk(1, 2, 16, extended80(44100)), aiffSoundChunk(monoAiffData)}), 0, 2, 44100,
         {s16(1000), 0.0f}},
        {"SoundOffsetLeavesTwoFrames",
         formFile({aiffCommonChunk(1, 4, 16, extended80(44100)), aiffSoundChunk(monoAiffData, 4)}), 0, 2, 44100,
         {s16(32767), 0.0f}},
        {"ExponentFarAbove30",
         formFile({aiffCommonChunk(1, 4, 16, extended80Raw(0x40FF, 0xFFFFFFFFu)), aiffSoundChunk(monoAiffData)}), 0, 4,
         INT_MAX, kMonoChannel0},
        {"Exponent31NeedsNoShift",
         formFile({aiffCommonChunk(1, 4, 16, extended80Raw(0x401F, 1000u)), aiffSoundChunk(monoAiffData)}), 0, 4, 1000,
         kMonoChannel0},
        {"ExponentZeroShifts30Times",
         formFile({aiffCommonChunk(1, 4, 16, extended80Raw(0x4000, 0xFFFFFFFFu)), aiffSoundChunk(monoAiffData)}), 0, 4,
         4, kMonoChannel0},
        {"ManyEmptyChunks", riffFile(manyEmpty), 0, 4, 44100, kMonoChannel0},
        {"ChannelBeyondStereoFile", wavFile(2, 16, kStereo), 7, 3, 44100, {}},
        {"NegativeChannel", wavFile(2, 16, kStereo), -1, 3, 44100, {0.0f, s16(-100), 0.0f}},
        {"ChannelBeyondAiff", aiffFile(1, 24, {1 << 20, 2 << 20, 3 << 20}), INT_MAX, 3, 44100, {}},
    };
}

class SurvivesHostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SurvivesHostileFile, ReadsOnlyWhatTheFileHolds)
{
    const HostileCase& c = GetParam();
    TraceSilencer quiet;
    TempFile file(fileName("in"), c.file);
    SampleBuffer buffer;
    ASSERT_EQ(readSampleFile(buffer, file.path(), c.channel), 1);
    EXPECT_EQ(buffer.length, c.length);
    EXPECT_EQ(buffer.frameCount, c.length);
    EXPECT_EQ(buffer.sampleRate, c.rate);
    // An empty expected list stands for length zeros, the silence of a channel the file does not
    // have.
    const std::vector<float> expected = c.expected.empty() ? std::vector<float>(size_t(c.length), 0.0f) : c.expected;
    EXPECT_EQ(contents(buffer), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, SurvivesHostileFile, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct IntactFile {
    const char* name;
    Bytes file;
};

std::vector<IntactFile> intactFiles()
{
    const std::vector<int32_t> stereo24 = {0x7FFFFF, -8388608, 0x123456, -0x123456, 0x010000, 0x020000,
                                           0x030000, 0x040000, 0x050000};
    return {
        {"Wav16Stereo", riffFile({wavFormatChunk(pcmFormat(2, 16)), otherChunk("LIST", 5),
                                  dataChunk(packSamples({1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6}, 16, false)),
                                  otherChunk("id3 ", 3)})},
        {"Wav24Mono", wavFile(1, 24, stereo24)},
        {"Aiff24Stereo", formFile({otherChunk("NAME", 3), aiffCommonChunk(2, 4, 24, extended80(48000)),
                                   aiffSoundChunk(packSamples({1 << 8, -(1 << 8), 2 << 8, -(2 << 8), 3 << 8,
                                                               -(3 << 8), 4 << 8, -(4 << 8)},
                                                              24, true),
                                                  2, 2),
                                   otherChunk("ANNO", 1)})},
        {"Aiff16Mono", aiffFile(1, 16, kMono)},
    };
}

TEST(SampleFileReader, TruncatedAtEveryByteReadsOnlyValidData)
{
    TraceSilencer quiet;
    // One temporary file, rewritten for every cut.
    TempFile file(fileName("cut"));
    for (const IntactFile& intact : intactFiles()) {
        for (int channel : {0, 1}) {
            // Rewritten for each channel because the inner loop leaves the file cut.
            file.write(intact.file);
            SampleBuffer whole;
            // The intact read for this channel is the reference that every cut copy is checked
            // against.
            ASSERT_EQ(readSampleFile(whole, file.path(), channel), 1) << intact.name;
            const std::vector<float> expected = contents(whole);
            // Every prefix from 0 bytes up to one byte short of the whole file.
            for (size_t cut = 0; cut < intact.file.size(); ++cut) {
                file.write(Bytes(intact.file.begin(), intact.file.begin() + std::ptrdiff_t(cut)));
                SampleBuffer buffer;
                if (readSampleFile(buffer, file.path(), channel) == 1)
                    expectOnlyValidData(buffer, expected,
                                        std::string(intact.name) + " cut at " + std::to_string(cut));
                else
                    EXPECT_EQ(buffer.length, 0);
            }
        }
    }
}

TEST(SampleFileReader, RandomlyDamagedHeadersNeverOverread)
{
    TraceSilencer quiet;
    TempFile file(fileName("damaged"));
    // A fixed seed makes every run damage the same bytes.
    std::mt19937 random(1234);
    for (const IntactFile& intact : intactFiles()) {
        for (int round = 0; round < 600; ++round) {
            Bytes damaged = intact.file;
            // Between one and four bytes change per round.
            const int changes = 1 + int(random() % 4);
            for (int k = 0; k < changes; ++k) {
                // Mostly within the headers, where sizes and counts live.
                const size_t at = random() % std::min<size_t>(damaged.size(), 64);
                // A third of the changes write 0xFF, pushing sizes, counts and exponents towards
                // their largest values.
                damaged[at] = uint8_t(random() % 3 == 0 ? 0xFF : random());
            }
            file.write(damaged);
            SampleBuffer buffer;
            if (readSampleFile(buffer, file.path(), int(random() % 2)) == 1) {
                ASSERT_GE(buffer.length, 1);
                // The frame count may not exceed the damaged file's length in bytes.
                ASSERT_LE(size_t(buffer.length), damaged.size());
                // No value may be larger in magnitude than -32768 scaled, the largest the reader
                // produces from real samples.
                for (int i = 0; i < buffer.length; ++i)
                    ASSERT_LE(std::fabs(buffer.data[size_t(i)]), -kNegativeFullScale);
            }
        }
    }
}

} // namespace
