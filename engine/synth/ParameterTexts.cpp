// The engine's parameter names and value texts: the shared tables, with the
// stored values that some texts show taken from this engine.

#include "synth/Synth808.h"

#include "params/ParameterNames.h"

#include <cstdio>

namespace kqv {

void Synth808::getParameterName(int index, char* out, size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return;
    std::snprintf(out, outSize, "%s", kqv::getParameterName(index));
}

void Synth808::getParameterText(int index, float value, char* out, size_t outSize) const
{
    const int source = parameterTextSource(index);
    const float sourceValue = source >= 0 ? getEffectiveParameter(source) : 0.0f;
    kqv::getParameterText(index, value, sourceValue, out, outSize);
}

} // namespace kqv
