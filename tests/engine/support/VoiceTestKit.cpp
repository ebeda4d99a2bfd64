#include "support/VoiceTestKit.h"

#include <algorithm>
#include <cmath>

namespace kqvtest {
namespace {

void clipWindow(const Signal& x, int& start, int& count)
{
    start = std::clamp(start, 0, int(x.size()));
    if (count < 0 || start + count > int(x.size()))
        count = int(x.size()) - start;
}

} // namespace

StereoSignal renderStereo(int sampleCount, const std::function<void(float* pair)>& tickOne)
{
    StereoSignal out;
    out.left.resize(size_t(std::max(sampleCount, 0)));
    out.right.resize(size_t(std::max(sampleCount, 0)));
    for (int i = 0; i < sampleCount; ++i) {
        float pair[2] = {0.0f, 0.0f};
        tickOne(pair);
        out.left[size_t(i)] = pair[0];
        out.right[size_t(i)] = pair[1];
    }
    return out;
}

Signal renderMono(int sampleCount, const std::function<float()>& tickOne)
{
    Signal out(size_t(std::max(sampleCount, 0)));
    for (float& v : out)
        v = tickOne();
    return out;
}

double rms(const Signal& x, int start, int count)
{
    clipWindow(x, start, count);
    if (count <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = start; i < start + count; ++i)
        sum += double(x[size_t(i)]) * x[size_t(i)];
    return std::sqrt(sum / count);
}

double rms(const Signal& x)
{
    return rms(x, 0, int(x.size()));
}

double peak(const Signal& x, int start, int count)
{
    clipWindow(x, start, count);
    double m = 0.0;
    for (int i = start; i < start + count; ++i)
        m = std::max(m, double(std::fabs(x[size_t(i)])));
    return m;
}

bool allFinite(const Signal& x)
{
    return std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); });
}

int onsetSample(const Signal& x, float threshold, int from)
{
    for (int i = std::max(from, 0); i < int(x.size()); ++i)
        if (std::fabs(x[size_t(i)]) > threshold)
            return i;
    return -1;
}

int timeToSilence(const Signal& x, float threshold)
{
    for (int i = int(x.size()) - 1; i >= 0; --i)
        if (std::fabs(x[size_t(i)]) > threshold)
            return i + 1;
    return 0;
}

int decayTime(const Signal& x, double dropDb, int window)
{
    const int n = int(x.size()) / window;
    if (n == 0)
        return -1;
    std::vector<double> envelope(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        envelope[size_t(k)] = rms(x, k * window, window);
    const auto maxIt = std::max_element(envelope.begin(), envelope.end());
    if (*maxIt <= 0.0)
        return -1;
    const double target = *maxIt * std::pow(10.0, -dropDb / 20.0);
    // The last window still above the target ends the decay, so ripple of
    // the envelope within a period does not end it early.
    int last = -1;
    for (auto it = maxIt; it != envelope.end(); ++it)
        if (*it > target)
            last = int(it - maxIt);
    if (maxIt + last + 1 == envelope.end())
        return -1;
    return (last + 1) * window;
}

std::vector<double> risingZeroCrossings(const Signal& x, int start, int count)
{
    clipWindow(x, start, count);
    std::vector<double> times;
    for (int i = start + 1; i < start + count; ++i) {
        const float a = x[size_t(i - 1)], b = x[size_t(i)];
        if (a < 0.0f && b >= 0.0f)
            times.push_back((i - 1) + double(-a) / double(b - a));
    }
    return times;
}

double zeroCrossingFrequency(const Signal& x, int start, int count, double sampleRate)
{
    const std::vector<double> times = risingZeroCrossings(x, start, count);
    if (times.size() < 2)
        return 0.0;
    return sampleRate * double(times.size() - 1) / (times.back() - times.front());
}

double toneMagnitude(const Signal& x, int start, int count, double frequency, double sampleRate)
{
    clipWindow(x, start, count);
    if (count <= 0)
        return 0.0;
    const double w = 2.0 * M_PI * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = start; i < start + count; ++i) {
        const double s = x[size_t(i)] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / count;
}

double dominantFrequency(const Signal& x, int start, int count, double sampleRate, double fLow, double fHigh,
                         double resolution)
{
    double best = fLow, bestMagnitude = -1.0;
    for (double f = fLow; f <= fHigh; f += resolution) {
        const double m = toneMagnitude(x, start, count, f, sampleRate);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = f;
        }
    }
    return best;
}

} // namespace kqvtest
