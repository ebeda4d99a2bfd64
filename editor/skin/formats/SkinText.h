#pragma once
// The skin file (".skn"): white-space separated entries that lay out the
// front panel. Each entry starts with a word:
//   ; ...                                comment up to the end of its line
//   NAME "text"                          the skin's own name (not used)
//   OFFSET x,y                           added to the position of the
//                                        control lines that follow
//   SKIN_SCALE s                         scale of the positions and sizes that
//                                        follow (unusable values count as 1)
//   BLENDMODE n                          blend flag of the lamps that follow
//   BACKGROUND "image", x,y,w,h          background image and panel size, each
//                                        side held to kMaxPanelSideBeforeScale
//   STATUSDISPLAY "", x,y,w,h,t          where the status line goes
//   NAME-OF-CONTROL "image", x,y,w,h,t   a control of type t
// Each comma must directly follow its number. A line whose numbers are
// incomplete loads and builds nothing; its remaining words are read as
// further entries. A control or BACKGROUND word that ends its line is a
// stray word and reads nothing after it, so a broken line never takes a
// character of the line after it. Images are named relative to the data folder, with '/' or
// '\' between folders.
//
// The parser turns a text into plain records and resolves offsets and
// scales; the editor loads the images and builds the controls. Any input
// gives a bounded result: words and names of any length are read whole,
// numbers are held to +-kMaxSkinCoordinate before they are scaled, and at
// most kMaxSkinLines background and control lines are kept.

#include "editor/skin/formats/SkinSettings.h"

#include <string>
#include <vector>

namespace kqv {

// Longest control name kept, and longest image name used (a longer image
// name is refused: the line gets an image that does not load).
constexpr size_t kMaxSkinWordLength = 255;
// Background and control lines kept of one skin; those after them are
// counted, not kept. The program's own skins have 145 (a background and 144
// controls); each line may build a control and load a picture, and a panel
// of tens of thousands of controls takes seconds to draw.
constexpr size_t kMaxSkinLines = 512;
// Positions lie within +-kMaxSkinCoordinate and sizes within
// 0..kMaxSkinCoordinate before they are scaled.
constexpr int kMaxSkinCoordinate = 16384;

// The control types of a control line's fifth number.
enum SkinControlType : int {
    kSkinKnob = 0,              // CBitmapSlider, frames from the strip
    kSkinMovie = 1,             // CMovieBitmap, 9 frames
    kSkinHorizontalSwitch = 2,  // CHorizontalSwitch, no component ID
    kSkinVerticalRocker = 3,    // CBitmapRocker
    kSkinLampButton = 4,        // CIlluButton, 4 frames
    kSkinDigits = 5,            // CScrollDigits
    kSkinPushButton = 6,        // CIlluButton, 2 frames
    kSkinToggle = 7,            // CBitmapButton, 2 frames
    kSkinStepButton = 8,        // CIlluButton, 6 frames
    kSkinImageOnly = 9,         // loads its image for the lines after it
    kSkinKnob64 = 10,           // CBitmapSlider, 64 frames
    kSkinHorizontalRocker = 11, // CBitmapRocker
};

struct SkinRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SkinRect& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// A BACKGROUND line or a control line with all its numbers, in file order.
// Every one of them adds an image to the editor's list; a control line whose
// image name is empty instead uses the image added last.
struct SkinLine {
    enum class Kind { Background, Control };
    Kind kind = Kind::Control;
    std::string name;      // the control's name (control lines)
    std::string imageName; // as written, its first kMaxSkinWordLength bytes; "" when none
    bool imageNameTooLong = false; // the name had more bytes: its image is refused
    bool loadsImage = false; // adds an image entry (backgrounds always do)
    int type = 0;          // SkinControlType or any other number (builds nothing)
    int lineHeight = 0;    // the line's own height, unscaled (frame counts)
    SkinRect bounds;       // offset added and scaled; a background's is (0, 0, w, h), each
                           // side held to kMaxPanelSideBeforeScale, scaled, and held to
                           // kMaxPanelSide
    int writtenWidth = 0;  // a background's size as written (within kMaxSkinCoordinate)
    int writtenHeight = 0;
    bool sizeHeld = false; // a background's size was held to the largest panel
    int blendMode = 0;     // BLENDMODE in force
    float scale = 1.0f;    // SKIN_SCALE in force
};

struct SkinDocument {
    std::string name;
    std::vector<SkinLine> lines; // at most kMaxSkinLines
    size_t linesLeftOut = 0;      // lines after those
    std::string firstLineLeftOut; // its control name, or "BACKGROUND"
    bool hasStatusDisplay = false;
    SkinRect statusDisplay; // offset added and scaled
    bool scaleSet = false;  // a SKIN_SCALE line was read
    float skinScale = 1.0f; // the scale in force at the end
};

// Parses a skin text, starting at `skinScale` (the process-wide scale).
SkinDocument parseSkinText(const std::string& text, float skinScale);

// The folders and file name of an image or skin name below the data folder,
// split at '/' and '\', empty and "." parts dropped: "knobs\\a.png",
// "/knobs//a.png" and "./knobs/./a.png" give {"knobs", "a.png"}. A name with
// a ".." part would reach above the data folder: it gives no parts at all.
std::vector<std::string> skinPathParts(const std::string& imageName);

// Whether the name has a ".." part (which refuses it).
bool skinPathLeaves(const std::string& imageName);

} // namespace kqv
