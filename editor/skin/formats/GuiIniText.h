#pragma once
// The "key = value" settings text of Gui.ini, whose reader also takes the
// skin name and the display colours out of a skin file.
//
// Reading: entries are separated by white space; a ';' where a key would
// start comments out the rest of its line. A key is read up to white space,
// then an optional '=' with blanks around it, then the key's value:
//   Skin, Background   a quoted name ("..." up to the closing quote or the
//                      end); without the opening quote (that character is
//                      taken) the value is the last quoted value read before,
//                      empty when there was none
//   SKIN_SCALE         a number; unusable ones (not finite, beyond the float
//                      range, outside 0.25..4) count as 1
//   TextColorR .. A, LitColorR .. A, UnlitColorR .. A   an integer
// Any other key reads nothing more, so its value is read as the next key.
// A name longer than kMaxSkinSettingLength is refused. Every input is read to
// its end in one pass; nothing is read outside it.

#include "editor/skin/formats/SkinSettings.h"

#include <string>

namespace kqv {

// Gui.ini: acts on Skin, Background, SKIN_SCALE and the twelve colour keys.
void readGuiIniText(const std::string& text, SkinSettings& settings, DisplayColours& colours);

// A skin file read for its colours: acts on Skin (a skin file may name the
// skin whose controls are built) and the twelve colour keys only.
void readSkinColourText(const std::string& text, SkinSettings& settings, DisplayColours& colours);

// True when a skin or background name, written to Gui.ini, reads back whole
// and keeps the file at its three lines: at most kMaxSkinSettingLength
// bytes, without a double quote, a line break or any other control
// character. The Skin menu offers only skins whose file name is such a name.
bool isWritableSettingName(const std::string& name);

// The three lines Gui.ini is written with: Skin, Background and SKIN_SCALE
// (six decimals). The colours are never written. A name that is not
// writable (isWritableSettingName) is written as the default skin's name,
// a background name as "".
// (The editor reads and writes Gui.ini and skin files itself, only below
// the data folder, and hands their text to the readers above.)
std::string guiIniText(const SkinSettings& settings);

} // namespace kqv
