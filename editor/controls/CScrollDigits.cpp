#include "editor/controls/CScrollDigits.h"

#include <cmath>

std::vector<int> CScrollDigits::digitsOf(double value, int numDigits)
{
    std::vector<int> digits(size_t(juce::jlimit(0, 64, numDigits)), 0);
    int v = std::isfinite(value) ? int(juce::jlimit(-1.0e9, 1.0e9, value)) : 0;
    for (size_t i = digits.size(); i-- > 0;) {
        const int d = v % 10;
        digits[i] = d < 0 ? -1 : d;
        v = int(v / 10.0);
    }
    return digits;
}

void CScrollDigits::paint(juce::Graphics& g)
{
    if (!hasPixels())
        return;
    const int cell = int(float(frameWidth) * drawScale);
    const auto digits = digitsOf(getValue(), numDigits);
    for (size_t i = 0; i < digits.size(); ++i)
        drawFrame(g, digits[i], {int(i) * cell, 0, cell, getHeight()}, frameWidth, frameHeight, false);
}
