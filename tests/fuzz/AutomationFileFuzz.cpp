// Fuzz target of the automation file reader: the input is read as a ".pcf"
// file and loaded into a table that holds points of other patterns; the
// table must stay within its bounds, and writing the loaded pattern and
// reading it back must give the same points.

#include "support/FuzzFile.h"

#include "processor/formats/AutomationFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kPattern = 9;
    const std::string& path = kqvfuzz::writeInputFile(data, size, ".pcf");
    std::vector<kqv::AutomationPoint> points;
    if (!kqv::readAutomationFile(points, path.c_str()))
        return 0;
    if (points.size() > size_t(kqv::AutomationTable::kCapacity))
        std::abort();
    for (const auto& p : points)
        if (p.parameter < -1 || p.parameter > 255 || p.step < 0 || p.step > 31 || !std::isfinite(p.value) ||
            p.value > 1.0f)
            std::abort();

    auto table = std::make_unique<kqv::AutomationTable>();
    for (int i = 0; i < 100; ++i)
        table->insertPoint(i, i % 3 == 0 ? kPattern : 1, i % 32, 0.5f);
    kqv::replacePatternAutomation(*table, kPattern, points);
    if (table->count < 0 || table->count > kqv::AutomationTable::kCapacity)
        std::abort();
    for (int i = 0; i < table->count; ++i)
        if (table->points[i].pattern == 1 && table->points[i].parameter != i)
            std::abort(); // another pattern's point was overwritten

    const std::string copyPath = path + ".copy";
    if (!kqv::writeAutomationFile(*table, kPattern, copyPath.c_str()))
        std::abort();
    std::vector<kqv::AutomationPoint> back;
    if (!kqv::readAutomationFile(back, copyPath.c_str()))
        std::abort();
    size_t k = 0;
    for (int i = 0; i < table->count; ++i) {
        const auto& p = table->points[i];
        if (p.pattern != kPattern)
            continue;
        if (k >= back.size() || back[k].parameter != p.parameter || back[k].step != p.step ||
            std::fabs(back[k].value - p.value) > 1e-6f)
            std::abort();
        ++k;
    }
    if (k != back.size())
        std::abort();
    std::remove(copyPath.c_str());
    return 0;
}
