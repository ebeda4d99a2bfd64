// Starts the standalone program under the test's X display (Xvfb in CI), as
// a user would with no audio device, waits for its window, closes the window
// the way a window manager's close button does, and checks that the program
// ends by itself with exit code 0.

#include "support/StandaloneProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(StandaloneProgram, OpensItsWindowAndClosesCleanly)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
    // A fresh settings folder, so no earlier run's state or device choice
    // is picked up.
    juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    kqvtest::StandaloneProgram program(home.getFile());
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForWindow()) << program.problem;
    EXPECT_TRUE(program.closeAndWait()) << "the program did not end after its window closed";
    EXPECT_EQ(program.exitCode(), 0u);
}
