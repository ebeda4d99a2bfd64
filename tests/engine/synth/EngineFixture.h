#pragma once
// A heap-allocated engine with sensible levels, rendered in stretches into
// 12 stereo output pairs, for the engine tests.

#include "synth/Synth808.h"

#include "dsp/SharedTables.h"
#include "patterns/Clipboards.h"
#include "support/TraceSilencer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kqvtest {

struct RenderedPairs {
    std::vector<std::vector<float>> channels; // 2 per pair
    const std::vector<float>& left(int pair) const { return channels[size_t(2 * pair)]; }
    const std::vector<float>& right(int pair) const { return channels[size_t(2 * pair + 1)]; }
};

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kqv::buildPlaybackPitchTable();
        kqv::resetClipboards();
        engine = std::make_unique<kqv::Synth808>();
        engine->seedRandom(1234);
        setAllParameters(0.5f);
        for (int k = 0; k < kqv::kPartCount; ++k) {
            setParameterEverywhere(kqv::kBDselect + k, 0.0f); // 808
            setParameterEverywhere(kqv::kBDfx + k, 0.0f);
            setParameterEverywhere(kqv::kBDmute + k, 0.0f);
        }
        setParameterEverywhere(kqv::kMasterVolume, 0.8f);
        setParameterEverywhere(kqv::kPCFenable, 0.0f);
        setParameterEverywhere(kqv::kMasterTune, 0.5f);
        setRate(44100.0f, 120.0);
    }

    void setRate(float rate, double bpm)
    {
        engine->setSampleRate(rate);
        engine->setTempo(bpm);
    }

    // Sets a parameter's current value and its stored value in every pattern.
    void setParameterEverywhere(int i, float v)
    {
        engine->parameters[i].value = v;
        engine->parameters[i].smoothed = v;
        for (int p = 0; p < kqv::kPatternCount; ++p)
            engine->patternParameters[p][i] = v;
    }

    void setAllParameters(float v)
    {
        for (int i = 0; i < kqv::kEngineParameterCount; ++i)
            setParameterEverywhere(i, v);
    }

    // Renders n samples in stretches of `stretch` into 12 fresh pairs.
    RenderedPairs render(int n, int stretch = 256)
    {
        RenderedPairs out;
        out.channels.assign(24, std::vector<float>(size_t(std::max(n, 0)), 0.0f));
        for (int at = 0; at < n; at += stretch) {
            const int len = std::min(stretch, n - at);
            kqv::OutputPair pairs[kqv::kOutputPairCount];
            for (int p = 0; p < 12; ++p) {
                pairs[p].left = out.channels[size_t(2 * p)].data() + at;
                pairs[p].right = out.channels[size_t(2 * p + 1)].data() + at;
            }
            engine->render(pairs, 2, len);
        }
        return out;
    }

    // Renders sample by sample and returns the samples at which a step (or
    // flam repeat) reached the trigger, seen through lastTriggeredStep, which
    // the panels read and clear the same way.
    std::vector<int> triggerSamples(int n, int row = kqv::BD)
    {
        std::vector<int> at;
        kqv::OutputPair pairs[kqv::kOutputPairCount];
        float l = 0, r = 0;
        pairs[0].left = &l;
        pairs[0].right = &r;
        for (int i = 0; i < n; ++i) {
            engine->lastTriggeredStep = {};
            engine->render(pairs, 2, 1);
            if (engine->lastTriggeredStep.rows[row] != 0)
                at.push_back(i);
        }
        return at;
    }

    TraceSilencer quiet;
    std::unique_ptr<kqv::Synth808> engine;
};

} // namespace kqvtest
