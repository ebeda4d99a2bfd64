/*
 * Turns a slider value into digit frames. shownNumber clamps and truncates the value, digitsOf
 * splits it from right to left, and paint draws one strip frame per cell.
 */
#include "editor/controls/CScrollDigits.h"

#include <cmath>

int CScrollDigits::shownNumber(double value)
{
    // Non-finite values show 0, and the clamp keeps the cast to int in range.
    return std::isfinite(value) ? int(juce::jlimit(-1.0e9, 1.0e9, value)) : 0;
}

std::vector<int> CScrollDigits::digitsOf(double value, int numDigits)
{
    std::vector<int> digits(size_t(juce::jlimit(0, 64, numDigits)), 0);
    int v = shownNumber(value);
    for (size_t i = digits.size(); i-- > 0;) {
        const int d = v % 10;
        // The C++ remainder keeps the sign: -7 % 10 is -7, so the cells of a negative number
        // become -1.
        digits[i] = d < 0 ? -1 : d;
        // Dividing in double, then truncating toward zero: -7 / 10.0 is -0.7, which becomes 0.
        v = int(v / 10.0);
    }
    return digits;
}

PictureKey CScrollDigits::pictureKey() const
{
    if (!hasPixels())
        return {};
    return {shownNumber(getValue()), numDigits, 0};
}

void CScrollDigits::paint(juce::Graphics& g)
{
    if (!hasPixels())
        return;
    const int cell = int(float(frameWidth) * drawScale);
    const auto digits = digitsOf(getValue(), numDigits);
    const juce::Rectangle<int> picture = pictureArea();
    for (size_t i = 0; i < digits.size(); ++i)
        drawFrame(g, digits[i], {picture.getX() + int(i) * cell, picture.getY(), cell, picture.getHeight()},
                  frameWidth, frameHeight, false);
}
