#pragma once
// For the tests of lookups below a folder: each case runs twice, with the
// kernel resolving names beneath the folder and with the walk by hand
// (INSTANTIATE_TEST_SUITE_P(Resolution, <suite>, kBothResolutions, resolutionName)).

#include "util/filesafety/FolderTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kqvtest {

enum class Resolution { kernel, walk };

inline const auto kBothResolutions = testing::Values(Resolution::kernel, Resolution::walk);

inline std::string resolutionName(const testing::TestParamInfo<Resolution>& info)
{
    return info.param == Resolution::kernel ? "Kernel" : "Walk";
}

// Names are resolved the way the test's parameter says; the kernel's way is
// skipped where the kernel has none.
class ResolvingTest : public testing::TestWithParam<Resolution> {
protected:
    void SetUp() override
    {
        kqv::forceWalkBelowFolder(GetParam() == Resolution::walk);
        if (GetParam() == Resolution::kernel && !kqv::kernelResolvesBelowFolder())
            GTEST_SKIP() << "this kernel resolves no names beneath a folder";
    }
    void TearDown() override { kqv::forceWalkBelowFolder(false); }
};

// The parts of a name written with '/'.
inline std::vector<std::string> split(const std::string& name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t slash; (slash = name.find('/', start)) != std::string::npos; start = slash + 1)
        parts.push_back(name.substr(start, slash - start));
    parts.push_back(name.substr(start));
    return parts;
}

} // namespace kqvtest
