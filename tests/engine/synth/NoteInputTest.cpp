#include "synth/EngineFixture.h"

#include "voices/808/BassDrum808.h"
#include "voices/808/CowBell808.h"
#include "voices/808/Cymbal808.h"
#include "voices/filter/PCF.h"
#include "voices/players/PCMPlayer.h"
#include "voices/808/Perc808.h"
#include "voices/808/Snare808.h"

using namespace kqv;
using kqvtest::EngineFixture;

namespace {

using NoteInput = EngineFixture;

TEST_F(NoteInput, NotesPlayRowsAndSetGains)
{
    engine->pitchOffset[3] = 0.5f;
    engine->NoteOn(36, 120, 10);
    EXPECT_EQ(engine->lastTriggeredStep.rows[BD], 2);
    EXPECT_EQ(engine->bassDrum808->pendingVelocity, 2);
    EXPECT_FLOAT_EQ(engine->noteGain[0], 1.5f);
    EXPECT_EQ(engine->pitchOffset[3], 0.0f);

    engine->NoteOn(51, 127, 1);
    EXPECT_FLOAT_EQ(engine->noteGain[8], 1.5875f);
    EXPECT_FLOAT_EQ(engine->noteGain[7], 1.5875f);
    EXPECT_EQ(engine->cymbal808->pendingVelocity, 2);
    EXPECT_EQ(engine->cowBell808->pendingVelocity, 0);

    engine->NoteOn(52, 64, 1);
    EXPECT_EQ(engine->pcfLeft->pendingVelocity, 1);
    EXPECT_EQ(engine->sideChain.pendingVelocity, 1);

    // Velocity 0 changes nothing at all.
    engine->pitchOffset[1] = 0.25f;
    engine->NoteOn(38, 0, 1);
    EXPECT_EQ(engine->snare808->pendingVelocity, 0);
    EXPECT_EQ(engine->pitchOffset[1], 0.25f);

    // Notes outside the drum map set nothing but still reach the trigger.
    engine->NoteOn(60, 100, 1);
    EXPECT_EQ(engine->lastTriggeredStep.rows[BD], 0);
}

TEST_F(NoteInput, PitchModeChoosesThePartByChannel)
{
    engine->usePitchMode = 1;
    engine->NoteOn(60, 80, 2);
    EXPECT_EQ(engine->editPart, 2);
    EXPECT_FLOAT_EQ(engine->pitchOffset[1], 1.0f);
    EXPECT_EQ(engine->snare808->pendingVelocity, 1); // note 38, code 1

    // Audition (channel 0) plays the edited part's own note.
    engine->editPart = 5;
    engine->NoteOn(50, 80, 0); // the audition passes the part's own note
    EXPECT_FLOAT_EQ(engine->pitchOffset[4], 2.0f / 12.0f);
    EXPECT_EQ(engine->perc808[2]->pendingVelocity, 2);

    // Channel 12 selects the PCF row; channels beyond the rows leave the
    // edited part alone and change no pitch.
    engine->NoteOn(36, 80, 12);
    EXPECT_EQ(engine->editPart, 12);
    for (int channel : {13, 16, 100}) {
        float before[kPartCount];
        std::copy(std::begin(engine->pitchOffset), std::end(engine->pitchOffset), before);
        engine->NoteOn(40, 80, channel);
        EXPECT_EQ(engine->editPart, 12);
        EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(engine->pitchOffset)));
    }
}

// A kit player played in one pattern stops although another pattern has
// become current since; a stop visits only the players played since the
// last one, and a player played again after a stop stops again.
TEST_F(NoteInput, StopKitPlayersSilencesEveryKit)
{
    engine->setParameter(kBDselect, float(kModelKit) / 16.0f);
    for (int round = 0; round < 2; ++round) {
        for (int p : {0, 127}) {
            engine->currentPattern = p;
            engine->NoteOn(36, 100, 1);
            ASSERT_FALSE(engine->kitPlayers[p][0]->isSilent()) << "pattern " << p;
        }
        engine->currentPattern = 5;
        engine->stopKitPlayers();
        for (int p : {0, 127}) {
            EXPECT_EQ(engine->kitPlayers[p][0]->chokeFlag, 1) << "pattern " << p << ", round " << round;
            engine->kitPlayers[p][0]->chokeFlag = 0;
        }
    }
    engine->setPartSolo(3, 1);
    EXPECT_EQ(engine->soloed[3], 1);
    EXPECT_EQ(engine->soloMuted[3], 0);
    EXPECT_EQ(engine->soloMuted[4], 1);
    engine->setPartSolo(3, 0);
    EXPECT_EQ(engine->soloMuted[4], 0);
}

} // namespace
