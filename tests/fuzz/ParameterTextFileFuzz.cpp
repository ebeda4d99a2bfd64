// Fuzz target of the parameter text reader: the input is read as a ".kqvp"
// file; every assignment must name a loadable parameter with a value in 0..1,
// and reading the file must give what parsing the bytes gives.

#include "support/FuzzFile.h"

#include "processor/formats/ParameterTextFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = kqvfuzz::writeInputFile(data, size, ".kqvp");
    std::vector<kqv::ParameterAssignment> applied;
    const bool ok = kqv::readParameterFile([&](int i, float v) { applied.push_back({i, v}); }, path.c_str());
    if (!ok && !applied.empty())
        std::abort();
    if (applied.size() > size_t(kqv::kParameterFileLineLimit))
        std::abort();
    for (const auto& a : applied)
        if (a.index < 0 || a.index >= 166 || a.index == 33 || !(a.value >= 0.0f && a.value <= 1.0f))
            std::abort();

    const auto parsed = kqv::parseParameterText(reinterpret_cast<const char*>(data), size);
    if (ok) {
        if (parsed.size() != applied.size())
            std::abort();
        for (size_t k = 0; k < parsed.size(); ++k)
            if (parsed[k].index != applied[k].index || parsed[k].value != applied[k].value)
                std::abort();
    }
    return 0;
}
