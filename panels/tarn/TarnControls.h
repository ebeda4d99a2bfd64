#pragma once
// The 88 controls of the Tarn panel in the order the panel creates them:
// kind, component name, bounds in panel pixels (the panel is 1000 x 661),
// knob range, whether the control gets its name as component ID, whether a
// button fires on the mouse press, and the role that the handlers know it
// by. Plain C++ without JUCE, so that the artwork program draws the panel
// picture from the same places.

namespace tarn {

constexpr int kPanelWidth = 1000;
constexpr int kPanelHeight = 661;

enum class ControlKind { knob, button, textBox };

// What a control does; ControlItem::index qualifies some roles.
enum class Role {
    none,         // no effect of its own
    dataKnob,     // tempo, shuffle or flam, by the data mode
    hostKnob,     // index: the host parameter it sets
    partButton,   // index: the row it addresses (0 accent, 1 BD .. 11 CH)
    stepButton,   // index: step button 0..15 of the page
    stepMode,     // step writing on
    patternMode,  // step writing off: step buttons choose patterns
    write,        // write switch; with Shift, clear the pattern
    stop,
    start,
    dataMode,     // next data mode
    length,       // length editing
    flamEdit,
    mute,         // part buttons act as mutes
    solo,         // part buttons act as solos
    fxSend,       // part buttons switch the FX sends
    hostSwitch,   // index: the host parameter that follows its toggle state
    tap,          // part buttons hit the part live
    scroll,       // the step page follows the playing step
    scrollLeft,   // step page 1-16
    scrollRight,  // step page 17-32
};

struct ControlItem {
    ControlKind kind;
    const char* name;
    int x, y, w, h;
    Role role;
    int index;
    double maximum;   // knobs: the range is 0 to this
    bool hasId;       // the component ID is the name
    bool onMouseDown; // buttons: fire on the press
};

namespace layout {

constexpr ControlItem knob(const char* name, int x, int y, Role role = Role::none, int index = 0, int w = 56,
                           int h = 56)
{
    return {ControlKind::knob, name, x, y, w, h, role, index, 1.0, true, false};
}

constexpr ControlItem knobWithoutId(const char* name, int x, int y, Role role = Role::none, int w = 56, int h = 56)
{
    return {ControlKind::knob, name, x, y, w, h, role, 0, 1.0, false, false};
}

constexpr ControlItem button(const char* name, int x, int y, int w, int h, Role role = Role::none, int index = 0,
                             bool onMouseDown = false)
{
    return {ControlKind::button, name, x, y, w, h, role, index, 1.0, true, onMouseDown};
}

constexpr ControlItem partButton(const char* name, int row, int x, int y)
{
    return button(name, x, y, 48, 16, Role::partButton, row, true);
}

constexpr ControlItem step(const char* name, int n, int x, int y)
{
    return button(name, x, y, 36, 36, Role::stepButton, n, true);
}

// Host parameters the panel sets.
constexpr int kBDtune = 39;
constexpr int kOHtuning = 81;
constexpr int kOHlevel = 25;
constexpr int kPCFmode = 32;
constexpr int kPCFenable = 29;

} // namespace layout

inline constexpr ControlItem kControls[] = {
    layout::knobWithoutId("knob_data", 200, 368, Role::dataKnob, 72, 72),
    {ControlKind::knob, "knob_accent", 224, 144, 56, 56, Role::none, 0, 10.0, true, false},
    layout::knob("knob_bd_tune", 282, 144, Role::hostKnob, layout::kBDtune),
    layout::knob("knob_bd_level", 323, 144),
    layout::knob("knob_bd_attack", 282, 210),
    layout::knob("knob_bd_decay", 323, 210),
    layout::knobWithoutId("knob_bd_depth", 282, 274),
    layout::knobWithoutId("knob_bd_pitch", 323, 274),
    layout::knob("knob_sd_tune", 366, 144),
    layout::knob("knob_sd_level", 407, 144),
    layout::knob("knob_sd_tone", 366, 210),
    layout::knob("knob_sd_snappy", 407, 210),
    layout::knob("knob_lt_tune", 451, 144),
    layout::knob("knob_lt_level", 492, 144),
    layout::knob("knob_lt_decay", 451, 210),
    layout::knob("knob_mt_tune", 533, 144),
    layout::knob("knob_mt_level", 574, 144),
    layout::knob("knob_mt_decay", 533, 210),
    layout::knob("knob_ht_tune", 619, 145),
    layout::knob("knob_ht_level", 660, 145),
    layout::knob("knob_ht_decay", 619, 211),
    layout::knob("knob_rs_level", 702, 143),
    layout::knob("knob_cp_level", 743, 143),
    layout::knob("knob_hh_tune", 789, 144, Role::hostKnob, layout::kOHtuning),
    layout::knob("knob_hh_level", 830, 144, Role::hostKnob, layout::kOHlevel),
    layout::knob("knob_ch_decay", 789, 210),
    layout::knob("knob_oh_decay", 830, 210),
    layout::knob("knob_cr_level", 869, 144),
    layout::knob("knob_rd_level", 910, 144),
    layout::knob("knob_cr_tuning", 872, 210, Role::none, 0, 53, 56),
    layout::knob("knob_rd_tuning", 910, 210),
    layout::partButton("button_sel_cr", 8, 894, 295),
    layout::partButton("button_sel_rd", 9, 893, 344),
    layout::partButton("button_sel_ch", 11, 812, 295),
    layout::partButton("button_sel_oh", 10, 811, 344),
    layout::partButton("button_sel_rs", 6, 726, 295),
    layout::partButton("button_sel_cp", 7, 725, 344),
    layout::partButton("button_sel_ht", 5, 643, 344),
    layout::partButton("button_sel_mt", 4, 558, 344),
    layout::partButton("button_sel_lt", 3, 474, 344),
    layout::partButton("button_sel_sd", 2, 391, 344),
    layout::partButton("button_sel_bd", 1, 307, 344),
    layout::button("button_step", 160, 303, 48, 16, Role::stepMode),
    layout::button("button_pattern", 105, 303, 48, 16, Role::patternMode),
    layout::button("button_song", 48, 303, 48, 16),
    layout::button("button_write", 48, 448, 48, 40, Role::write),
    layout::button("button_stop", 104, 448, 48, 40, Role::stop),
    layout::button("button_start", 160, 448, 48, 40, Role::start),
    layout::button("button_datamode", 299, 407, 48, 16, Role::dataMode),
    layout::button("button_length", 496, 407, 48, 16, Role::length),
    layout::button("button_trigger", 834, 383, 48, 40, Role::flamEdit),
    layout::button("button_mute", 904, 384, 48, 16, Role::mute),
    layout::button("button_solo", 904, 411, 48, 16, Role::solo),
    layout::knob("knob_master_level", 33, 59),
    layout::knobWithoutId("knob_phones_level", 162, 59),
    layout::knob("knob_cutoff", 34, 120),
    layout::knob("knob_reso", 164, 118),
    layout::knob("knob_attack", 35, 185),
    layout::knob("knob_decay", 163, 184),
    layout::button("button_save", 49, 256, 31, 16),
    layout::button("button_copy", 92, 256, 31, 16),
    layout::button("button_erase", 134, 256, 31, 16),
    layout::button("button_dump", 177, 256, 31, 16),
    layout::button("button_fx_send", 135, 204, 31, 16, Role::fxSend),
    layout::button("button_hpf", 92, 138, 31, 16, Role::hostSwitch, layout::kPCFmode, true),
    layout::button("button_fx_on", 134, 138, 31, 16, Role::hostSwitch, layout::kPCFenable, true),
    layout::button("button_tap", 48, 383, 48, 40, Role::tap),
    layout::button("button_scroll", 401, 384, 48, 40, Role::scroll),
    layout::step("button_step01", 0, 218, 450),
    layout::step("button_step02", 1, 261, 450),
    layout::step("button_step03", 2, 304, 450),
    layout::step("button_step04", 3, 347, 450),
    layout::step("button_step05", 4, 389, 451),
    layout::step("button_step06", 5, 432, 451),
    layout::step("button_step07", 6, 475, 451),
    layout::step("button_step08", 7, 518, 451),
    layout::step("button_step09", 8, 557, 450),
    layout::step("button_step10", 9, 600, 450),
    layout::step("button_step11", 10, 643, 450),
    layout::step("button_step12", 11, 686, 450),
    layout::step("button_step13", 12, 728, 451),
    layout::step("button_step14", 13, 771, 451),
    layout::step("button_step15", 14, 814, 451),
    layout::step("button_step16", 15, 857, 451),
    layout::button("button_scroll_left", 457, 407, 31, 16, Role::scrollLeft),
    layout::button("button_scroll_right", 551, 407, 31, 16, Role::scrollRight),
    layout::partButton("button_sel_ac", 0, 232, 344),
    {ControlKind::textBox, "text_datadisplay", 120, 392, 60, 24, Role::none, 0, 1.0, false, false},
};

constexpr int kControlCount = int(sizeof(kControls) / sizeof(kControls[0]));
static_assert(kControlCount == 88, "37 knobs, 50 buttons and the data display");

} // namespace tarn
