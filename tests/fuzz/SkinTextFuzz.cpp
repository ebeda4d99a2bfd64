// Fuzz target of the skin readers: the input is read as a skin file by the
// control parser and by the colour reader. Every record must stay within the
// parser's bounds, every image name split into clean parts, and the skin
// name a skin file sets must fit its setting.

#include "editor/skin/formats/GuiIniText.h"
#include "editor/skin/formats/SkinText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkRect(const kqv::SkinRect& r, float scale, bool positionToo)
{
    const int limit = int(float(kqv::kMaxSkinCoordinate) * scale);
    check(r.width >= 0 && r.width <= limit && r.height >= 0 && r.height <= limit);
    if (positionToo)
        check(std::abs(r.x) <= limit && std::abs(r.y) <= limit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The first byte picks the scale the parse starts from, usable or not.
    static const float scales[] = {1.0f, 1.25f, 0.75f, 4.0f, 0.0f, -1.0f, NAN, 1e30f};
    const float start = size > 0 ? scales[data[0] % 8] : 1.0f;

    const kqv::SkinDocument skin = kqv::parseSkinText(text, start);
    check(skin.skinScale >= 0.25f && skin.skinScale <= 4.0f);
    check(skin.name.size() <= kqv::kMaxSkinWordLength);
    check(skin.lines.size() <= kqv::kMaxSkinLines);
    check(skin.linesLeftOut == 0 || (skin.lines.size() == kqv::kMaxSkinLines && !skin.firstLineLeftOut.empty()));
    for (const kqv::SkinLine& line : skin.lines) {
        check(line.scale >= 0.25f && line.scale <= 4.0f);
        check(line.name.size() <= kqv::kMaxSkinWordLength && line.imageName.size() <= kqv::kMaxSkinWordLength);
        check(line.lineHeight >= 0 && line.lineHeight <= kqv::kMaxSkinCoordinate);
        check(line.imageName.empty() || line.loadsImage);
        check(!line.imageNameTooLong || line.imageName.size() == kqv::kMaxSkinWordLength);
        checkRect(line.bounds, line.scale, true);
        if (line.kind == kqv::SkinLine::Kind::Background)
            check(line.loadsImage && line.bounds.x == 0 && line.bounds.y == 0
                  && line.bounds.width <= kqv::kMaxPanelSide && line.bounds.height <= kqv::kMaxPanelSide);
        else
            check(!line.name.empty() && line.name != "STATUSDISPLAY");
        for (const std::string& part : kqv::skinPathParts(line.imageName))
            check(!part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos
                  && part.find('\\') == std::string::npos);
    }
    if (skin.hasStatusDisplay)
        checkRect(skin.statusDisplay, 4.0f, true);

    kqv::SkinSettings settings;
    kqv::DisplayColours colours;
    kqv::readSkinColourText(text, settings, colours);
    check(settings.skinFileName.size() <= kqv::kMaxSkinSettingLength);
    check(settings.skinScale == 1.0f && settings.backgroundName.empty());

    return 0;
}
