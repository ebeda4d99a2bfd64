#pragma once
// The 48 picture loads of the KQV2 panel, in load order: embedded data and
// the pixel size each picture has.

#include <cstddef>

namespace kqv2 {

constexpr int kImageCount = 48;

// Knob faces (images 0 to 7).
enum KnobFace { toneFace, decayFace, levelFace, amountFace, panFace, tuningFace, secondTuningFace, masterFace };

// The other pictures' first indices.
constexpr int kPcfSelectPictures = 8;   // on, off
constexpr int kAccentSelectPictures = 10;
constexpr int kPartSelectPictures = 12; // on, off per part BD..CH
constexpr int kWritePictures = 34;
constexpr int kMenuPictures = 36;
constexpr int kFlamEditPictures = 38;
constexpr int kUnusedPictures = 40;
constexpr int kShuffleEnablePictures = 42;
constexpr int kRockerPictures = 44; // 0, 1, 2
constexpr int kStepLightPicture = 47;

struct ImageSource {
    const char* data;
    int size;
};

// The embedded data of load i (0..47).
ImageSource imageSource(int i);

} // namespace kqv2
