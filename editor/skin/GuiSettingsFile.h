#pragma once
// Gui.ini in the data folder: the skin, background name and GUI scale the
// process-wide skin settings hold, and the display colours of an editor.
//
// The editor calls:
//   GuiSettingsFile::read(dataFolder, colours)   at construction
//   GuiSettingsFile::write(dataFolder)           at destruction

#include "editor/skin/formats/SkinSettings.h"

#include <juce_core/juce_core.h>

class GuiSettingsFile {
public:
    static constexpr const char* kFileName = "Gui.ini";

    // Reads Gui.ini into the process-wide settings and the colours; true
    // also when there is none (nothing changes then).
    static bool read(const juce::File& dataFolder, kqv::DisplayColours& colours);
    // Writes the three lines of the process-wide settings; false when the
    // file cannot be written (or there is no data folder).
    static bool write(const juce::File& dataFolder);
};
