#include "panels/controls/ControlArt.h"

#include "PanelArt.h"
#include "PanelFonts.h"

namespace kqv {

juce::Image decodeControlImage(ControlImage which)
{
    const void* data = nullptr;
    int size = 0;
    switch (which) {
    case ControlImage::toggleOn:
        data = PanelArt::control_toggle_on_png;
        size = PanelArt::control_toggle_on_pngSize;
        break;
    case ControlImage::toggleOff:
        data = PanelArt::control_toggle_off_png;
        size = PanelArt::control_toggle_off_pngSize;
        break;
    case ControlImage::buttonBackground:
        data = PanelArt::control_button_background_png;
        size = PanelArt::control_button_background_pngSize;
        break;
    case ControlImage::buttonOverlay:
        data = PanelArt::control_button_overlay_png;
        size = PanelArt::control_button_overlay_pngSize;
        break;
    case ControlImage::horizontalTrack:
        data = PanelArt::control_track_horizontal_png;
        size = PanelArt::control_track_horizontal_pngSize;
        break;
    case ControlImage::verticalTrack:
        data = PanelArt::control_track_vertical_png;
        size = PanelArt::control_track_vertical_pngSize;
        break;
    }
    return juce::ImageFileFormat::loadFrom(data, size_t(size));
}

PanelTypefaces::PanelTypefaces()
    : ptSansBold(juce::Typeface::createSystemTypefaceFor(PanelFonts::PTS75F_ttf, size_t(PanelFonts::PTS75F_ttfSize))),
      ptSansNarrow(makePtSansNarrowTypeface())
{
}

juce::Typeface::Ptr makePtSansNarrowTypeface()
{
    return juce::Typeface::createSystemTypefaceFor(PanelFonts::PTN57F_ttf, size_t(PanelFonts::PTN57F_ttfSize));
}

void drawHalfSizeCentred(juce::Graphics& g, const juce::Image& image, int width, int height)
{
    if (!image.isValid())
        return;
    const int w = image.getWidth() / 2;
    const int h = image.getHeight() / 2;
    g.drawImage(image, (width - w) / 2, (height - h) / 2, w, h, 0, 0, image.getWidth(), image.getHeight());
}

} // namespace kqv
