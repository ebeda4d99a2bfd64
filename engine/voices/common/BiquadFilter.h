#pragma once
// Direct-form I biquad (a0 = 1) with the band-pass and high-pass designs of
// the Audio EQ Cookbook, bandwidth given in octaves.

#include <cmath>

namespace kqv {

struct BiquadFilter {
    float a1 = 0.0f, a2 = 0.0f, b0 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    float process(float x)
    {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // Band-pass with a constant 0 dB peak gain at w0 (radians per sample).
    static BiquadFilter bandPass(double w0, double bandwidthOctaves)
    {
        const double alpha = cookbookAlpha(w0, bandwidthOctaves);
        return normalised(alpha, 0.0, -alpha, -2.0 * std::cos(w0), 1.0 - alpha, 1.0 + alpha);
    }

    static BiquadFilter highPass(double w0, double bandwidthOctaves)
    {
        const double alpha = cookbookAlpha(w0, bandwidthOctaves);
        const double cw = std::cos(w0);
        return normalised((1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, -2.0 * cw, 1.0 - alpha, 1.0 + alpha);
    }

private:
    static double cookbookAlpha(double w0, double bandwidthOctaves)
    {
        const double sw = std::sin(w0);
        return sw * std::sinh(std::log(2.0) / 2.0 * bandwidthOctaves * w0 / sw);
    }

    static BiquadFilter normalised(double nb0, double nb1, double nb2, double na1, double na2, double na0)
    {
        BiquadFilter f;
        f.b0 = float(nb0 / na0);
        f.b1 = float(nb1 / na0);
        f.b2 = float(nb2 / na0);
        f.a1 = float(na1 / na0);
        f.a2 = float(na2 / na0);
        return f;
    }
};

} // namespace kqv
