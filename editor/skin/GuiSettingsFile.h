#pragma once
// Gui.ini in the data folder: the skin, background name and GUI scale the
// process-wide skin settings hold, and the display colours of an editor.
//
// The editor calls, with the lookups of the data folder it holds from its
// construction (one descriptor of the folder for the skin and Gui.ini):
//   GuiSettingsFile::read(dataFolder, colours)   at construction
//   GuiSettingsFile::write(dataFolder)           at destruction

#include "editor/skin/formats/SkinSettings.h"

#include "util/filesafety/FolderTree.h"

#include <juce_core/juce_core.h>

class GuiSettingsFile {
public:
    static constexpr const char* kFileName = "Gui.ini";

    // Reads Gui.ini into the process-wide settings and the colours; true
    // also when there is none (nothing changes then). It is read only when
    // it is a regular file below the data folder (util/filesafety/FileBelowFolder.h);
    // refusal, when given, receives "Settings file refused: Gui.ini (<why>)"
    // when it is not, else "".
    static bool read(kqv::FolderTree& dataFolder, kqv::DisplayColours& colours, juce::String* refusal = nullptr);
    // Writes the three lines of the process-wide settings beneath a
    // descriptor of the data folder, never through a link out of it; false
    // when the file cannot be written (or there is no data folder, or
    // Gui.ini's name holds something that is no regular file: a FIFO, a
    // device, a folder, or a link out of the data folder).
    static bool write(kqv::FolderTree& dataFolder);
};
