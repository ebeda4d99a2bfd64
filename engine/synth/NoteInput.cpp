// Live notes: a note-on becomes a one-off step record for the step trigger;
// in pitch mode the MIDI channel chooses the part and the note its pitch.
// Also the choke of every kit player and the solo flags.

#include "synth/Synth808.h"

#include "util/Trace.h"
#include "voices/players/PCMPlayer.h"

#include <iterator>

namespace kqv {
namespace {

struct NoteRow {
    int row;        // PartId set by the note, -1 for none
    uint8_t code;
    int gainParts[2]; // parts (0..10) whose note gain the velocity sets, -1 none
};

// Notes 35 to 52.
const NoteRow kNoteRows[18] = {
    {BD, 1, {0, -1}},  {BD, 2, {0, -1}}, {RS, 2, {5, -1}}, {SD, 1, {1, -1}},  {CP, 2, {6, -1}},
    {SD, 2, {1, -1}},  {LT, 1, {2, -1}}, {CH, 1, {10, -1}}, {LT, 2, {2, -1}}, {CH, 2, {10, -1}},
    {MT, 1, {3, -1}},  {OH, 2, {9, -1}}, {MT, 2, {3, -1}}, {HT, 1, {4, -1}},  {CB, 2, {7, -1}},
    {HT, 2, {4, -1}},  {CY, 2, {8, 7}},  {PCFRow, 1, {-1, -1}},
};

// Each part's own note, by PartId; -1 for the accent and PCF rows.
const int kPartNotes[kRowCount] = {-1, 35, 38, 41, 45, 50, 37, 39, 49, 51, 46, 44, -1};

} // namespace

void Synth808::NoteOn(int note, int velocity, int channel)
{
    trace("Synth808::NoteOn channel=%d note=%d velocity=%d\n", channel, note, velocity);
    if (velocity == 0)
        return;
    if (usePitchMode) {
        trace("... editPart: %d\n", editPart);
        // Only channels that name a row select it; others leave the edited
        // part as it is.
        if (channel > 0) {
            if (channel < kRowCount)
                editPart = channel;
        } else {
            channel = editPart;
        }
        if (channel >= 1 && channel <= kPartCount) {
            pitchOffset[channel - 1] = float((note - 48) / 12.0);
            note = kPartNotes[channel];
        }
    } else {
        for (float& offset : pitchOffset)
            offset = 0.0f;
    }

    const float gain = float(velocity / 80.0);
    PatternStep step = {};
    if (note >= 35 && note <= 52) {
        const NoteRow& entry = kNoteRows[note - 35];
        step.rows[entry.row] = entry.code;
        for (int part : entry.gainParts)
            if (part >= 0)
                noteGain[part] = gain;
    }
    triggerStep(step);
}

void Synth808::NoteOff(int channel, int note)
{
    trace("Synth808::NoteOff channel:%d note:%d\n", channel, note);
}

// Only the kit players the step trigger has made active since the last stop
// can sound; of those, a silent one is left as it is (its next hit starts
// afresh either way). The message thread stops them while the audio thread
// waits, so the stop visits a few players, not all 1408.
void Synth808::stopKitPlayers()
{
    wakeRestingVoices();
    constexpr int kPlayerCount = kPatternCount * kPartCount;
    for (int word = 0; word < int(std::size(kitPlayersInUse)); ++word) {
        const uint64_t bits = kitPlayersInUse[word];
        kitPlayersInUse[word] = 0;
        for (int b = 0; b < 64 && (bits >> b) != 0; ++b) {
            const int bit = word * 64 + b;
            if ((bits >> b & 1) == 0 || bit >= kPlayerCount)
                continue;
            PCMPlayer& player = *kitPlayers[bit / kPartCount][bit % kPartCount];
            if (!player.isSilent()) {
                player.choke(1);
                player.setPosition(5292000.0f);
            }
        }
    }
}

void Synth808::setPartSolo(int part, int on)
{
    for (int k = 0; k < kPartCount; ++k) {
        soloMuted[k] = 1;
        soloed[k] = 0;
    }
    if (part >= 0 && part < kPartCount) {
        soloed[part] = on;
        soloMuted[part] = 1 - on;
    }
    if (on == 0)
        for (int& m : soloMuted)
            m = 0;
}

} // namespace kqv
