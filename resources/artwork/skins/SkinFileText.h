#pragma once
// The skin file (".skn") of a palette: every control line of the layout,
// the background, the status line's place and the display colours.

#include "FrontPanelLayout.h"
#include "SkinPalette.h"

#include <string>

namespace kqvart::skin {

std::string skinFileText(const FrontPanelLayout& layout, const SkinPalette& palette);

} // namespace kqvart::skin
