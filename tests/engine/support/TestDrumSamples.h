#pragma once
// The tests' own drum samples for the engine's sample players: a decaying
// tone with a share of decaying noise, written as 16-bit stereo WAV files
// (both channels alike) and read back with the engine's sample reader, so
// that players hold exactly what a user's file would give them.

#include "samples/SampleBuffer.h"

#include <memory>
#include <string>

namespace kqv {
class PCMPlayer;
}

namespace kqvtest {

struct TestSampleShape {
    double toneHz;
    double toneSeconds;  // time constant of the tone's decay
    double noiseShare;   // 0 pure tone .. 1 pure noise
    double noiseSeconds; // time constant of the noise's decay
    double lengthSeconds;
};

// The sample of part k (0 BD .. 10 CH) that every sample model of the part
// plays: a kick, snare, toms, rim shot, clap, cow bell, cymbal and hats of
// the shape the tables below give.
const TestSampleShape& partSampleShape(int part);
// The sample of sample-set player i (505, 707 and 727 sets alike): a pure
// tone of setPlayerToneHz(i), a third of a semitone above the player before
// it (all 32 within an octave), so the pitch heard tells which player
// sounded.
double setPlayerToneHz(int index);

// Paths of the WAV files, written once per test program into a temporary
// folder.
const std::string& partSamplePath(int part);
const std::string& setPlayerSamplePath(int index);
// The 909 snare's second layer (its noise): decaying noise alone.
const std::string& snareNoiseSamplePath();

// Puts a file's two channels into the player's first pair (front records 0
// and 1) and, with everyPair, into all eight pairs, so that round robins and
// the second pair of dual mode play it too. Each file is decoded once by the
// engine's sample reader; players get copies that share its data.
void loadTestSample(kqv::PCMPlayer& player, const std::string& path, bool everyPair = false);

} // namespace kqvtest
