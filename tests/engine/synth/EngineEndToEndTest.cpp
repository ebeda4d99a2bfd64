// The engine as the processor drives it: a data folder made by the generator,
// the factory samples and a kit sample loaded, a pattern written through the
// edit commands, played by the sequencer; each part heard in its own output.

#include "synth/EngineFixture.h"

#include "support/TempFolder.h"
#include "support/VoiceTestKit.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace kqv;

namespace {

// Where each part is written, and by which model it plays.
struct PartPlan {
    int row;
    int step;
    float select; // model x 1/16
};

constexpr float k808 = 0.0f, k909 = 0.0625f, k606 = 0.125f, kKit = 0.1875f;

const PartPlan kPlan[kPartCount] = {
    {BD, 0, k909}, {SD, 2, k909}, {LT, 4, k909},  {MT, 5, k909},  {HT, 6, k909}, {RS, 7, kKit},
    {CP, 8, k909}, {CB, 9, k909}, {CY, 10, k909}, {OH, 12, k909}, {CH, 14, k606},
};

constexpr int kWindow = 3000; // samples heard after a part's step starts

class EngineEndToEnd : public kqvtest::EngineFixture {
protected:
    static void SetUpTestSuite() { data = new kqvtest::GeneratedDataFolder(); }
    static void TearDownTestSuite()
    {
        delete data;
        data = nullptr;
    }

    // Models and options as the plan says, a kit sample for the kit part,
    // and the pattern written by commands as a user would: select the part,
    // press its step button.
    void prepare(const std::string& sampleFolder, bool loadFactory)
    {
        engine->setDataFolder(sampleFolder.c_str());
        if (loadFactory) {
            EXPECT_TRUE(engine->loadFactorySamples());
        }
        char kit[kPartCount][kKitPathLength] = {};
        std::strcpy(kit[RS - 1], "909/909-RS.wav");
        EXPECT_TRUE(engine->loadKitSamples(kit));

        // The improved models add sample layers that the processor fills
        // from built-in data; here the voices play alone.
        engine->improved606 = engine->improved808 = engine->improved909 = 0;
        engine->multiOutEnabled = 1;
        for (const PartPlan& p : kPlan)
            setParameterEverywhere(kBDselect + p.row - 1, p.select);
        setParameterEverywhere(kRSSwitch, 1.0f);
        setParameterEverywhere(kCPSwitch, 1.0f);
        for (int sw : {kLTSwitch, kMTSwitch, kHTSwitch})
            setParameterEverywhere(sw, 1.0f);

        engine->handleCommand(30, 16);
        for (const PartPlan& p : kPlan) {
            engine->handleCommand(16 + p.row, -1);
            engine->handleCommand(p.step, -1);
        }
        engine->running = 1;
    }

    static int stepStart(int step) { return int(std::ceil(step * 5512.5)); }

    static double heard(const kqvtest::RenderedPairs& out, int part, int step)
    {
        return kqvtest::rms(out.left(part + 1), stepStart(step), kWindow);
    }

    static double before(const kqvtest::RenderedPairs& out, int part, int step)
    {
        return step == 0 ? 0.0 : kqvtest::peak(out.left(part + 1), 0, stepStart(step));
    }

    static kqvtest::GeneratedDataFolder* data;
};

kqvtest::GeneratedDataFolder* EngineEndToEnd::data = nullptr;

TEST_F(EngineEndToEnd, APatternWrittenByCommandsPlaysEveryPartInItsOutput)
{
    ASSERT_TRUE(data->ok());
    prepare(data->samplesFolder(), true);
    // The commands wrote code 1 of each part into its step and nothing else.
    const Pattern& pattern = engine->patterns[0];
    for (const PartPlan& p : kPlan)
        for (int s = 0; s < 32; ++s)
            ASSERT_EQ(pattern.steps[s].rows[p.row], s == p.step ? 1 : 0) << p.row << " " << s;

    const kqvtest::RenderedPairs out = render(stepStart(16) + 2);
    for (int k = 0; k < kPartCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(kqvtest::allFinite(out.left(k + 1)));
        EXPECT_LT(before(out, k, kPlan[k].step), 1e-4);
        EXPECT_GT(heard(out, k, kPlan[k].step), 1e-3);
    }
    EXPECT_TRUE(kqvtest::allFinite(out.left(0)) && kqvtest::allFinite(out.right(0)));
    EXPECT_GT(kqvtest::rms(out.left(0)), 0.01);
    EXPECT_EQ(engine->currentStep, 0); // the pattern wrapped after 16 steps
}

TEST_F(EngineEndToEnd, WithoutTheDataFolderSampleBasedPartsAreSilentAndTheRestPlays)
{
    prepare("/no/such/folder/Samples/", true);
    const kqvtest::RenderedPairs out = render(stepStart(16));
    // Parts that play only sample files: the 909 bass drum and toms, the
    // crash, ride and open hat players, and the kit part.
    for (int part : {0, 2, 3, 4, 5, 7, 8, 9})
        EXPECT_LT(kqvtest::peak(out.left(part + 1)), 1e-4) << part;
    // Synthesized parts: the 909 snare noise and clap, the 606 hat.
    for (int part : {1, 6, 10})
        EXPECT_GT(heard(out, part, kPlan[part].step), 1e-3) << part;

    // Switched to the 808 model, the sample-based parts play again.
    for (int k = 0; k < kPartCount; ++k)
        setParameterEverywhere(kBDselect + k, k808);
    engine->currentStep = 0;
    engine->stepSampleCounter = 0;
    engine->stepPhase = 0.0;
    const kqvtest::RenderedPairs again = render(stepStart(16));
    for (int part : {0, 2, 3, 4, 5, 7, 8, 9})
        EXPECT_GT(heard(again, part, kPlan[part].step), 1e-3) << part;
    EXPECT_TRUE(kqvtest::allFinite(again.left(0)));
}

TEST_F(EngineEndToEnd, TheMetalSourceNeedsTheFactoryLoad)
{
    prepare(data->samplesFolder(), false);
    const kqvtest::RenderedPairs out = render(stepStart(16));
    EXPECT_LT(kqvtest::peak(out.left(CH)), 1e-4); // the 606 hat has no tables yet
    EXPECT_GT(heard(out, RS - 1, kPlan[RS - 1].step), 1e-3); // the kit part loads without it
}

} // namespace
