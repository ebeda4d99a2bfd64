#include "editor/skin/GuiSettingsFile.h"

#include "editor/skin/formats/GuiIniText.h"
#include "processor/formats/TextFileIO.h"

#include "util/filesafety/FileBelowFolder.h"
#include "util/filesafety/FileReplacement.h"

bool GuiSettingsFile::read(kqv::FolderTree& dataFolder, kqv::DisplayColours& colours, juce::String* refusal)
{
    if (refusal != nullptr)
        refusal->clear();
    std::string text;
    const auto status = kqv::readFileBelowFolder(dataFolder, {kFileName}, kqv::kMaxTextFileBytes, text);
    if (status == kqv::FileBelowStatus::opened)
        kqv::readGuiIniText(text, kqv::processSkinSettings(), colours);
    else if (status != kqv::FileBelowStatus::missing && refusal != nullptr)
        *refusal = juce::String("Settings file refused: ") + kFileName + " ("
                   + kqv::describeFileBelowStatus(status) + ")";
    return true;
}

bool GuiSettingsFile::write(kqv::FolderTree& dataFolder)
{
    // Gui.ini is written beneath a descriptor of the data folder (a link in
    // its place is followed only while it stays inside); what stands there
    // and is no regular file (a FIFO, a device) is left alone.
    kqv::Folder parent;
    std::string name;
    if (kqv::openParentBelowFolder(dataFolder, {kFileName}, parent, name) != kqv::FileBelowStatus::opened)
        return false;
    return kqv::replaceFileInFolder(parent, name, kqv::guiIniText(kqv::processSkinSettings()));
}
