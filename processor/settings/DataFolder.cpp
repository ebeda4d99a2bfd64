/*
 * Works out the program's data folder from a gathered set of sources. fromSystem collects the
 * environment variable, the machine and user settings (registry values on Windows, settings files
 * elsewhere) and the documents folder. resolveDataFolder picks the first usable source in a fixed
 * order and returns it with a trailing separator. findDataFolder copies that result into the
 * caller's fixed buffer and a juce::File.
 */
#include "processor/settings/DataFolder.h"

#include "util/NativePath.h"

#include <cstdlib>
#include <cstring>

namespace kqv {

namespace {

constexpr int kMaximumSettingsFileBytes = 64 * 1024;

bool fitsInstallPathBuffer(const juce::String& value)
{
    // The UTF-8 bytes plus a terminating zero must fit: 127 bytes pass, 128 do not.
    return int(value.getNumBytesAsUTF8()) < kInstallPathBufferSize;
}

// The folder a setting names, without a trailing separator, or "" when the
// value is empty, too long or not an absolute path.
juce::String folderOf(const juce::String& value)
{
    if (value.isEmpty() || !fitsInstallPathBuffer(value))
        return {};
    // getFullPathName of the resulting juce::File gives the folder without a trailing separator,
    // which withSeparator adds back later.
    const juce::String native(nativePath(value.toRawUTF8()));
    if (!juce::File::isAbsolutePath(native))
        return {};
    return juce::File(native).getFullPathName();
}

juce::String withSeparator(const juce::String& folder)
{
    // Avoids a doubled separator: "/opt/x/" stays as it is, while "/opt/x" becomes "/opt/x/".
    return folder.endsWithChar(juce::File::getSeparatorChar())
               ? folder
               : folder + juce::File::getSeparatorString();
}

bool fits(const juce::String& path, int maximumLength)
{
    // Length counts UTF-8 bytes without a terminator, and an empty path never fits.
    return path.isNotEmpty() && int(path.getNumBytesAsUTF8()) <= maximumLength;
}

#if JUCE_WINDOWS
InstallPathSetting readRegistrySetting(const char* root)
{
    const juce::String path = juce::String(root) + "\\SOFTWARE\\Corvanta\\KQV1x\\Settings\\InstallPath";
    InstallPathSetting setting;
    // The value counts as found when it exists, even if it is empty.
    if (juce::WindowsRegistry::valueExists(path)) {
        setting.found = true;
        setting.value = juce::WindowsRegistry::getValue(path);
    }
    return setting;
}
#endif

} // namespace

DataFolderSources DataFolderSources::fromSystem()
{
    DataFolderSources sources;
    // An empty variable counts as unset.
    if (const char* variable = std::getenv(kInstallPathVariable); variable != nullptr && *variable != 0) {
        sources.environment.found = true;
        sources.environment.value = juce::String::fromUTF8(variable);
    }
#if JUCE_WINDOWS
    sources.machine = readRegistrySetting("HKEY_LOCAL_MACHINE");
    sources.user = readRegistrySetting("HKEY_CURRENT_USER");
#else
    sources.machine = readInstallPathSetting(machineSettingsFile());
    sources.user = readInstallPathSetting(
        userSettingsFile(juce::File::getSpecialLocation(juce::File::userHomeDirectory)));
#endif
    sources.documentsFolder = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return sources;
}

InstallPathSetting readInstallPathSetting(const juce::File& settingsFile)
{
    InstallPathSetting setting;
    juce::FileInputStream in(settingsFile);
    if (!in.openedOk())
        return setting;
    juce::MemoryBlock bytes;
    // Only the first 64 KiB are read, so a line past that limit is never seen.
    in.readIntoMemoryBlock(bytes, kMaximumSettingsFileBytes);
    const auto text = juce::String::fromUTF8(static_cast<const char*>(bytes.getData()),
                                             int(bytes.getSize()));
    // Each matching line overwrites the previous one, so the last one wins, and an empty value
    // still counts as found.
    for (auto line : juce::StringArray::fromLines(text)) {
        line = line.trim();
        if (line.isEmpty() || line.startsWithChar(';'))
            continue;
        const int equals = line.indexOfChar('=');
        if (equals < 0 || line.substring(0, equals).trim() != "InstallPath")
            continue;
        auto value = line.substring(equals + 1).trim();
        // Quotes are dropped only when both ends carry one; a lone '"' stays as it is.
        if (value.length() >= 2 && value.startsWithChar('"') && value.endsWithChar('"'))
            value = value.substring(1, value.length() - 1);
        setting.found = true;
        setting.value = value;
    }
    return setting;
}

juce::File machineSettingsFile()
{
    return juce::File("/etc/Corvanta/KQV1x/Settings.ini");
}

juce::File userSettingsFile(const juce::File& homeFolder)
{
    return homeFolder.getChildFile(".config/Corvanta/KQV1x/Settings.ini");
}

juce::String resolveDataFolder(const DataFolderSources& sources, int maximumLength)
{
    if (sources.environment.found) {
        const auto folder = folderOf(sources.environment.value);
        // An environment value that is unusable falls through to the settings instead of ending
        // the lookup.
        if (folder.isNotEmpty() && fits(withSeparator(folder), maximumLength))
            return withSeparator(folder);
    }

    // The machine-wide value wins over the per-user one whenever it can be read.
    const bool machineReadable = sources.machine.found && fitsInstallPathBuffer(sources.machine.value);
    // A machine value that is too long for the buffer counts as unreadable, so the user value is
    // tried. A machine value that fits but is not absolute is still chosen, fails below, and leads
    // straight to the documents folder.
    const auto& chosen = machineReadable ? sources.machine : sources.user;
    if (chosen.found) {
        const auto folder = folderOf(chosen.value);
        if (folder.isNotEmpty() && fits(withSeparator(folder), maximumLength))
            return withSeparator(folder);
    }

    auto documents = sources.documentsFolder;
    // Without a documents folder, the home folder stands in.
    if (documents == juce::File())
        documents = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    const auto fallback = withSeparator(documents.getChildFile("Corvanta").getChildFile("KQV1x").getFullPathName());
    return fits(fallback, maximumLength) ? fallback : juce::String();
}

void findDataFolder(const DataFolderSources& sources, char* dataFolder, size_t size,
                    juce::File& dataFolderFile)
{
    dataFolderFile = juce::File();
    if (dataFolder == nullptr || size == 0)
        return;
    dataFolder[0] = 0;
    // One byte is kept for the terminator: with size 1024, paths of up to 1023 bytes are accepted.
    const auto path = resolveDataFolder(sources, int(size) - 1);
    if (path.isEmpty())
        return;
    // resolveDataFolder has already limited the length to size - 1, so this copy and the
    // terminator stay inside the buffer.
    std::memcpy(dataFolder, path.toRawUTF8(), path.getNumBytesAsUTF8());
    dataFolder[path.getNumBytesAsUTF8()] = 0;
    dataFolderFile = juce::File(path);
}

} // namespace kqv
