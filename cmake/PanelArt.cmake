# The alternative panels' embedded pictures (drawn by kqv_artwork, see
# resources/artwork/panels) and their two typefaces, PT Sans Bold and PT Sans
# Narrow, taken from Debian's fonts-paratype package at build time.

set(KQV_PANEL_PICTURES
    panels/controls/control_toggle_on.png
    panels/controls/control_toggle_off.png
    panels/controls/control_button_background.png
    panels/controls/control_button_overlay.png
    panels/controls/control_track_horizontal.png
    panels/controls/control_track_vertical.png
    panels/kqv2/kqv2_knob_tone.png
    panels/kqv2/kqv2_knob_decay.png
    panels/kqv2/kqv2_knob_level.png
    panels/kqv2/kqv2_knob_amount.png
    panels/kqv2/kqv2_knob_pan.png
    panels/kqv2/kqv2_knob_tuning.png
    panels/kqv2/kqv2_knob_tuning2.png
    panels/kqv2/kqv2_knob_master.png
    panels/kqv2/kqv2_select_acc_on.png panels/kqv2/kqv2_select_acc_off.png
    panels/kqv2/kqv2_select_bd_on.png panels/kqv2/kqv2_select_bd_off.png
    panels/kqv2/kqv2_select_sd_on.png panels/kqv2/kqv2_select_sd_off.png
    panels/kqv2/kqv2_select_lt_on.png panels/kqv2/kqv2_select_lt_off.png
    panels/kqv2/kqv2_select_mt_on.png panels/kqv2/kqv2_select_mt_off.png
    panels/kqv2/kqv2_select_ht_on.png panels/kqv2/kqv2_select_ht_off.png
    panels/kqv2/kqv2_select_rs_on.png panels/kqv2/kqv2_select_rs_off.png
    panels/kqv2/kqv2_select_cp_on.png panels/kqv2/kqv2_select_cp_off.png
    panels/kqv2/kqv2_select_cb_on.png panels/kqv2/kqv2_select_cb_off.png
    panels/kqv2/kqv2_select_cy_on.png panels/kqv2/kqv2_select_cy_off.png
    panels/kqv2/kqv2_select_oh_on.png panels/kqv2/kqv2_select_oh_off.png
    panels/kqv2/kqv2_select_ch_on.png panels/kqv2/kqv2_select_ch_off.png
    panels/kqv2/kqv2_select_pcf_on.png panels/kqv2/kqv2_select_pcf_off.png
    panels/kqv2/kqv2_write_on.png panels/kqv2/kqv2_write_off.png
    panels/kqv2/kqv2_menu_on.png panels/kqv2/kqv2_menu_off.png
    panels/kqv2/kqv2_rocker_0.png panels/kqv2/kqv2_rocker_1.png panels/kqv2/kqv2_rocker_2.png
    panels/kqv2/kqv2_step_light.png
    panels/kqv2/kqv2_background.jpg
    panels/tarn/tarn_panel.png)
kqv_embed_artwork(KqvPanelArt NAMESPACE PanelArt HEADER PanelArt.h FILES ${KQV_PANEL_PICTURES})

set(KQV_PANEL_FONT_DIR /usr/share/fonts/truetype/paratype)
foreach(font PTS75F.ttf PTN57F.ttf)
    if(NOT EXISTS ${KQV_PANEL_FONT_DIR}/${font})
        message(FATAL_ERROR "${KQV_PANEL_FONT_DIR}/${font} is missing: install fonts-paratype (tools/install-deps)")
    endif()
endforeach()
juce_add_binary_data(KqvPanelFonts NAMESPACE PanelFonts HEADER_NAME PanelFonts.h
    SOURCES ${KQV_PANEL_FONT_DIR}/PTS75F.ttf ${KQV_PANEL_FONT_DIR}/PTN57F.ttf)
set_target_properties(KqvPanelFonts PROPERTIES POSITION_INDEPENDENT_CODE ON)
