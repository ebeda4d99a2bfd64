#include "util/NativePath.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using kqv::nativePath;

TEST(NativePath, TurnsEitherSeparatorIntoTheNativeOne)
{
#ifdef _WIN32
    const char* native[] = {"C:\\Data\\Samples\\909\\BD0.wav", "Samples\\909\\BD0.wav", "BD0.wav", ""};
#else
    const char* native[] = {"C:/Data/Samples/909/BD0.wav", "Samples/909/BD0.wav", "BD0.wav", ""};
#endif
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Data\\Samples/909\\BD0.wav", native[0]},
        {"Samples/909/BD0.wav", native[1]},
        {"BD0.wav", native[2]},
        {"", native[3]},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(nativePath(path), std::string(expected)) << path;
    EXPECT_EQ(nativePath(nullptr), std::string());
}
