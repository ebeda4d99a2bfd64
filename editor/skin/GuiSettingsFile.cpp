#include "editor/skin/GuiSettingsFile.h"

#include "editor/skin/formats/GuiIniText.h"

bool GuiSettingsFile::read(const juce::File& dataFolder, kqv::DisplayColours& colours)
{
    if (dataFolder == juce::File())
        return true;
    const auto path = dataFolder.getChildFile(kFileName).getFullPathName();
    return kqv::readGuiIniFile(path.toRawUTF8(), kqv::processSkinSettings(), colours);
}

bool GuiSettingsFile::write(const juce::File& dataFolder)
{
    if (dataFolder == juce::File())
        return false;
    const auto path = dataFolder.getChildFile(kFileName).getFullPathName();
    return kqv::writeGuiIniFile(path.toRawUTF8(), kqv::processSkinSettings());
}
