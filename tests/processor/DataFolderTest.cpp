// The data-folder lookup: environment, machine-wide and per-user settings,
// documents fallback, separators and bounds; and the processor's use of it.

#include "processor/settings/DataFolder.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Expected paths are built with the platform separator, so they compare equal to what the lookup
// returns on any platform.
const juce::String sep = juce::File::getSeparatorString();

// Owns a fresh temporary folder and deletes it with all contents on destruction, so every test
// cleans up after itself.
struct TempFolder {
    juce::File root = testing_support::makeTemporaryFolder("kqv-datafolder");
    ~TempFolder() { root.deleteRecursively(); }

    juce::File write(const juce::String& relative, const juce::String& text) const
    {
        // The parent directory is created first so that nested names such as "home/.config/..."
        // can be written. replaceWithText overwrites, which lets one file name serve every case of
        // a loop.
        auto file = root.getChildFile(relative);
        file.getParentDirectory().createDirectory();
        file.replaceWithText(text);
        return file;
    }
};

using testing_support::ScopedEnvironment;

kqv::InstallPathSetting setting(const juce::String& value)
{
    // Builds a setting marked as found with the given value, unlike the default-constructed one,
    // which the tests use as "not set".
    return {true, value};
}

} // namespace

TEST(InstallPathSetting, ReadsTheLastInstallPathLine)
{
    TempFolder temp;
    struct Case {
        const char* text;
        bool found;
        const char* value;
    };
    // The cases show these rules: spaces around the "=" and value are trimmed; surrounding quotes
    // are removed; a line starting with ";" is ignored; the last InstallPath line wins; and an
    // empty value still counts as found. The key must be exactly "InstallPath", in that case and
    // with nothing after it.
    const Case cases[] = {
        {"InstallPath = /opt/kqv\n", true, "/opt/kqv"},
        {"InstallPath=/opt/kqv", true, "/opt/kqv"},
        {"; InstallPath = /nope\n\n  InstallPath =   /opt/with space  \r\n", true, "/opt/with space"},
        {"InstallPath = \"/opt/quoted dir/\"\n", true, "/opt/quoted dir/"},
        {"InstallPath = /first\nInstallPath = /second\n", true, "/second"},
        {"InstallPath =\n", true, ""},
        {"installpath = /opt/kqv\n", false, ""},
        {"Other = 1\nInstallPathX = /x\n", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = kqv::readInstallPathSetting(temp.write("Settings.ini", c.text));
        EXPECT_EQ(result.found, c.found);
        EXPECT_EQ(result.value, c.value);
    }
    // Both a missing file and a directory are reported as not found, not as an error.
    EXPECT_FALSE(kqv::readInstallPathSetting(temp.root.getChildFile("missing.ini")).found);
    EXPECT_FALSE(kqv::readInstallPathSetting(temp.root).found) << "a folder is no settings file";
}

TEST(DataFolderLookup, SourcesInOrderWithATrailingSeparator)
{
    TempFolder temp;
    const juce::String env = temp.root.getChildFile("env").getFullPathName();
    const juce::String machine = temp.root.getChildFile("machine").getFullPathName();
    const juce::String user = temp.root.getChildFile("user").getFullPathName();
    const juce::File documents = temp.root.getChildFile("Documents");
    // Without any usable setting, the folder is Documents/Corvanta/KQV1x with a trailing
    // separator.
    const juce::String fallback = documents.getFullPathName() + sep + "Corvanta" + sep + "KQV1x" + sep;
    const kqv::InstallPathSetting none;
    // "/" plus 126 letters is 127 bytes, the longest value accepted; tooLong adds one byte, making
    // 128, which is rejected.
    const juce::String longest = "/" + juce::String::repeatedString("a", 126); // 127 bytes fit
    const juce::String tooLong = longest + "b";

    struct Case {
        const char* what;
        kqv::InstallPathSetting environment, machine, user;
        juce::String expected;
    };
    // The search order is environment, then machine, then user, then the documents fallback. An
    // empty, relative or overlong environment value passes on to the next source. An empty or
    // relative machine value ends the search at the fallback and skips the user value. An overlong
    // value of any source passes on to the next one.
    const Case cases[] = {
        {"environment first", setting(env), setting(machine), setting(user), env + sep},
        {"empty environment is skipped", setting(""), setting(machine), setting(user), machine + sep},
        {"relative environment is skipped", setting("rel/dir"), setting(machine), none, machine + sep},
        {"machine over user", none, setting(machine), setting(user), machine + sep},
        {"user without machine", none, none, setting(user), user + sep},
        {"empty machine value skips the user value", none, setting(""), setting(user), fallback},
        {"relative machine value skips the user value", none, setting("C:\\KQV1x"), setting(user), fallback},
        {"overlong machine value falls to the user", none, setting(tooLong), setting(user), user + sep},
        {"overlong user value", none, none, setting(tooLong), fallback},
        {"127 bytes are read", none, setting(longest), none, longest + sep},
        {"overlong environment", setting(tooLong), none, setting(user), user + sep},
        {"nothing set", none, none, none, fallback},
        {"separator not doubled", setting(env + sep), none, none, env + sep},
        {"backslashes become separators", setting("\\opt\\kqv\\"), none, none, "/opt/kqv/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kqv::DataFolderSources sources;
        sources.environment = c.environment;
        sources.machine = c.machine;
        sources.user = c.user;
        sources.documentsFolder = documents;
        EXPECT_EQ(kqv::resolveDataFolder(sources), c.expected);
    }
}

// findDataFolder writes into a caller's fixed buffer and sets folder to the same path without its
// trailing separator.
TEST(DataFolderLookup, FixedBufferIsBoundedAndTerminated)
{
    kqv::DataFolderSources sources;
    sources.environment = setting("/a/rather/long/install/path/that/will/not/fit");
    sources.documentsFolder = juce::File("/d");

    // The environment path does not fit 24 bytes; the documents fallback does.
    char buffer[24];
    // Filling with 'x' first means any missing terminator would show up in the string comparison.
    std::memset(buffer, 'x', sizeof(buffer));
    juce::File folder("/previous");
    kqv::findDataFolder(sources, buffer, sizeof(buffer), folder);
    // "/d/Corvanta/KQV1x/" is 18 bytes plus the terminator, which fits 24 bytes, so the fallback
    // is taken instead of the environment path.
    EXPECT_STREQ(buffer, "/d/Corvanta/KQV1x/");
    EXPECT_EQ(folder, juce::File("/d/Corvanta/KQV1x"));

    // Nothing fits: an empty path and no folder, never a cut one.
    char tiny[8];
    std::memset(tiny, 'x', sizeof(tiny));
    // With 8 bytes not even the fallback fits, so the buffer becomes empty and the folder is
    // reset, overwriting the previous result.
    kqv::findDataFolder(sources, tiny, sizeof(tiny), folder);
    EXPECT_STREQ(tiny, "");
    EXPECT_EQ(folder, juce::File());

    // A zero size or a null buffer must not be written to; folder is still left empty.
    kqv::findDataFolder(sources, tiny, 0, folder); // writes nothing
    kqv::findDataFolder(sources, nullptr, 16, folder);
    EXPECT_EQ(folder, juce::File());
}

// fromSystem reads the install-path environment variable and the user settings under
// HOME/.config/Corvanta/KQV1x/Settings.ini; HOME is redirected to the temporary folder.
TEST(DataFolderLookup, SystemSourcesComeFromTheEnvironmentAndHome)
{
    TempFolder temp;
    temp.write("home/.config/Corvanta/KQV1x/Settings.ini", "InstallPath = /from/user/settings\n");
    ScopedEnvironment home("HOME", temp.root.getChildFile("home").getFullPathName().toRawUTF8());

    {
        ScopedEnvironment variable(kqv::kInstallPathVariable, "/from/environment");
        const auto sources = kqv::DataFolderSources::fromSystem();
        EXPECT_TRUE(sources.environment.found);
        EXPECT_EQ(sources.environment.value, "/from/environment");
        EXPECT_EQ(sources.user.value, "/from/user/settings");
        EXPECT_EQ(kqv::resolveDataFolder(sources), "/from/environment/");
    }
    {
        // Passing nullptr unsets the variable for the scope, so the environment source reports not
        // found.
        ScopedEnvironment variable(kqv::kInstallPathVariable, nullptr);
        const auto sources = kqv::DataFolderSources::fromSystem();
        EXPECT_FALSE(sources.environment.found);
        EXPECT_TRUE(sources.user.found);
        if (!sources.machine.found) { // a machine-wide setting on this computer would win
            EXPECT_EQ(kqv::resolveDataFolder(sources), "/from/user/settings/");
        }
    }
}

TEST(ProcessorDataFolder, FoldersAndConfigComeFromTheInstallPath)
{
    TempFolder temp;
    const auto install = temp.root.getChildFile("Install");
    // "0x10" is read as hexadecimal, giving the emulationEngine of 16 checked below.
    temp.write("Install/Config.ini", "EmulationEngine = 0x10\nLockToPresetLengths = 1\n");
    // Given without a trailing separator: one is added and Config.ini read there.
    ScopedEnvironment variable(kqv::kInstallPathVariable, install.getFullPathName().toRawUTF8());

    PluginProcessor processor;
    const juce::String folder = install.getFullPathName() + sep;
    EXPECT_EQ(juce::String(processor.getDataFolder()), folder);
    EXPECT_EQ(processor.dataFolderFile, install);
    EXPECT_EQ(processor.getPatternFolder(), install.getChildFile("Patterns"));
    EXPECT_EQ(processor.getSampleFolder(), install.getChildFile("Samples"));
    // samplesPath keeps a trailing "/" while the File accessors name the folders themselves.
    EXPECT_EQ(juce::String(processor.samplesPath), folder + "Samples/");
    EXPECT_EQ(processor.emulationEngine, 16);
    EXPECT_EQ(processor.lockToPresetLengths, 1);
    EXPECT_FALSE(install.getChildFile("Patterns").exists()) << "folders are not created";
}

TEST(ProcessorDataFolder, MissingFolderKeepsTheDefaults)
{
    TempFolder temp;
    const auto install = temp.root.getChildFile("does-not-exist");
    ScopedEnvironment variable(kqv::kInstallPathVariable, install.getFullPathName().toRawUTF8());

    PluginProcessor processor;
    EXPECT_EQ(juce::String(processor.getDataFolder()), install.getFullPathName() + sep);
    // Without a Config.ini the processor keeps emulationEngine 4 and lockToPresetLengths 0.
    EXPECT_EQ(processor.emulationEngine, 4);
    EXPECT_EQ(processor.lockToPresetLengths, 0);

    // A file name that would take the path past 255 characters is not read.
    temp.write("does-not-exist/" + juce::String::repeatedString("c", 240), "EmulationEngine = 9\n");
    const juce::String longName = juce::String::repeatedString("c", 240);
    // The folder path plus 240 characters exceeds 255, so the file is skipped and the value stays
    // 4, even though the call reports true.
    EXPECT_TRUE(processor.readConfigFile(longName.toRawUTF8()));
    EXPECT_EQ(processor.emulationEngine, 4);
    // The same reader takes a short name in that folder.
    temp.write("does-not-exist/Other.ini", "EmulationEngine = 9\n");
    EXPECT_TRUE(processor.readConfigFile("Other.ini"));
    EXPECT_EQ(processor.emulationEngine, 9);
}
