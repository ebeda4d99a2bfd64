// Fuzz target of the Gui.ini reader: whatever the input, the settings it
// leaves fit their limits and hold a usable scale, and what the writer makes
// of them reads back to the same settings (names without a double quote).

#include "editor/skin/formats/GuiIniText.h"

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

    if (settings.skinFileName.find('"') != std::string::npos ||
        settings.backgroundName.find('"') != std::string::npos)
        return 0;
    kqv::SkinSettings back;
    back.skinFileName = "other";
    kqv::DisplayColours unused;
    kqv::readGuiIniText(kqv::guiIniText(settings), back, unused);
    if (back.skinFileName != settings.skinFileName || back.backgroundName != settings.backgroundName ||
        std::fabs(back.skinScale - settings.skinScale) > 1e-6f)
        std::abort();
    return 0;
}
