/*
 * Renders voices into float vectors by calling a tick function once per sample, then measures
 * those vectors: level, timing, decay, pitch and spectral centroid. Measures that take a window
 * pass start and count through clipWindow first. As a result, any window is cut to the signal, and
 * a negative count runs to the end. Both spectral routines share one in-place FFT that needs a
 * power-of-two size.
 */
#include "support/VoiceTestKit.h"

#include <algorithm>
#include <cmath>

namespace kqvtest {
namespace {

// Example: with size 100, start 90 and count 50 gives count 10. Start 120 becomes start 100 with
// count 0.
void clipWindow(const Signal& x, int& start, int& count)
{
    start = std::clamp(start, 0, int(x.size()));
    if (count < 0 || start + count > int(x.size()))
        count = int(x.size()) - start;
}

// In-place radix-2 FFT of re + i im (sizes a power of two).
void fft(std::vector<double>& re, std::vector<double>& im)
{
    const size_t n = re.size();
    // Bit-reversal permutation: j steps through i's bit-reversed order by a reversed-carry
    // increment. The i < j test swaps each pair only once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // Butterfly stages double the block length from 2 up to n. The negative angle gives the
    // forward transform.
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * 3.14159265358979323846 / double(length);
        for (size_t i = 0; i < n; i += length)
            for (size_t k = 0; k < length / 2; ++k) {
                const double wr = std::cos(angle * double(k)), wi = std::sin(angle * double(k));
                const size_t a = i + k, b = i + k + length / 2;
                const double xr = re[b] * wr - im[b] * wi, xi = re[b] * wi + im[b] * wr;
                re[b] = re[a] - xr;
                im[b] = im[a] - xi;
                re[a] += xr;
                im[a] += xi;
            }
    }
}

} // namespace

std::vector<double> averagePowerSpectrum(const Signal& x, int frameSize)
{
    // frameSize must be a positive power of two for fft. The result has bins 0..frameSize/2, up to
    // Nyquist.
    std::vector<double> power(size_t(frameSize / 2 + 1), 0.0);
    std::vector<double> re(static_cast<size_t>(frameSize), 0.0);
    std::vector<double> im(static_cast<size_t>(frameSize), 0.0);
    const int hop = frameSize / 2;
    // Frames start every half frame, and frames past the end are zero-padded. Example: 5000
    // samples with frameSize 2048 gives frames at 0, 1024, 2048, 3072 and 4096.
    for (int start = 0; start < int(x.size()); start += hop) {
        for (int i = 0; i < frameSize; ++i) {
            // Periodic Hann window: the denominator is frameSize, not frameSize - 1.
            const double window = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / frameSize);
            const int at = start + i;
            re[size_t(i)] = at < int(x.size()) ? window * double(x[size_t(at)]) : 0.0;
            im[size_t(i)] = 0.0;
        }
        fft(re, im);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += re[k] * re[k] + im[k] * im[k];
    }
    return power;
}

double spectralCentroid(const std::vector<double>& power, double sampleRate)
{
    // Recovers the frame size from the bin count: 1025 bins give 2048, so at 44100 Hz each bin is
    // about 21.5 Hz. A power vector with one bin divides by zero.
    const double binHz = sampleRate / double(2 * (power.size() - 1));
    double weighted = 0.0, total = 0.0;
    for (size_t k = 0; k < power.size(); ++k) {
        weighted += power[k] * double(k) * binHz;
        total += power[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

StereoSignal renderStereo(int sampleCount, const std::function<void(float* pair)>& tickOne)
{
    StereoSignal out;
    // A negative count gives empty signals. The pair is zeroed before each tick because voices add
    // into it.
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
    // An empty or fully clipped window gives 0 rather than dividing by zero.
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
    // An empty window gives a peak of 0.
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
    // Scans backwards so the result is one past the last loud sample: if the last loud sample is
    // at 99, it returns 100.
    for (int i = int(x.size()) - 1; i >= 0; --i)
        if (std::fabs(x[size_t(i)]) > threshold)
            return i + 1;
    return 0;
}

int decayTime(const Signal& x, double dropDb, int window)
{
    // Uses non-overlapping windows; a trailing partial window is dropped, and a signal shorter
    // than one window gives -1.
    const int n = int(x.size()) / window;
    if (n == 0)
        return -1;
    std::vector<double> envelope(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        envelope[size_t(k)] = rms(x, k * window, window);
    const auto maxIt = std::max_element(envelope.begin(), envelope.end());
    if (*maxIt <= 0.0)
        return -1;
    // Amplitude decibels: 20 dB sets the target to a tenth of the envelope maximum.
    const double target = *maxIt * std::pow(10.0, -dropDb / 20.0);
    // The last window still above the target ends the decay, so ripple of
    // the envelope within a period does not end it early.
    int last = -1;
    for (auto it = maxIt; it != envelope.end(); ++it)
        if (*it > target)
            last = int(it - maxIt);
    // If the final window is still above the target, the decay never completed within the signal.
    // Otherwise, with the maximum at window 3 and the last loud window 5 after it, the result is 6
    // * window, counted from the maximum's window.
    if (maxIt + last + 1 == envelope.end())
        return -1;
    return (last + 1) * window;
}

std::vector<double> risingZeroCrossings(const Signal& x, int start, int count)
{
    clipWindow(x, start, count);
    std::vector<double> times;
    // Starts at start + 1 so both samples of each pair lie in the window. Example: a = -0.25 and b
    // = 0.75 put the crossing at i - 1 + 0.25.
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
    // n crossings span n - 1 periods. Example: 23 crossings 2000 samples apart at 44100 Hz give 22
    // * 44100 / 2000 = 485.1 Hz.
    return sampleRate * double(times.size() - 1) / (times.back() - times.front());
}

double toneMagnitude(const Signal& x, int start, int count, double frequency, double sampleRate)
{
    clipWindow(x, start, count);
    if (count <= 0)
        return 0.0;
    // Goertzel recurrence; the closing expression is the squared DFT magnitude at w, and 2 / count
    // scales it to a sine's amplitude.
    const double w = 2.0 * M_PI * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (int i = start; i < start + count; ++i) {
        const double s = x[size_t(i)] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    // The max keeps tiny negative rounding results out of the square root.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / count;
}

double dominantFrequency(const Signal& x, int start, int count, double sampleRate, double fLow, double fHigh,
                         double resolution)
{
    double best = fLow, bestMagnitude = -1.0;
    // Every step is a full Goertzel pass over the window: 100..400 Hz at 1 Hz costs 301 passes.
    // Because of the strict comparison, ties keep the lower frequency.
    for (double f = fLow; f <= fHigh; f += resolution) {
        const double m = toneMagnitude(x, start, count, f, sampleRate);
        if (m > bestMagnitude) {
            bestMagnitude = m;
            best = f;
        }
    }
    return best;
}

double spectralCentroid(const Signal& x, int start, int count, double sampleRate)
{
    constexpr int kFrame = 2048;
    clipWindow(x, start, count);
    // A window shorter than a frame is windowed over its own length.
    const int span = std::min(count, kFrame);
    std::vector<double> hann(static_cast<size_t>(span));
    for (int i = 0; i < span; ++i)
        hann[size_t(i)] = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / span);
    std::vector<int> frames;
    std::vector<double> energies;
    // The at == start clause forces one frame even when count < kFrame. Later frames need a full
    // kFrame: count 5000 gives frames at offsets 0, 1024 and 2048.
    for (int at = start; at == start || at + kFrame <= start + count; at += kFrame / 2) {
        double e = 0.0;
        for (int i = 0; i < span; ++i)
            e += hann[size_t(i)] * hann[size_t(i)] * double(x[size_t(at + i)]) * x[size_t(at + i)];
        frames.push_back(at);
        energies.push_back(e);
    }
    // Frames 60 dB or more below the loudest carry no weight, so a faint
    // floor after the sound does not pull the centroid.
    const double loudest = *std::max_element(energies.begin(), energies.end());
    std::vector<double> power(kFrame / 2 + 1, 0.0);
    std::vector<double> re(kFrame), im(kFrame);
    for (size_t f = 0; f < frames.size(); ++f) {
        // A factor of 1e-6 in energy is 60 dB.
        if (loudest <= 0.0 || energies[f] < 1e-6 * loudest)
            continue;
        for (int i = 0; i < kFrame; ++i) {
            // Short frames are zero-padded to 2048 points, so the bin spacing stays at sampleRate
            // / 2048.
            re[size_t(i)] = i < span ? hann[size_t(i)] * x[size_t(frames[f] + i)] : 0.0;
            im[size_t(i)] = 0.0;
        }
        fft(re, im);
        for (size_t k = 0; k < power.size(); ++k)
            power[k] += re[k] * re[k] + im[k] * im[k];
    }
    double weighted = 0.0, total = 0.0;
    for (size_t k = 0; k < power.size(); ++k) {
        // Bins are weighted by magnitude: sines of amplitude 1 at 1 kHz and 0.5 at 3 kHz give
        // (1000 + 1500) / 1.5, about 1667 Hz.
        const double magnitude = std::sqrt(power[k]);
        weighted += magnitude * double(k) * sampleRate / kFrame;
        total += magnitude;
    }
    return total > 0.0 ? weighted / total : 0.0;
}

double energyDecayTime(const Signal& x, double dropDb)
{
    double total = 0.0;
    for (float v : x)
        total += double(v) * v;
    if (total <= 0.0)
        return -1.0;
    // Energy decibels: 40 dB sets the target to total / 10^4.
    const double target = total * std::pow(10.0, -dropDb / 10.0);
    // Energy from sample i to the end, walked backwards: the last i whose
    // remaining energy still exceeds the target.
    double remaining = 0.0;
    for (int i = int(x.size()) - 1; i >= 0; --i) {
        const double before = remaining;
        remaining += double(x[size_t(i)]) * x[size_t(i)];
        // Interpolates within sample i. Example: target 1, before 0.6 and sample energy 0.8 give
        // remaining 1.4, so the result is i + 0.4 / 0.8 = i + 0.5.
        if (remaining > target)
            return i + (remaining - target) / (remaining - before);
    }
    // Reached when remaining energy never exceeds the target, which happens when dropDb is 0 or
    // less.
    return 0.0;
}

double autocorrelationPitch(const Signal& x, int start, int count, double sampleRate, double fLow, double fHigh)
{
    clipWindow(x, start, count);
    // Example: 44100 Hz with 40..1000 Hz gives lags 44..1103, and the upper end is capped at count
    // / 2 so that two periods fit.
    const int shortest = std::max(1, int(sampleRate / fHigh));
    const int longest = std::min(count / 2, int(sampleRate / fLow) + 1);
    if (longest <= shortest + 1)
        return 0.0;
    // The extra slots hold lags shortest - 1 and longest + 1, which serve as neighbours for the
    // parabola.
    std::vector<double> r(size_t(longest + 2), 0.0);
    for (int lag = shortest - 1; lag <= longest + 1; ++lag) {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (int i = start; i + lag < start + count; ++i) {
            const double a = x[size_t(i)], b = x[size_t(i + lag)];
            xy += a * b;
            xx += a * a;
            yy += b * b;
        }
        // Normalising by both overlapping parts keeps r within [-1, 1], independent of how many
        // samples overlap.
        r[size_t(lag)] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt(xx * yy) : 0.0;
    }
    double best = 0.0;
    for (int lag = shortest; lag <= longest; ++lag)
        best = std::max(best, r[size_t(lag)]);
    if (best <= 0.0)
        return 0.0;
    for (int lag = shortest; lag <= longest; ++lag) {
        const double a = r[size_t(lag - 1)], b = r[size_t(lag)], c = r[size_t(lag + 1)];
        // Scanning upward takes the first local peak within 90 % of the best, so the period wins
        // over its multiples.
        if (b >= 0.9 * best && b >= a && b >= c) {
            const double curvature = a - 2.0 * b + c;
            // Parabola vertex. Example: a = 0.8, b = 1 and c = 0.9 give curvature -0.3 and offset
            // 0.167.
            const double offset = curvature < 0.0 ? 0.5 * (a - c) / curvature : 0.0;
            return sampleRate / (lag + offset);
        }
    }
    return 0.0;
}

} // namespace kqvtest
