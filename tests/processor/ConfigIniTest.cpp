// Config.ini: tokens, numbers, comments, the Skin entry and untrusted content.

#include "processor/settings/ConfigIni.h"
#include "support/ScopedDataFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <climits>
#include <string>

namespace {

// Each test gets a temporary folder that is deleted in the destructor. `read` parses fresh default
// settings, so cases expecting 0 and 4 show the defaults.
struct ConfigIniFile : ::testing::Test {
    juce::File folder = testing_support::makeTemporaryFolder("kqv-config");
    juce::File file = folder.getChildFile("Config.ini");
    ~ConfigIniFile() override { folder.deleteRecursively(); }

    kqv::ConfigIniSettings read(const std::string& bytes)
    {
        // The old file is deleted first, so an empty string yields a new empty file rather than
        // leaving the previous content.
        file.deleteFile();
        if (bytes.empty())
            file.create(); // replaceWithData deletes a file it would leave empty
        else
            file.replaceWithData(bytes.data(), bytes.size());
        kqv::ConfigIniSettings settings;
        // Reading must succeed for any content the file holds, empty or junk included.
        EXPECT_TRUE(kqv::readConfigIni(file.getFullPathName().toRawUTF8(), settings));
        return settings;
    }
};

} // namespace

TEST_F(ConfigIniFile, EntriesAndTheirValues)
{
    // 79 characters fill one token, so a quote written right after it starts the next token.
    const std::string skinCut(79, 's');
    struct Case {
        const char* what;
        std::string text;
        int lock;
        int engine;
    };
    const Case cases[] = {
        {"both keys", "LockToPresetLengths = 1\nEmulationEngine = 2\n", 1, 2},
        {"hexadecimal", "EmulationEngine = 0x10", 0, 16},
        {"octal", "EmulationEngine = 010\n", 0, 8},
        {"negative", "EmulationEngine = -7\n", 0, -7},
        {"no number", "EmulationEngine = fast\n", 0, 0},
        {"leading digits", "EmulationEngine = 12abc\n", 0, 12},
        {"beyond int", "EmulationEngine = 99999999999999999999\nLockToPresetLengths = -99999999999999999999\n",
         INT_MIN, INT_MAX},
        {"last entry wins", "EmulationEngine = 1\nEmulationEngine = 3\n", 0, 3},
        {"keys are case-sensitive", "emulationengine = 3\nLOCKTOPRESETLENGTHS = 1\n", 0, 4},
        {"blanks of every kind", "\t\r\n  EmulationEngine\t=\r\n5 \r\n", 0, 5},
        {"no blanks before '='", "EmulationEngine =5", 0, 5},
        {"'=' is optional", "EmulationEngine 6", 0, 6},
        {"comments and blank lines only", "; EmulationEngine = 1\n\n   ;LockToPresetLengths = 1\n\n", 0, 4},
        {"comment at the end of the file", "EmulationEngine = 2\n; last", 0, 2},
        {"';' glued to a value is no comment",
         "EmulationEngine = 2; LockToPresetLengths = 1\n", 1, 2},
        // The glued token is not recognised and takes the next token as its value.
        {"key glued to '='", "EmulationEngine=5\nLockToPresetLengths = 2\n", 0, 4},
        {"unknown keys skip their value", "Colour = EmulationEngine\nEmulationEngine = 7\n", 0, 7},
        {"key without value at the end", "EmulationEngine = 2\nLockToPresetLengths =", 0, 2},
        {"plain quoted skin", "Skin = \"Coal-Medium.skn\"\nEmulationEngine = 2\n", 0, 2},
        {"quote right after a cut skin token swallows to the next quote",
         "Skin = " + skinCut + "\" EmulationEngine = 9 \" EmulationEngine = 2\n", 0, 2},
        {"unterminated quote after a cut skin token", "Skin = " + skinCut + "\"EmulationEngine = 9\n", 0, 4},
        {"empty file", "", 0, 4},
    };
    // Each case is read from a freshly written file. Values beyond int saturate, to INT_MAX for
    // the large positive engine value and to INT_MIN for the large negative lock value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto settings = read(c.text);
        EXPECT_EQ(settings.lockToPresetLengths, c.lock);
        EXPECT_EQ(settings.emulationEngine, c.engine);
    }
}

// Tokens are cut at 79 characters. A 15-letter key plus 65 letters is 80, which leaves one letter
// for the next token.
TEST_F(ConfigIniFile, LongWordsSplitIntoTokensOf79Characters)
{
    // 2 x 79 x 100 characters: 200 tokens, read as 100 key/value pairs.
    EXPECT_EQ(read(std::string(2 * 79 * 100, 'x') + "\nEmulationEngine = 6\n").emulationEngine, 6);
    // A key of exactly 79 characters followed by '=' right away.
    EXPECT_EQ(read(std::string(79, 'k') + "= 3 EmulationEngine = 1\n").emulationEngine, 1);
    // One character more: the key's tail and the '=' become the value token "k=".
    EXPECT_EQ(read("EmulationEngine" + std::string(65, 'k') + "= 3 EmulationEngine = 1\n").emulationEngine, 4);
}

TEST_F(ConfigIniFile, JunkNeverCrashes)
{
    std::string junk;
    juce::Random random(1234);
    // A fixed seed of 1234 gives the same 200000 random bytes on every run.
    for (int i = 0; i < 200000; ++i)
        junk.push_back(char(random.nextInt(256)));
    junk += "\nEmulationEngine = 11\n";
    const auto settings = read(junk);
    (void)settings; // whatever the junk says, reading ends

    // The explicit length of 21 keeps the zero byte; building the string from the literal alone
    // would stop at it.
    std::string withZeros("EmulationEngine\0 = 3\n", 21);
    EXPECT_EQ(read(withZeros).emulationEngine, 3) << "a zero byte ends the compared key";
}

// A missing, empty or null path returns false and leaves both fields as they were.
TEST(ConfigIni, MissingFileLeavesTheSettings)
{
    kqv::ConfigIniSettings settings;
    settings.lockToPresetLengths = 5;
    settings.emulationEngine = 6;
    EXPECT_FALSE(kqv::readConfigIni("/nonexistent/kqv/Config.ini", settings));
    EXPECT_FALSE(kqv::readConfigIni("", settings));
    EXPECT_FALSE(kqv::readConfigIni(nullptr, settings));
    EXPECT_EQ(settings.lockToPresetLengths, 5);
    EXPECT_EQ(settings.emulationEngine, 6);
}
