/*
 * Reads the "key = value" text of Gui.ini, and the colour keys of a skin file, through one shared
 * loop, and writes Gui.ini back as three lines. Both public readers call readSettingsText, which
 * differs only in whether Background and SKIN_SCALE are acted on. Values go straight into the
 * caller's SkinSettings and DisplayColours in text order, so a key that is missing leaves its
 * field as it was, and a repeated key keeps its last value. guiIniText uses isWritableSettingName
 * so that every name it writes reads back whole.
 */
#include "editor/skin/formats/GuiIniText.h"

#include "editor/skin/formats/SkinWords.h"
#include "processor/formats/NumberText.h"
#include "processor/formats/TextCursor.h"

namespace kqv {
namespace {

// Longest key kept; a longer one matches no key.
constexpr size_t kMaxKeyLength = 79;

// Maps a colour key to the int it sets, through member pointers: "LitColorG" gives &colours.lit.g.
// The match is whole and case-sensitive; any other key gives nullptr.
int* colourComponent(const std::string& key, DisplayColours& colours)
{
    struct Key {
        const char* name;
        DisplayColour DisplayColours::*colour;
        int DisplayColour::*component;
    };
    static const Key keys[] = {
        {"TextColorR", &DisplayColours::text, &DisplayColour::r},
        {"TextColorG", &DisplayColours::text, &DisplayColour::g},
        {"TextColorB", &DisplayColours::text, &DisplayColour::b},
        {"TextColorA", &DisplayColours::text, &DisplayColour::a},
        {"LitColorR", &DisplayColours::lit, &DisplayColour::r},
        {"LitColorG", &DisplayColours::lit, &DisplayColour::g},
        {"LitColorB", &DisplayColours::lit, &DisplayColour::b},
        {"LitColorA", &DisplayColours::lit, &DisplayColour::a},
        {"UnlitColorR", &DisplayColours::unlit, &DisplayColour::r},
        {"UnlitColorG", &DisplayColours::unlit, &DisplayColour::g},
        {"UnlitColorB", &DisplayColours::unlit, &DisplayColour::b},
        {"UnlitColorA", &DisplayColours::unlit, &DisplayColour::a},
    };
    for (const Key& k : keys)
        if (key == k.name)
            return &(colours.*(k.colour).*(k.component));
    return nullptr;
}

void readSettingsText(const std::string& text, bool guiIni, SkinSettings& settings, DisplayColours& colours)
{
    TextCursor cursor(text);
    std::string lastQuoted;
    // The quoted value of Skin or Background, or the last one read before.
    auto readName = [&](std::string& target) {
        // Without an opening quote, one character is still taken, and the target gets lastQuoted.
        // That value is shared by Skin and Background, so after Skin = "a", a Background with no
        // quote also becomes "a".
        if (cursor.peek() == '"') {
            cursor.get();
            bool tooLong = false;
            std::string value = readQuotedRest(cursor, kMaxSkinSettingLength, tooLong);
            // A name that is too long leaves both the target and lastQuoted untouched: the value
            // is refused, not cut.
            if (tooLong)
                return;
            lastQuoted = std::move(value);
        } else {
            cursor.get();
        }
        target = lastQuoted;
    };

    for (;;) {
        cursor.skipWhitespace();
        if (cursor.atEnd())
            return;
        if (cursor.peek() == ';') {
            cursor.skipLine();
            continue;
        }
        const std::string key = readWord(cursor, kMaxKeyLength);
        cursor.skipWhitespace();
        // The '=' is optional, so Skin "a" reads the same as Skin = "a".
        if (cursor.take('='))
            cursor.skipWhitespace();

        if (key == "Skin") {
            readName(settings.skinFileName);
        } else if (guiIni && key == "Background") {
            readName(settings.backgroundName);
        } else if (guiIni && key == "SKIN_SCALE") {
            readSkinScale(cursor, settings.skinScale);
            cursor.skipWhitespace();
        } else if (int* component = colourComponent(key, colours)) {
            cursor.readInt(*component);
        }
    }
}

} // namespace

void readGuiIniText(const std::string& text, SkinSettings& settings, DisplayColours& colours)
{
    readSettingsText(text, true, settings, colours);
}

void readSkinColourText(const std::string& text, SkinSettings& settings, DisplayColours& colours)
{
    readSettingsText(text, false, settings, colours);
}

bool isWritableSettingName(const std::string& name)
{
    // The length is counted in bytes, the same limit past which the reader refuses a name.
    if (name.size() > kMaxSkinSettingLength)
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // A quote would end the quoted value early, and a line break would add a line to the file.
        if (byte == '"' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

std::string guiIniText(const SkinSettings& settings)
{
    // An unwritable skin name falls back to the default skin, and an unwritable background falls
    // back to "", so such a name never reaches the file.
    const std::string& skin =
        isWritableSettingName(settings.skinFileName) ? settings.skinFileName : std::string(kDefaultSkinFileName);
    const std::string background =
        isWritableSettingName(settings.backgroundName) ? settings.backgroundName : std::string();
    std::string text = "Skin = \"" + skin + "\"\n";
    text += "Background = \"" + background + "\"\n";
    text += "SKIN_SCALE = ";
    // The scale is written as usableSkinScale gives it, so an out-of-range value is written as
    // 1.000000.
    appendFixed(text, usableSkinScale(settings.skinScale), 6);
    text += "\n";
    return text;
}

} // namespace kqv
