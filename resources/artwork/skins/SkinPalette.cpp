/*
 * Holds the built-in colour variants in a function-local static, built on the first call and then
 * returned by reference. Each entry is a positional initialiser that follows SkinPalette's field
 * order: the two names, then the panel, card, text, lamp, button, knob and digit colours, a braced
 * set of four step-group colours, and the three display-text colours. Every colour is written as
 * 0xAARRGGBB with full alpha.
 */
#include "SkinPalette.h"

namespace kqvart::skin {

const std::vector<SkinPalette>& skinPalettes()
{
    using C = juce::Colour;
    // Adding, removing or reordering a field in SkinPalette shifts every colour below into the
    // wrong field without any compile error, as long as the types still match.
    static const std::vector<SkinPalette> palettes = {
        // Charcoal with orange lamps and red accents.
        {"Coal-Medium", "Coal Medium",
         C(0xFF222326), C(0xFF161719),
         C(0xFF26272B), C(0xFF3C3E44), C(0xFF34363B),
         C(0xFFFF8A2A), C(0xFFF6F6F6), C(0xFFA9ABB2),
         C(0xFFFF8C1A), C(0xFFFF3B2F), C(0xFF3B2A21),
         C(0xFF3A3B40), C(0xFF232428), C(0xFF0D0D0F),
         C(0xFF3B3C41), C(0xFF151618), C(0xFF0A0A0B), C(0xFF0F1011), C(0xFFFFFFFF),
         C(0xFFFF4B2B), C(0xFF3A1712), C(0xFF110908),
         {C(0xFFE9502C), C(0xFFF28C22), C(0xFFF3C531), C(0xFFEDEDED)},
         C(0xFFFFB347), C(0xFFFFFFFF), C(0xFF8C8C8C)},
        // Blue-grey steel with green lamps and yellow accents.
        {"Steel-Medium", "Steel Medium",
         C(0xFF303A46), C(0xFF232B35),
         C(0xFF323E4B), C(0xFF4D5B6B), C(0xFF3F4C5B),
         C(0xFF41CBFF), C(0xFFF4F7FA), C(0xFFB2BFCC),
         C(0xFF33E39B), C(0xFFFFD43B), C(0xFF22352F),
         C(0xFF4A5564), C(0xFF2A323C), C(0xFF11161B),
         C(0xFF56606C), C(0xFF22282F), C(0xFF0C0F12), C(0xFF161B21), C(0xFFFFFFFF),
         C(0xFF44DAFF), C(0xFF12303B), C(0xFF071016),
         {C(0xFF41CBFF), C(0xFF33E39B), C(0xFFFFD43B), C(0xFFF4F7FA)},
         C(0xFF6BE0FF), C(0xFFFFFFFF), C(0xFF8C96A0)},
    };
    return palettes;
}

} // namespace kqvart::skin
