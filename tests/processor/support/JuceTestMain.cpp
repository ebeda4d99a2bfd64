// main() of the processor, editor and panel tests: runs GoogleTest with
// JUCE's message manager in place, as a host would have it, on an X display
// made ready for windows before the framework opens it.

#include "TestDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <optional>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) shows no window.
    std::optional<kqvtest::TestDisplay> display;
    if (!GTEST_FLAG_GET(list_tests))
        display.emplace();
    juce::ScopedJuceInitialiser_GUI juce;
    if (display.has_value())
        if (const std::string problem = display->problem(); !problem.empty()) {
            std::cerr << problem << "\n";
            return 1;
        }
    return RUN_ALL_TESTS();
}
