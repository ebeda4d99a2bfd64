// Fuzz target of the Gui.ini reader: whatever the input, the settings it
// leaves fit their limits and hold a usable scale, and what the writer makes
// of them is three lines that read back to the same settings (names the
// writer cannot carry as the defaults).

#include "editor/skin/formats/GuiIniText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kqv::SkinSettings settings;
    kqv::DisplayColours colours;
    kqv::readGuiIniText(std::string(reinterpret_cast<const char*>(data), size), settings, colours);
    if (settings.skinFileName.size() > kqv::kMaxSkinSettingLength ||
        settings.backgroundName.size() > kqv::kMaxSkinSettingLength)
        std::abort();
    if (!(settings.skinScale >= 0.25f && settings.skinScale <= 4.0f))
        std::abort();

    // Names the writer cannot carry are written as the defaults.
    const std::string skin =
        kqv::isWritableSettingName(settings.skinFileName) ? settings.skinFileName : kqv::kDefaultSkinFileName;
    const std::string background =
        kqv::isWritableSettingName(settings.backgroundName) ? settings.backgroundName : std::string();
    kqv::SkinSettings back;
    back.skinFileName = "other";
    kqv::DisplayColours unused;
    const std::string written = kqv::guiIniText(settings);
    kqv::readGuiIniText(written, back, unused);
    if (back.skinFileName != skin || back.backgroundName != background ||
        std::fabs(back.skinScale - settings.skinScale) > 1e-6f)
        std::abort();
    if (std::count(written.begin(), written.end(), '\n') != 3)
        std::abort();
    return 0;
}
