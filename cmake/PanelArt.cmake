# The alternative panels' embedded pictures (drawn by kqv_artwork, see
# resources/artwork/panels) and their two typefaces, PT Sans Bold and PT Sans
# Narrow, taken from Debian's fonts-paratype package at build time.

set(KQV_PANEL_PICTURES
    panels/controls/control_toggle_on.png
    panels/controls/control_toggle_off.png
    panels/controls/control_button_background.png
    panels/controls/control_button_overlay.png
    panels/controls/control_track_horizontal.png
    panels/controls/control_track_vertical.png)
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
