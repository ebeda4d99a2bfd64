#include "editor/skin/GuiSettingsFile.h"

#include "editor/skin/formats/GuiIniText.h"
#include "processor/formats/TextFileIO.h"

#include "util/filesafety/FileBelowFolder.h"

bool GuiSettingsFile::read(const juce::File& dataFolder, kqv::DisplayColours& colours, juce::String* refusal)
{
    if (refusal != nullptr)
        refusal->clear();
    std::string text;
    const auto status = kqv::readFileBelowFolder(dataFolder.getFullPathName().toStdString(), {kFileName},
                                                 kqv::kMaxTextFileBytes, text);
    if (status == kqv::FileBelowStatus::opened)
        kqv::readGuiIniText(text, kqv::processSkinSettings(), colours);
    else if (status != kqv::FileBelowStatus::missing && refusal != nullptr)
        *refusal = juce::String("Settings file refused: ") + kFileName + " ("
                   + kqv::describeFileBelowStatus(status) + ")";
    return true;
}

bool GuiSettingsFile::write(const juce::File& dataFolder)
{
    if (dataFolder == juce::File())
        return false;
    // What stands in Gui.ini's place and could not be read back (a FIFO,
    // whose open would wait for a reader, a device, a link out of the data
    // folder) is left alone.
    const auto existing = kqv::FileBelowFolder(dataFolder.getFullPathName().toStdString(), {kFileName}).status();
    if (existing != kqv::FileBelowStatus::opened && existing != kqv::FileBelowStatus::missing)
        return false;
    const auto path = dataFolder.getChildFile(kFileName).getFullPathName();
    return kqv::writeGuiIniFile(path.toRawUTF8(), kqv::processSkinSettings());
}
