#pragma once
// Where the program's own files live (Config.ini, Gui.ini, skins, factory
// samples, the Patterns and Samples folders). The install path is looked up,
// in order, in the environment variable KQV1X_INSTALL_PATH, then in the
// machine-wide setting, then in the per-user one; without any, the folder is
// Corvanta/KQV1x/ inside the user's documents folder. On Linux the settings
// are "InstallPath = ..." lines of /etc/Corvanta/KQV1x/Settings.ini and
// ~/.config/Corvanta/KQV1x/Settings.ini; on Windows the value InstallPath of
// the key SOFTWARE\Corvanta\KQV1x\Settings under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER. The folder path always ends with a separator.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kqv {

constexpr const char* kInstallPathVariable = "KQV1X_INSTALL_PATH";
// A setting is read into a buffer of this size, terminating zero included; a
// longer value counts as not found.
constexpr int kInstallPathBufferSize = 128;
// Size of the processor's data-folder buffer.
constexpr int kDataFolderSize = 1024;

struct InstallPathSetting {
    bool found = false; // the source holds a value (possibly empty)
    juce::String value;
};

// What the lookup reads. fromSystem() gathers it from the environment, the
// settings and the documents folder; tests build their own.
struct DataFolderSources {
    InstallPathSetting environment;
    InstallPathSetting machine;
    InstallPathSetting user;
    juce::File documentsFolder;

    static DataFolderSources fromSystem();
};

// The last "InstallPath = value" line of a settings file (blank lines and
// lines starting with ';' are skipped; blanks around the value and a pair of
// enclosing double quotes are dropped). Not found when the file cannot be
// read or has no such line. Reads at most the first 64 KiB.
InstallPathSetting readInstallPathSetting(const juce::File& settingsFile);

// The settings files of the Linux lookup.
juce::File machineSettingsFile();
juce::File userSettingsFile(const juce::File& homeFolder);

// The data folder, with a trailing native separator. The environment wins
// when it holds a non-empty absolute path. A machine-wide value that is found
// decides alone: when it is empty (or not an absolute path) the documents
// folder is used without trying the per-user value. Paths longer than
// maximumLength bytes are not used. Returns "" only when even the documents
// folder path is longer than that.
juce::String resolveDataFolder(const DataFolderSources& sources,
                               int maximumLength = kDataFolderSize - 1);

// Fills the fixed buffer (always terminated) and the folder object. When no
// path fits, the buffer is empty and the folder is juce::File().
void findDataFolder(const DataFolderSources& sources, char* dataFolder, size_t size,
                    juce::File& dataFolderFile);

} // namespace kqv
