/*
 * Gives each picture load of the KQV2 panel its embedded data and size from PanelArt, through one
 * fixed table that is looked up by load index. Loads 38 to 43 reuse the write key's on/off pair
 * three times. An index outside 0..47 gives an empty source.
 */
#include "panels/kqv2/KQV2Images.h"

#include "PanelArt.h"

namespace kqv2 {

ImageSource imageSource(int i)
{
    using namespace PanelArt;
    // Built once on the first call. The order must match the header's first-index constants. The 8
    // knob faces take loads 0 to 7, PCF and accent take 8 to 11, and the eleven parts' on/off
    // pairs take 12 to 33. Write and menu take 34 to 37, the reused write pairs take 38 to 43, the
    // rockers take 44 to 46, and the step light takes 47, which gives 48 entries in all.
    static const ImageSource sources[kImageCount] = {
        {kqv2_knob_tone_png, kqv2_knob_tone_pngSize},
        {kqv2_knob_decay_png, kqv2_knob_decay_pngSize},
        {kqv2_knob_level_png, kqv2_knob_level_pngSize},
        {kqv2_knob_amount_png, kqv2_knob_amount_pngSize},
        {kqv2_knob_pan_png, kqv2_knob_pan_pngSize},
        {kqv2_knob_tuning_png, kqv2_knob_tuning_pngSize},
        {kqv2_knob_tuning2_png, kqv2_knob_tuning2_pngSize},
        {kqv2_knob_master_png, kqv2_knob_master_pngSize},
        {kqv2_select_pcf_on_png, kqv2_select_pcf_on_pngSize},
        {kqv2_select_pcf_off_png, kqv2_select_pcf_off_pngSize},
        {kqv2_select_acc_on_png, kqv2_select_acc_on_pngSize},
        {kqv2_select_acc_off_png, kqv2_select_acc_off_pngSize},
        {kqv2_select_bd_on_png, kqv2_select_bd_on_pngSize},
        {kqv2_select_bd_off_png, kqv2_select_bd_off_pngSize},
        {kqv2_select_sd_on_png, kqv2_select_sd_on_pngSize},
        {kqv2_select_sd_off_png, kqv2_select_sd_off_pngSize},
        {kqv2_select_lt_on_png, kqv2_select_lt_on_pngSize},
        {kqv2_select_lt_off_png, kqv2_select_lt_off_pngSize},
        {kqv2_select_mt_on_png, kqv2_select_mt_on_pngSize},
        {kqv2_select_mt_off_png, kqv2_select_mt_off_pngSize},
        {kqv2_select_ht_on_png, kqv2_select_ht_on_pngSize},
        {kqv2_select_ht_off_png, kqv2_select_ht_off_pngSize},
        {kqv2_select_rs_on_png, kqv2_select_rs_on_pngSize},
        {kqv2_select_rs_off_png, kqv2_select_rs_off_pngSize},
        {kqv2_select_cp_on_png, kqv2_select_cp_on_pngSize},
        {kqv2_select_cp_off_png, kqv2_select_cp_off_pngSize},
        {kqv2_select_cb_on_png, kqv2_select_cb_on_pngSize},
        {kqv2_select_cb_off_png, kqv2_select_cb_off_pngSize},
        {kqv2_select_cy_on_png, kqv2_select_cy_on_pngSize},
        {kqv2_select_cy_off_png, kqv2_select_cy_off_pngSize},
        {kqv2_select_oh_on_png, kqv2_select_oh_on_pngSize},
        {kqv2_select_oh_off_png, kqv2_select_oh_off_pngSize},
        {kqv2_select_ch_on_png, kqv2_select_ch_on_pngSize},
        {kqv2_select_ch_off_png, kqv2_select_ch_off_pngSize},
        {kqv2_write_on_png, kqv2_write_on_pngSize},
        {kqv2_write_off_png, kqv2_write_off_pngSize},
        {kqv2_menu_on_png, kqv2_menu_on_pngSize},
        {kqv2_menu_off_png, kqv2_menu_off_pngSize},
        // Flam edit, two loads given to no control, and shuffle enable: the
        // write key's two pictures each time.
        {kqv2_write_on_png, kqv2_write_on_pngSize},
        {kqv2_write_off_png, kqv2_write_off_pngSize},
        {kqv2_write_on_png, kqv2_write_on_pngSize},
        {kqv2_write_off_png, kqv2_write_off_pngSize},
        {kqv2_write_on_png, kqv2_write_on_pngSize},
        {kqv2_write_off_png, kqv2_write_off_pngSize},
        {kqv2_rocker_0_png, kqv2_rocker_0_pngSize},
        {kqv2_rocker_1_png, kqv2_rocker_1_pngSize},
        {kqv2_rocker_2_png, kqv2_rocker_2_pngSize},
        {kqv2_step_light_png, kqv2_step_light_pngSize},
    };
    // For example, i = -1 or i = 48 returns {nullptr, 0}, so callers must check data before
    // decoding it.
    if (i < 0 || i >= kImageCount)
        return {nullptr, 0};
    return sources[i];
}

} // namespace kqv2
