#include "panels/controls/buttons/CustomTextButton.h"

#include <algorithm>

namespace {

float clampLevel(float level)
{
    return std::clamp(level, 0.0f, 1.0f);
}

// 0 normal, 1 over, 2 down.
int stateNumber(juce::Button::ButtonState state)
{
    return state == juce::Button::buttonDown ? 2 : (state == juce::Button::buttonOver ? 1 : 0);
}

} // namespace

CustomTextButton::CustomTextButton(const juce::String& name) : juce::TextButton(name)
{
    setComponentID(name);
}

void CustomTextButton::setImage(int slot, const juce::Image& image)
{
    if (slot >= 0 && slot < 2)
        images[slot] = image;
}

const juce::Image& CustomTextButton::getImage(int slot) const
{
    static const juce::Image none;
    return slot >= 0 && slot < 2 ? images[slot] : none;
}

void CustomTextButton::setGlow(float level)
{
    glow = clampLevel(level);
    repaint();
}

void CustomTextButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (images[getToggleState() ? 1 : 0].isValid())
        paintImageLook(g);
    else
        paintVectorLook(g);
}

// The on look is drawn over the off look with an opacity made of the hover,
// the toggle state and the glow; the glow drops by 0.2 at every repaint, and
// the button asks for another repaint until the opacity stops changing.
void CustomTextButton::paintImageLook(juce::Graphics& g)
{
    const float glowNow = glow;
    glow = std::max(glow - 0.2f, 0.0f);
    const float toggle = getToggleState() ? 1.0f : 0.0f;
    const float opacity = std::min(1.0f, 0.1f * float(stateNumber(getState())) + 0.8f * toggle + 0.8f * glowNow);
    if (opacity != paintedOpacity)
        repaint();

    const juce::Image& stateImage = images[getToggleState() ? 1 : 0];
    const int w = stateImage.getWidth() / 2;
    const int h = stateImage.getHeight() / 2;
    const int x = (getWidth() - w) / 2;
    const int y = (getHeight() - h) / 2;
    g.setColour(juce::Colours::white);
    if (images[0].isValid())
        g.drawImage(images[0], x, y, w, h, 0, 0, images[0].getWidth(), images[0].getHeight());
    if (images[1].isValid()) {
        g.setColour(juce::Colours::white.withAlpha(opacity));
        g.drawImage(images[1], x, y, w, h, 0, 0, images[1].getWidth(), images[1].getHeight());
    }
    paintedOpacity = opacity;
}

// The outline is drawn with the levels as they stand; then each level moves
// 0.6 towards its target (the glow towards 0) and the button asks for
// another repaint while any of them still changes. A button switched on
// thus draws its outline at alpha 51, 112 and then 153.
void CustomTextButton::paintVectorLook(juce::Graphics& g)
{
    const float alpha = (0.4f * on + 0.05f * hover + 0.4f * glow + 0.2f) * 255.0f;
    const auto bounds = juce::Rectangle<float>(1.0f, 1.0f, float(std::max(0, getWidth() - 2)),
                                               float(std::max(0, getHeight() - 2)));
    g.setColour(juce::Colours::white.withAlpha(juce::uint8(std::clamp(int(alpha), 0, 255))));
    g.drawRoundedRectangle(bounds, 3.0f, 1.0f);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(typefaces->ptSansBold));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, true);

    paintedGlow = glow;
    paintedHover = hover;
    paintedOn = on;
    glow = clampLevel(glow - 0.6f);
    hover = clampLevel(getState() != juce::Button::buttonNormal ? hover + 0.6f : hover - 0.6f);
    on = clampLevel(getToggleState() ? on + 0.6f : on - 0.6f);
    if (glow != paintedGlow || hover != paintedHover || on != paintedOn)
        repaint();
}
