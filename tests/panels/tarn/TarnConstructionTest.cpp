// The Tarn panel as its constructor leaves it: size, the 88 controls in
// order with kind, ranges, IDs, bounds and what fires on mouse-down, the
// data readout, the panel picture, and the one picture read from the data
// folder (missing, present or hostile), drawn at half size in the top left
// corner.

#include "panels/controls/buttons/CustomMultiStateButton.h"
#include "tests/panels/support/TarnPanelFixture.h"
#include "tests/editor/images/support/TestPictures.h"
#include "tests/engine/support/WatchedFifo.h"

#include <set>

#include <unistd.h>

using paneltest::TarnPanelFixture;

namespace {

// Every control's component name in creation order.
std::vector<juce::String> expectedNames()
{
    // Lists 68 names by hand, then adds the 16 step keys, then four more. That gives the 88 the
    // first test asserts, with text_datadisplay last.
    std::vector<juce::String> names;
    for (const char* name :
         {"knob_data",      "knob_accent",   "knob_bd_tune",   "knob_bd_level",  "knob_bd_attack", "knob_bd_decay",
          "knob_bd_depth",  "knob_bd_pitch", "knob_sd_tune",   "knob_sd_level",  "knob_sd_tone",   "knob_sd_snappy",
          "knob_lt_tune",   "knob_lt_level", "knob_lt_decay",  "knob_mt_tune",   "knob_mt_level",  "knob_mt_decay",
          "knob_ht_tune",   "knob_ht_level", "knob_ht_decay",  "knob_rs_level",  "knob_cp_level",  "knob_hh_tune",
          "knob_hh_level",  "knob_ch_decay", "knob_oh_decay",  "knob_cr_level",  "knob_rd_level",  "knob_cr_tuning",
          "knob_rd_tuning", "button_sel_cr", "button_sel_rd",  "button_sel_ch",  "button_sel_oh",  "button_sel_rs",
          "button_sel_cp",  "button_sel_ht", "button_sel_mt",  "button_sel_lt",  "button_sel_sd",  "button_sel_bd",
          "button_step",    "button_pattern", "button_song",   "button_write",   "button_stop",    "button_start",
          "button_datamode", "button_length", "button_trigger", "button_mute",   "button_solo",
          "knob_master_level", "knob_phones_level", "knob_cutoff", "knob_reso",  "knob_attack",    "knob_decay",
          "button_save",    "button_copy",   "button_erase",   "button_dump",    "button_fx_send", "button_hpf",
          "button_fx_on",   "button_tap",    "button_scroll"})
        names.push_back(name);
    // paddedLeft gives two digits, so 1 becomes button_step01 and 16 stays button_step16.
    for (int n = 1; n <= 16; ++n)
        names.push_back("button_step" + juce::String(n).paddedLeft('0', 2));
    for (const char* name : {"button_scroll_left", "button_scroll_right", "button_sel_ac", "text_datadisplay"})
        names.push_back(name);
    return names;
}

// A PNG picture of w x h in one colour.
juce::MemoryBlock pngBytes(int w, int h, juce::Colour colour)
{
    // The image is created uncleared and then filled over its whole bounds, so every pixel has the
    // given colour.
    juce::Image image(juce::Image::ARGB, w, h, false);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// A cleared RGB picture written as JPEG: a readable picture in a format other than PNG.
juce::MemoryBlock jpegBytes(int w, int h)
{
    juce::Image image(juce::Image::RGB, w, h, true);
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// Computes the CRC-32 that PNG chunks carry, bit by bit. It starts from all ones and XORs in each
// byte. Then, for each of its eight bits, 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the constant is folded in only then. The final value is inverted.
juce::uint32 crc32(const juce::uint8* p, size_t n)
{
    juce::uint32 crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The PNG signature and a well-formed IHDR chunk claiming w x h, with no
// picture data after it.
juce::MemoryBlock pngHeaderClaiming(juce::uint32 w, juce::uint32 h)
{
    // Writes 8 signature bytes, then the big-endian data length 13, then the 17 bytes of type plus
    // data, then the CRC over those 17 bytes. The 13 counts only the data after the 4-byte type.
    juce::MemoryOutputStream out;
    const juce::uint8 signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    out.write(signature, 8);
    out.writeIntBigEndian(13);
    // Width and height are stored big-endian, most significant byte first. Values like 1000000
    // fit, so the header is well formed and only the size it claims is hostile.
    const juce::uint8 chunk[17] = {'I', 'H', 'D', 'R', juce::uint8(w >> 24), juce::uint8(w >> 16), juce::uint8(w >> 8),
                                   juce::uint8(w), juce::uint8(h >> 24), juce::uint8(h >> 16), juce::uint8(h >> 8),
                                   juce::uint8(h), 8, 6, 0, 0, 0};
    out.write(chunk, sizeof chunk);
    // The CRC covers the chunk type and data but not the length field written before them.
    out.writeIntBigEndian(int(crc32(chunk, sizeof chunk)));
    return out.getMemoryBlock();
}

} // namespace

TEST_F(TarnPanelFixture, ChildrenInCreationOrderWithKindsRangesAndIds)
{
    EXPECT_EQ(panel->getWidth(), 1000);
    EXPECT_EQ(panel->getHeight(), 661);
    const auto names = expectedNames();
    // The expected list is checked first, so a miscount in it is not blamed on the panel.
    ASSERT_EQ(names.size(), 88u);
    ASSERT_EQ(panel->getNumChildComponents(), 88);
    ASSERT_EQ(panel->getNumControls(), 88);

    const std::set<juce::String> knobsWithoutId = {"knob_data", "knob_bd_depth", "knob_bd_pitch", "knob_phones_level"};
    int knobs = 0;
    int buttons = 0;
    // Child i and control i must be the same component, so creation order is also child order.
    for (int i = 0; i < 88; ++i) {
        auto* c = panel->getControl(i);
        SCOPED_TRACE(names[size_t(i)]);
        EXPECT_EQ(panel->getChildComponent(i), c);
        EXPECT_EQ(c->getName(), names[size_t(i)]);
        EXPECT_TRUE(c->isVisible());
        // Every control must lie wholly inside the 1000 x 661 panel.
        EXPECT_TRUE(panel->getLocalBounds().contains(c->getBounds()));
        if (auto* knob = dynamic_cast<juce::Slider*>(c)) {
            ++knobs;
            EXPECT_EQ(knob->getMinimum(), 0.0);
            // Every knob runs continuously from 0 to 1, except knob_accent, which runs from 0 to
            // 10.
            EXPECT_EQ(knob->getMaximum(), c->getName() == "knob_accent" ? 10.0 : 1.0);
            EXPECT_EQ(knob->getInterval(), 0.0);
            EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
            EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox);
            // Four knobs have an empty component ID, and every other knob uses its name as its ID.
            EXPECT_EQ(knob->getComponentID(), knobsWithoutId.count(c->getName()) ? juce::String() : c->getName());
        } else if (auto* button = dynamic_cast<CustomMultiStateButton*>(c)) {
            ++buttons;
            EXPECT_EQ(button->getButtonText(), "");
            EXPECT_TRUE(button->getClickingTogglesState());
            EXPECT_EQ(button->getComponentID(), c->getName());
        }
    }
    // The 37 knobs, 50 buttons and one text display together make the 88 controls.
    EXPECT_EQ(knobs, 37);
    EXPECT_EQ(buttons, 50);
    // knob_data keeps an 80 x 20 text box size even though, like every knob checked above, its
    // text box position is NoTextBox.
    EXPECT_EQ(control<juce::Slider>("knob_data").getTextBoxWidth(), 80);
    EXPECT_EQ(control<juce::Slider>("knob_data").getTextBoxHeight(), 20);

    auto& display = control<juce::TextEditor>("text_datadisplay");
    // The display starts with the text 123.0. It is read-only and single-line, with no caret and
    // no scrollbars, yet its popup menu stays enabled.
    EXPECT_EQ(display.getText(), "123.0");
    EXPECT_TRUE(display.isReadOnly());
    EXPECT_FALSE(display.isMultiLine());
    EXPECT_FALSE(display.getReturnKeyStartsNewLine());
    EXPECT_FALSE(display.isCaretVisible());
    EXPECT_FALSE(display.areScrollbarsShown());
    EXPECT_TRUE(display.isPopupMenuEnabled());
}

TEST_F(TarnPanelFixture, BoundsFollowTheLayout)
{
    // A sample across the control kinds, each compared exactly. Neighbouring step keys sit at y
    // 450 and 451, so both rows are covered.
    const std::pair<const char*, juce::Rectangle<int>> cases[] = {
        {"knob_data", {200, 368, 72, 72}},         {"knob_accent", {224, 144, 56, 56}},
        {"knob_bd_pitch", {323, 274, 56, 56}},     {"knob_ht_decay", {619, 211, 56, 56}},
        {"knob_rs_level", {702, 143, 56, 56}},     {"knob_cr_tuning", {872, 210, 53, 56}},
        {"button_sel_rd", {893, 344, 48, 16}},     {"button_sel_bd", {307, 344, 48, 16}},
        {"button_start", {160, 448, 48, 40}},      {"button_trigger", {834, 383, 48, 40}},
        {"knob_decay", {163, 184, 56, 56}},        {"button_fx_send", {135, 204, 31, 16}},
        {"button_step04", {347, 450, 36, 36}},     {"button_step05", {389, 451, 36, 36}},
        {"button_step12", {686, 450, 36, 36}},     {"button_step16", {857, 451, 36, 36}},
        {"button_scroll_right", {551, 407, 31, 16}}, {"button_sel_ac", {232, 344, 48, 16}},
        {"text_datadisplay", {120, 392, 60, 24}},
    };
    for (const auto& [name, bounds] : cases)
        EXPECT_EQ(control(name).getBounds(), bounds) << name;
}

TEST_F(TarnPanelFixture, ThirtyButtonsFireOnMouseDown)
{
    // Lists the 12 part keys including accent, plus FX on and HPF; with the 16 step keys that
    // makes 30. Every other button must fire on release.
    std::set<juce::String> expected = {"button_sel_ac", "button_sel_bd", "button_sel_sd", "button_sel_lt",
                                       "button_sel_mt", "button_sel_ht", "button_sel_rs", "button_sel_cp",
                                       "button_sel_rd", "button_sel_cr", "button_sel_oh", "button_sel_ch",
                                       "button_fx_on",  "button_hpf"};
    for (int n = 1; n <= 16; ++n)
        expected.insert("button_step" + juce::String(n).paddedLeft('0', 2));
    ASSERT_EQ(expected.size(), 30u);
    std::set<juce::String> actual;
    for (int i = 0; i < panel->getNumControls(); ++i)
        if (auto* b = dynamic_cast<juce::Button*>(panel->getControl(i)); b != nullptr && b->getTriggeredOnMouseDown())
            actual.insert(b->getName());
    // Compared as sets, so order does not matter, but any extra or missing mouse-down button
    // fails.
    EXPECT_EQ(actual, expected);
}

TEST_F(TarnPanelFixture, PanelPictureFillsThePanel)
{
    ASSERT_NE(panel->getPanelDrawable(), nullptr);
    // The drawable's bounds are 2000 x 1322, exactly twice the panel's 1000 x 661, so it is scaled
    // by half to fill the panel.
    EXPECT_EQ(panel->getPanelDrawable()->getDrawableBounds(), juce::Rectangle<float>(0, 0, 2000, 1322));
    // No picture in the data folder: one null image, announced as 0 x 0.
    ASSERT_EQ(panel->getImages().size(), 1u);
    // The file image is the only entry of getImages.
    EXPECT_EQ(panel->getFileImage(), panel->getImages()[0].get());
    EXPECT_TRUE(panel->getFileImage()->isNull());
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Adding image size=0,0\n"});

    // The picture covers the panel's own fill everywhere.
    const auto snapshot = paneltest::render(*panel);
    // Checks three points, near the top left, at the bottom middle and near the right edge,
    // against the plain fill colour.
    for (const auto& p : {juce::Point<int>(5, 5), juce::Point<int>(500, 620), juce::Point<int>(990, 300)})
        EXPECT_NE(snapshot.getPixelAt(p.x, p.y).getARGB(), 0xFF323E44u) << p.toString();
}

TEST_F(TarnPanelFixture, DataFolderPictureIsDrawnAtHalfSizeTopLeft)
{
    // A 20 x 10 picture drawn at half size covers x 0..9 and y 0..4, and the four samples below
    // bracket that area.
    const auto png = pngBytes(20, 10, juce::Colour(0xFFFF00FF));
    ASSERT_TRUE(data.file("gfx/tarn.png").replaceWithData(png.getData(), png.getSize()));
    // The fixture's own panel has already traced its empty image, so the log is cleared to see
    // only this editor's line.
    trace.lines.clear();
    TarnEditor withPicture;
    ASSERT_EQ(withPicture.getImages().size(), 1u);
    ASSERT_TRUE(withPicture.getFileImage()->isValid());
    EXPECT_EQ(withPicture.getFileImage()->getWidth(), 20);
    EXPECT_EQ(withPicture.getFileImage()->getHeight(), 10);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"Adding image size=20,10\n"});

    window.show(withPicture, {0, 0, 1000, 661});
    const auto snapshot = paneltest::render(withPicture);
    EXPECT_EQ(snapshot.getPixelAt(1, 1).getARGB(), 0xFFFF00FFu);
    EXPECT_EQ(snapshot.getPixelAt(9, 4).getARGB(), 0xFFFF00FFu);
    // (10, 1) is the first column past 20 / 2, and (1, 5) below is the first row past 10 / 2.
    EXPECT_NE(snapshot.getPixelAt(10, 1).getARGB(), 0xFFFF00FFu) << "half its width";
    EXPECT_NE(snapshot.getPixelAt(1, 5).getARGB(), 0xFFFF00FFu) << "half its height";
}

TEST_F(TarnPanelFixture, HostileOrBrokenPicturesGiveANullImage)
{
    juce::MemoryBlock truncated = pngBytes(64, 64, juce::Colours::red);
    // Halving the size drops the second half of the bytes, so the PNG ends partway through.
    truncated.setSize(truncated.getSize() / 2);
    // A good picture followed by padding up to 17 MiB: too large a file.
    juce::MemoryBlock padded = pngBytes(8, 8, juce::Colours::red);
    // setSize with true zero-fills the added bytes. A valid 8 x 8 PNG is therefore followed by
    // zeros up to 17 * 1024 * 1024 bytes.
    padded.setSize(17 * 1024 * 1024, true);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        {"a header claiming 1000000 x 1000000", pngHeaderClaiming(1000000, 1000000)},
        {"a header claiming 0 x 0", pngHeaderClaiming(0, 0)},
        {"a good picture 4097 pixels wide", pngBytes(4097, 1, juce::Colours::red)},
        {"a good picture padded to 17 MiB", padded},
        {"a PNG cut in half", truncated},
        {"a JPEG picture: only PNG is read", jpegBytes(8, 8)},
        {"text", juce::MemoryBlock("not a picture at all", 20)},
        {"an empty file", juce::MemoryBlock()},
    };
    // Each case writes its bytes as the picture and builds a fresh editor. Every case must give a
    // null image, traced as 0,0, while all 88 controls are still built.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(data.file("gfx/tarn.png").replaceWithData(bytes.getData(), bytes.getSize()));
        trace.lines.clear();
        TarnEditor hostile;
        ASSERT_EQ(hostile.getImages().size(), 1u);
        EXPECT_TRUE(hostile.getFileImage()->isNull());
        EXPECT_EQ(trace.lines, std::vector<std::string>{"Adding image size=0,0\n"});
        EXPECT_EQ(hostile.getNumControls(), 88);
    }
}

// What a data folder may hold besides pictures: the panel reads only a
// regular file below it, without waiting for a FIFO, and refuses picture
// data beyond the picture's size; a link within the folder is fine.
TEST_F(TarnPanelFixture, PicturesThatAreNoRegularFilesBelowTheDataFolderGiveANullImage)
{
    // outside.png is written into data.root, outside the data folder, so from gfx/ it is reachable
    // only as ../../outside.png.
    const juce::String folder = data.folder.getFullPathName();
    const juce::File picture = data.file("gfx/tarn.png");
    const auto good = pngBytes(20, 10, juce::Colours::red);
    ASSERT_TRUE(data.root.getChildFile("outside.png").replaceWithData(good.getData(), good.getSize()));
    ASSERT_TRUE(data.file("inside.png").replaceWithData(good.getData(), good.getSize()));
    // A test PNG whose decoded data would reach 1 << 30 bytes; a link to it must not be shown.
    const auto unpacking = testpictures::pngUnpackingTo(uint64_t(1) << 30);
    ASSERT_TRUE(data.file("unpacking.png").replaceWithData(unpacking.data(), unpacking.size()));
    // A FIFO inside the data folder. Afterwards openedByAReader tells whether the editor opened
    // it, and opening a FIFO to read blocks until a writer appears.
    kqvtest::WatchedFifo fifo((folder + "/fifo.png").toStdString());
    ASSERT_TRUE(fifo.ok());

    const std::pair<const char*, bool> cases[] = {
        {"../fifo.png", false},      {"/dev/zero", false},     {"../../outside.png", false},
        {"../unpacking.png", false}, {"../inside.png", true},
    };
    // Each case replaces gfx/tarn.png with a symlink, and relative targets resolve from gfx/. So
    // ../inside.png is the data folder's own inside.png, the only case expected to be shown.
    for (const auto& [target, shown] : cases) {
        SCOPED_TRACE(target);
        picture.deleteFile();
        ASSERT_EQ(::symlink(target, picture.getFullPathName().toRawUTF8()), 0);
        TarnEditor withLink;
        EXPECT_EQ(withLink.getFileImage()->isValid(), shown);
    }
    picture.deleteFile();
    // The picture path itself now becomes a FIFO. By the end, neither FIFO may have been opened.
    kqvtest::WatchedFifo fifoItself(picture.getFullPathName().toStdString());
    ASSERT_TRUE(fifoItself.ok());
    TarnEditor withFifo;
    EXPECT_TRUE(withFifo.getFileImage()->isNull());
    EXPECT_FALSE(fifo.openedByAReader());
    EXPECT_FALSE(fifoItself.openedByAReader());
}
