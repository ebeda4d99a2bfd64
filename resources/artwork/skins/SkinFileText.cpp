/*
 * Builds the text of a skin file as a series of lines: two comment lines, the NAME line, the
 * background line sized to the whole panel, then one line per control, the status display and the
 * display colours. Every image path starts with the palette's name as a folder, so the file and
 * its images must use that same name. Controls that blend are wrapped in BLENDMODE 1 and BLENDMODE
 * 0 lines, so the mode is always 0 again before the status display.
 */
#include "SkinFileText.h"

namespace kqvart::skin {
namespace {

// Writes "x,y,width,height" with no spaces; for example, a rectangle at 10,20 of size 30 by 40
// gives "10,20,30,40".
std::string rect(const juce::Rectangle<int>& r)
{
    return std::to_string(r.getX()) + "," + std::to_string(r.getY()) + "," + std::to_string(r.getWidth()) + "," +
           std::to_string(r.getHeight());
}

// Writes four lines, one per channel in R, G, B, A order, with values from 0 to 255, such as
// "TextColorR = 255".
void colourLines(std::string& text, const char* key, juce::Colour c)
{
    const std::pair<char, int> components[] = {
        {'R', c.getRed()}, {'G', c.getGreen()}, {'B', c.getBlue()}, {'A', c.getAlpha()}};
    for (const auto& [letter, value] : components)
        text += std::string(key) + letter + " = " + std::to_string(value) + "\n";
}

} // namespace

std::string skinFileText(const FrontPanelLayout& layout, const SkinPalette& p)
{
    const std::string folder = p.name + "/";
    std::string text;
    text += "; " + p.name + ".skn: a front panel for KQV1x, made by the project's artwork program.\n";
    text += "; Each control line: NAME \"image\", x,y,width,height,type (images below the data folder).\n";
    text += "NAME \"" + p.displayName + "\"\n";
    text += "BLENDMODE 0\n";
    text += "BACKGROUND \"" + folder + "background.png\", 0,0," + std::to_string(kPanelWidth) + "," +
            std::to_string(kPanelHeight) + "\n";
    // Starts as false to match the BLENDMODE 0 line above, so a mode line is written only when a
    // control's blend flag differs from the one before it; a run of blending controls costs one
    // line in and one line out.
    bool blend = false;
    for (const ControlPlacement& c : layout.controls) {
        if (c.blend != blend) {
            blend = c.blend;
            text += blend ? "BLENDMODE 1\n" : "BLENDMODE 0\n";
        }
        text += c.name + " \"" + folder + shapeOf(c.strip).fileName + "\", " + rect(c.bounds) + "," +
                std::to_string(c.type) + "\n";
    }
    if (blend)
        text += "BLENDMODE 0\n";
    // The status display has an empty image name and type 9.
    text += "STATUSDISPLAY \"\", " + rect(layout.statusDisplay) + ",9\n";
    // The colour keys go last: the control parser reads them as broken
    // lines, which must not run into a line after them.
    text += "; Display colours (R, G, B, A).\n";
    colourLines(text, "TextColor", p.statusText);
    colourLines(text, "LitColor", p.litText);
    colourLines(text, "UnlitColor", p.unlitText);
    return text;
}

} // namespace kqvart::skin
