#pragma once
// Row index of a step record: the accent row, the eleven instrument parts and
// the filter-effect trigger. Instrument part k of the per-part tables (0..10)
// is row k + 1.

namespace kqv {

enum PartId : int {
    AC = 0, // accent
    BD,     // bass drum
    SD,     // snare drum
    LT,     // low tom / low conga
    MT,     // mid tom / mid conga
    HT,     // high tom / high conga
    RS,     // rim shot / claves
    CP,     // hand clap / maracas
    CB,     // cow bell / crash
    CY,     // cymbal / ride
    OH,     // open hi-hat
    CH,     // closed hi-hat
    PCFRow, // trigger of the filter effect (named apart from the PCF voice class)
};

constexpr int kRowCount = 13;  // AC..PCF
constexpr int kPartCount = 11; // BD..CH

constexpr bool isValidRow(int row) { return row >= 0 && row < kRowCount; }
constexpr int rowOfPart(int part) { return part + 1; }

} // namespace kqv
