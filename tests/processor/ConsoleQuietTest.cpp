// A host's console receives nothing from the plug-in unless the developer
// asks for trace lines: an instance's start-up and a state restore print
// nothing to standard output or standard error without KQV1X_TRACE, and
// their trace lines with it. The variable is read once per process, so each
// setting runs in a process of its own (this program again, on one test).

#include "processor/PluginProcessor.h"
#include "support/ScopedDataFolder.h"
#include "support/TestAudioFiles.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Everything written to file descriptors 1 and 2 while it lives, by any code
// of the process.
class ConsoleCapture {
public:
    ConsoleCapture() : file(std::tmpfile())
    {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut = ::dup(1);
        savedErr = ::dup(2);
        ::dup2(::fileno(file), 1);
        ::dup2(::fileno(file), 2);
    }

    ~ConsoleCapture()
    {
        finish();
        std::fclose(file);
    }

    std::string finish()
    {
        if (savedOut >= 0) {
            std::fflush(stdout);
            std::fflush(stderr);
            ::dup2(savedOut, 1);
            ::dup2(savedErr, 2);
            ::close(savedOut);
            ::close(savedErr);
            savedOut = savedErr = -1;
        }
        std::string text;
        std::rewind(file);
        char chunk[4096];
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            text.append(chunk, got);
        return text;
    }

private:
    std::FILE* file;
    int savedOut = -1;
    int savedErr = -1;
};

// A state whose kit names a sample for every part of every pattern, as a
// saved project has them.
juce::MemoryBlock stateWithKits(const juce::File& sample)
{
    PluginProcessor source;
    for (int p = 0; p < kqv::kPatternCount; ++p)
        for (int part = 0; part < kqv::kPartCount; ++part)
            source.engine->kitPaths.setPath(p, part, sample.getFullPathName().toRawUTF8());
    juce::MemoryBlock block;
    source.getStateInformation(block);
    return block;
}

// Runs in its own process, with or without the variable: what the start-up
// and the restore print is all there is to see.
TEST(ConsoleQuiet, StartUpAndRestorePrintOnlyWhenTraced)
{
    testing_support::ScopedDataFolder data;
    kqvtest::writeMono(data.file("Samples/909/CP_2.wav"), 100); // a factory sample to read at start-up
    const juce::File sample = data.file("Samples/kick.wav");
    kqvtest::writeMono(sample, 100);
    const juce::MemoryBlock state = stateWithKits(sample);

    ConsoleCapture console;
    {
        PluginProcessor processor;
        processor.setStateInformation(state.getData(), int(state.getSize()));
    }
    const std::string printed = console.finish();

    if (std::getenv(kqv::kTraceVariable) == nullptr) {
        EXPECT_EQ(printed, "");
    } else {
        EXPECT_NE(printed.find("Reading input file: "), std::string::npos); // the factory samples
        EXPECT_NE(printed.find("Loading sample 10: "), std::string::npos);  // the restored kits
        EXPECT_NE(printed.find("Version: KQV1x"), std::string::npos);
    }
}

// Exit status of this program running the test above, with KQV1X_TRACE set
// to `trace` or removed when it is null; its own output goes nowhere.
int runQuietTestInOwnProcess(const char* trace)
{
    std::vector<std::string> variables;
    const std::string prefix = std::string(kqv::kTraceVariable) + "=";
    for (char** v = environ; *v != nullptr; ++v)
        if (std::string(*v).compare(0, prefix.size(), prefix) != 0)
            variables.emplace_back(*v);
    if (trace != nullptr)
        variables.push_back(prefix + trace);
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=ConsoleQuiet.StartUpAndRestorePrintOnlyWhenTraced";
    char* argv[] = {program.data(), filter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ConsoleQuiet, TraceLinesFollowTheVariable)
{
    EXPECT_EQ(runQuietTestInOwnProcess(nullptr), 0) << "printed without " << kqv::kTraceVariable;
    EXPECT_EQ(runQuietTestInOwnProcess("1"), 0) << "no trace lines with " << kqv::kTraceVariable;
}

} // namespace
