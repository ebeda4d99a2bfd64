// The KQV2 panel shown in a window with a pattern playing, rendered as the
// user would see it. With KQV_PANEL_PICTURE_DIR set, the picture is written
// there as kqv2-panel.png (tools/render-panel-pictures puts it in docs/).

#include "panels/controls/buttons/CustomTextButton.h"
#include "tests/panels/support/KQV2PanelFixture.h"

#include <cstdlib>

using paneltest::KQV2PanelFixture;

TEST_F(KQV2PanelFixture, ShownPanelWithAPlayingPattern)
{
    auto& p = engine.patterns[0];
    p.clearSteps();
    for (int s : {0, 4, 8, 12})
        p.steps[s].rows[1] = 1;
    p.steps[10].rows[1] = 2;
    p.steps[14].rows[1] = 3;
    engine.patternWrite = 1;
    engine.editPart = 1;
    engine.running = 1;
    processor->running = true;
    engine.currentStep = 6;
    engine.stepSampleCounter = 0;
    processor->tempo = 128.0;
    kqv::setHostParameter(*processor, 48, 3.0f / 16.0f); // SD plays samples
    kqv::setHostParameter(*processor, 57, 1.0f / 16.0f); // CH the 909 model
    engine.patternParameters[0][70 + 6] = 1.0f;           // CP muted
    engine.patternParameters[0][59 + 1] = 1.0f;           // SD to the FX bus
    engine.lastTriggeredStep.rows[11] = 1;                // the closed hat just played
    panel.refreshFromProcessor();
    if (panel.getBlinkPhase() == 0)
        panel.refreshFromProcessor();

    const auto picture = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
    ASSERT_EQ(picture.getWidth(), 1280);
    ASSERT_EQ(picture.getHeight(), 720);
    // The playing step's lamp is lit red; the next one is dark.
    const auto lit = picture.getPixelAt(521 + 12, 627 + 12);
    const auto dark = picture.getPixelAt(586 + 12, 627 + 12);
    EXPECT_GT(lit.getRed(), 200);
    EXPECT_LT(dark.getRed(), 120);
    // The selected part's key shows its on picture: brighter than its neighbour.
    EXPECT_GT(picture.getPixelAt(128 + 52, 373 + 10).getBrightness(),
              picture.getPixelAt(223 + 52, 373 + 10).getBrightness());

    if (const char* folder = std::getenv("KQV_PANEL_PICTURE_DIR")) {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile(folder).getChildFile("kqv2-panel.png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
}
