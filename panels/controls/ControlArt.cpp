/*
 * Decodes the embedded control pictures and typefaces that the panel controls share, and draws a
 * double-resolution picture at half size, centred in a control. decodeControlImage picks its data
 * by enumerator, PanelTypefaces builds both fonts together, and drawHalfSizeCentred scales any
 * valid picture.
 */
#include "panels/controls/ControlArt.h"

#include "PanelArt.h"
#include "PanelFonts.h"

namespace kqv {

juce::Image decodeControlImage(ControlImage which)
{
    struct Source {
        const char* data;
        int size;
    };
    // In the order of ControlImage.
    static const Source sources[] = {
        {PanelArt::control_toggle_on_png, PanelArt::control_toggle_on_pngSize},
        {PanelArt::control_toggle_off_png, PanelArt::control_toggle_off_pngSize},
        {PanelArt::control_button_background_png, PanelArt::control_button_background_pngSize},
        {PanelArt::control_button_overlay_png, PanelArt::control_button_overlay_pngSize},
        {PanelArt::control_track_horizontal_png, PanelArt::control_track_horizontal_pngSize},
        {PanelArt::control_track_vertical_png, PanelArt::control_track_vertical_pngSize},
    };
    // The enumerator indexes the table directly, so the table order must follow ControlImage:
    // verticalTrack, the sixth, reads entry 5.
    const Source& source = sources[static_cast<int>(which)];
    return juce::ImageFileFormat::loadFrom(source.data, size_t(source.size));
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
    // A 28 x 28 picture in a 40 x 40 control is drawn at 14 x 14 from (13, 13).
    g.drawImage(image, (width - w) / 2, (height - h) / 2, w, h, 0, 0, image.getWidth(), image.getHeight());
}

} // namespace kqv
