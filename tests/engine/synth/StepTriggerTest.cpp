/*
 * Calls triggerStep and updateStepIndicators directly and inspects which voice or sample player
 * received a trigger and with what velocity. A part's model is chosen by its select parameter in
 * steps of 1/16, and some parts also have a switch parameter that picks between two entries at a
 * threshold of 0.5. The tests also cover accent scaling, the interplay of open and closed hats per
 * model, round-robin sample layers, and the note states shown for a step. Tests with several cases
 * call SetUp again so that each case starts from a fresh engine.
 */
#include "synth/EngineFixture.h"

#include "voices/808/BassDrum808.h"
#include "voices/filter/PCF.h"
#include "voices/909/BassDrum909.h"
#include "voices/606/Bd606.h"
#include "voices/909/Clap909.h"
#include "voices/808/Claves808.h"
#include "voices/808/Hihat808.h"
#include "voices/players/PCMPlayer.h"
#include "voices/606/Perc606.h"
#include "voices/808/Rimshot808.h"

using namespace kqv;
using kqvtest::EngineFixture;

namespace {

class StepTrigger : public EngineFixture {
protected:
    // Select parameters are consecutive from kBDselect, one per part.
    void setModel(int part, float select) { engine->parameters[kBDselect + part].value = select; }
    // Builds a step with only the listed rows set; every other row stays 0.
    PatternStep step(std::initializer_list<std::pair<int, int>> rows)
    {
        PatternStep s = {};
        for (auto [row, code] : rows)
            s.rows[row] = uint8_t(code);
        return s;
    }
};

TEST_F(StepTrigger, ModelTableChoosesTheVoiceOrPlayer)
{
    struct Case {
        int part;
        float select;
        float switchValue; // the part's switch, where it has one
        const char* expect;
    };
    // Select times 16 gives the model, so 0.3125 is 5, 0.4375 is 7 and 0.5 is 8. A switch value of
    // exactly 0.5 picks a different entry from values just above it.
    const Case cases[] = {
        {2, 0.3125f, 0.5f, "505:11"}, // LT conga at exactly 0.5
        {2, 0.3125f, 0.51f, "505:2"},
        {2, 0.4375f, 0.5f, "707:1"},
        {2, 0.4375f, 0.6f, "707:4"},
        {2, 0.5f, 0.5f, "727:17"}, // model 8 takes the upper entry at 0.5
        {2, 0.5f, 0.4f, "727:18"},
        {4, 0.4375f, 0.5f, "707:12"},
        {6, 0.4375f, 0.4f, "707:12"},
        {0, 0.1875f, 1.0f, "kit"},
        {10, 0.5f, 1.0f, "727:29"},
    };
    for (const Case& c : cases) {
        SetUp();
        setModel(c.part, c.select);
        if (c.part >= 2 && c.part <= 6)
            engine->parameters[kLTSwitch + (c.part - 2)].value = c.switchValue;
        // A part's row index is one above its part index.
        engine->triggerStep(step({{c.part + 1, 1}}));
        const PCMPlayer* active = engine->activePlayers[c.part];
        std::string found = "?";
        if (active == engine->kitPlayers[0][c.part].get())
            found = "kit";
        for (int i = 0; i < kSet505PlayerCount; ++i)
            if (active == engine->set505Players[i].get())
                found = "505:" + std::to_string(i);
        for (int i = 0; i < kSet707727PlayerCount; ++i)
            if (active == engine->set707727Players[i].get())
                found = (i < 15 ? "707:" : "727:") + std::to_string(i);
        EXPECT_EQ(found, c.expect) << "part " << c.part << " select " << c.select;
        EXPECT_EQ(active->pendingVelocity, 1);
    }
}

TEST_F(StepTrigger, SelectValuesGiveModels)
{
    struct Case { float select; int model; };
    // The model is select × 16. Negative values, NaN and very large values all give -1.
    for (const Case c : {Case{0.0f, 0}, Case{0.0625f, 1}, Case{0.125f, 2}, Case{0.1875f, 3}, Case{0.25f, 4},
                         Case{0.3125f, 5}, Case{0.4375f, 7}, Case{0.5f, 8}, Case{1.0f, 16}, Case{-0.1f, -1},
                         Case{NAN, -1}, Case{1e20f, -1}}) {
        setModel(0, c.select);
        EXPECT_EQ(engine->voiceModel(0), c.model) << c.select;
    }
    // Model 4 plays nothing, MT has no 606 voice.
    setModel(0, 0.25f);
    setModel(3, 0.125f);
    engine->triggerStep(step({{BD, 1}, {MT, 1}}));
    EXPECT_EQ(engine->bassDrum808->pendingVelocity, 0);
    EXPECT_EQ(engine->activePlayers[0]->pendingVelocity, 0);
}

TEST_F(StepTrigger, VelocityFromAccentAndCode)
{
    struct Case { int accent, code, velocity; };
    // Velocity is code × (accent + 1): for example, accent 2 with code 2 gives 6. Code 0 stays
    // silent whatever the accent.
    for (const Case c : {Case{0, 1, 1}, Case{0, 2, 2}, Case{1, 2, 4}, Case{2, 1, 3}, Case{2, 2, 6}, Case{1, 0, 0}}) {
        SetUp();
        engine->triggerStep(step({{AC, c.accent}, {BD, c.code}}));
        EXPECT_EQ(engine->bassDrum808->pendingVelocity, c.velocity);
    }
    // Other models see the same velocity; the PCF row ignores the accent.
    setModel(0, 0.125f);
    engine->triggerStep(step({{AC, 1}, {BD, 2}, {PCFRow, 1}}));
    // Accent 1 with code 2 gives the 606 bass drum 4, while both PCF filters get the raw code 1.
    EXPECT_EQ(engine->bd606->pendingVelocity, 4);
    EXPECT_EQ(engine->pcfLeft->pendingVelocity, 1);
    EXPECT_EQ(engine->pcfRight->pendingVelocity, 1);
}

TEST_F(StepTrigger, PartSwitchesChooseRimShotOrClaves)
{
    // At exactly 0.5 the RS row plays claves; only values above 0.5 select the rimshot.
    engine->parameters[kRSSwitch].value = 0.5f;
    engine->triggerStep(step({{RS, 1}}));
    EXPECT_EQ(engine->claves808->pendingVelocity, 1);
    EXPECT_EQ(engine->rimshot808->pendingVelocity, 0);
    engine->parameters[kRSSwitch].value = 0.51f;
    engine->triggerStep(step({{RS, 2}}));
    EXPECT_EQ(engine->rimshot808->pendingVelocity, 2);
}

TEST_F(StepTrigger, OpenAndClosedHatTogether)
{
    // 909: the open hat plays unchoked, the closed hat does not play.
    setModel(9, 0.0625f);
    setModel(10, 0.0625f);
    engine->triggerStep(step({{OH, 1}, {CH, 1}}));
    EXPECT_EQ(engine->factory909Players[9]->pendingVelocity, 1);
    EXPECT_EQ(engine->factory909Players[9]->chokeFlag, 0);
    EXPECT_EQ(engine->factory909Players[8]->pendingVelocity, 0);
    EXPECT_EQ(engine->lastTriggeredStep.rows[CH], 1); // the step as passed

    // 808: both hats play; the open hat gets the closed hat's code.
    SetUp();
    engine->triggerStep(step({{OH, 1}, {CH, 2}}));
    EXPECT_EQ(engine->openHihat808->pendingVelocity, 1);
    EXPECT_EQ(engine->closedHihat808->pendingVelocity, 2);
    EXPECT_EQ(engine->openHihat808->chokeRequest, 2);

    // Kit players: the open hat is triggered and choked in the same call.
    SetUp();
    setModel(9, 0.1875f);
    setModel(10, 0.1875f);
    engine->triggerStep(step({{OH, 1}, {CH, 1}}));
    EXPECT_EQ(engine->kitPlayers[0][9]->pendingVelocity, 1);
    EXPECT_EQ(engine->kitPlayers[0][9]->chokeFlag, 1);
}

TEST_F(StepTrigger, RoundRobinsStepThroughTheLayers)
{
    std::vector<int> hats;
    for (int i = 0; i < 5; ++i) {
        engine->triggerStep(step({{CH, 1}}));
        // The closed hat layer advances by 2 each trigger and wraps after 6, giving 2, 4, 6, 0.
        hats.push_back(engine->layerPlayers[6]->getActiveSample());
    }
    EXPECT_EQ(hats, (std::vector<int>{2, 4, 6, 0, 2}));

    // The clap layer steps on, skipping one now and then (seeded).
    engine->parameters[kCPSwitch].value = 1.0f;
    int skips = 0;
    int previous = engine->layerPlayers[3]->getActiveSample();
    for (int i = 0; i < 200; ++i) {
        engine->triggerStep(step({{CP, 1}}));
        const int now = engine->layerPlayers[3]->getActiveSample();
        // Converts the change in sample index into layers moved, modulo 4 layers. For example, 6
        // to 0 gives (−3 + 4) % 4 = 1.
        const int advance = ((now - previous) / 2 + 4) % 4;
        EXPECT_TRUE(advance == 1 || advance == 2);
        skips += advance == 2;
        previous = now;
    }
    // Between 60 and 140 skips in 200 triggers means skipping happens for a fair share of triggers
    // but not for all of them.
    EXPECT_GT(skips, 60);
    EXPECT_LT(skips, 140);
}

TEST_F(StepTrigger, NoteStatesFollowTheStep)
{
    engine->updateStepIndicators(step({{BD, 2}, {SD, 1}, {LT, 1}, {CH, 1}, {OH, 2}, {CY, 1}, {RS, 1}}));
    // Expects 127 on note 36 for BD's code 2 and 99 or 0 on the other listed notes. Updating with
    // an empty step afterwards must clear every note from 35 to 51.
    const std::pair<int, int> expected[] = {{35, 0}, {36, 127}, {37, 0}, {38, 99}, {40, 0}, {41, 99}, {43, 99},
                                            {42, 99}, {44, 99}, {46, 0}, {51, 99}, {49, 0}};
    for (auto [note, state] : expected)
        EXPECT_EQ(engine->noteStates[note], state) << note;
    engine->updateStepIndicators(step({}));
    for (int note = 35; note <= 51; ++note)
        EXPECT_EQ(engine->noteStates[note], 0);
}

} // namespace
