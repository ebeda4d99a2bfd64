// The Tarn panel shown in a window, rendered as the user would see it. With
// KQV_PANEL_PICTURE_DIR set, the picture is written there as tarn-panel.png
// (tools/render-panel-pictures puts it in docs/).

#include "tests/panels/support/TarnPanelFixture.h"

#include <cstdlib>

using paneltest::TarnPanelFixture;

TEST_F(TarnPanelFixture, ShownPanel)
{
    // Knob names and the values set before rendering; all lie between 0 and 1 except the accent
    // knob at 6.5.
    const std::pair<const char*, double> knobs[] = {
        {"knob_master_level", 0.8}, {"knob_phones_level", 0.6}, {"knob_cutoff", 0.55}, {"knob_reso", 0.3},
        {"knob_attack", 0.1},       {"knob_decay", 0.45},       {"knob_accent", 6.5},  {"knob_bd_tune", 0.4},
        {"knob_bd_level", 0.85},    {"knob_bd_attack", 0.6},    {"knob_bd_decay", 0.7}, {"knob_bd_depth", 0.5},
        {"knob_bd_pitch", 0.35},    {"knob_sd_tune", 0.5},      {"knob_sd_level", 0.75}, {"knob_sd_tone", 0.4},
        {"knob_sd_snappy", 0.65},   {"knob_lt_tune", 0.45},     {"knob_lt_level", 0.7}, {"knob_lt_decay", 0.5},
        {"knob_mt_tune", 0.5},      {"knob_mt_level", 0.7},     {"knob_mt_decay", 0.5}, {"knob_ht_tune", 0.55},
        {"knob_ht_level", 0.7},     {"knob_ht_decay", 0.5},     {"knob_rs_level", 0.6}, {"knob_cp_level", 0.8},
        {"knob_hh_tune", 0.5},      {"knob_hh_level", 0.7},     {"knob_ch_decay", 0.3}, {"knob_oh_decay", 0.6},
        {"knob_cr_level", 0.65},    {"knob_rd_level", 0.6},     {"knob_cr_tuning", 0.5}, {"knob_rd_tuning", 0.5},
        {"knob_data", 0.4},
    };
    // Listeners are not told of these changes, so only the knob positions move.
    for (const auto& [name, v] : knobs)
        control<juce::Slider>(name).setValue(v, juce::dontSendNotification);

    const auto picture = paneltest::render(*panel);
    // The size is checked first because the pixel probes below use fixed coordinates that only fit
    // a 1000 by 661 picture.
    ASSERT_EQ(picture.getWidth(), 1000);
    ASSERT_EQ(picture.getHeight(), 661);
    // The step keys show their group's colour: red for 1 to 4, pale for 13 to 16.
    const auto red = picture.getPixelAt(218 + 18, 450 + 18);
    const auto pale = picture.getPixelAt(857 + 18, 451 + 18);
    // Red here means the red channel exceeds blue by more than 80 of 255, and pale means a
    // brightness above 0.7.
    EXPECT_GT(red.getRed(), red.getBlue() + 80);
    EXPECT_GT(pale.getBrightness(), 0.7f);

    if (const char* folder = std::getenv("KQV_PANEL_PICTURE_DIR")) {
        // A relative folder is resolved against the current working directory.
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(folder).getChildFile("tarn-panel.png");
        file.getParentDirectory().createDirectory();
        // Any old file is deleted first because a FileOutputStream on an existing file appends
        // rather than replaces.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
}
