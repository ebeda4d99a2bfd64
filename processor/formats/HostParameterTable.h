#pragma once
// The host parameters as the processor declares them, without the framework:
// the 83 named parameters (id, display name, kind, the default reported to the
// host and the value the processor starts with), the generic parameters that
// follow them ("param5" .. "param199"), and the processor's initial values
// for the indices that feed engine parameters. Host parameter i feeds engine
// parameter i for i below 166. The parameter text file is keyed by these
// display names.

#include <functional>

namespace kqv {

constexpr int kHostParameterCount = 278;
constexpr int kNamedHostParameterCount = 83;
constexpr int kFedHostParameterCount = 166;     // host parameters that feed the engine
constexpr int kFirstGenericParameterNumber = 5; // host index 83 is "param5"
constexpr int kMasterVolumeParameter = 33;      // never taken from a pattern or a file

enum class HostParameterKind {
    continuous, // float over 0..1, no step, texts "%.2f"
    onOff,      // integer 0..1, texts "0.00" / "1.00"
    waveSwitch, // integer 0..1, texts "303 Saw" / "303 Square"
};

struct NamedHostParameter {
    const char* id;          // "kBDlevel" and so on
    const char* name;        // display name, e.g. "BD level"
    HostParameterKind kind;
    float declaredDefault; // the default the host is told
    float initialValue;    // the value the processor starts with and resets to
};

// Named parameter 0..82; the index is clamped to that range.
const NamedHostParameter& namedHostParameter(int index);

// Id and display name of host parameter 0..277 ("param<n>" and "Param<n>"
// for the generic ones, n = index - 78); "" outside that range.
const char* hostParameterId(int index);
const char* hostParameterName(int index);

// The processor's initial value of host parameter `index`: the named
// parameters' initial values, the fixed values of the generic ones that feed
// the engine (83 to 165), 0 for every other index.
float parameterDefault(int index);

// Sets host parameters 0 to 165, all but the master volume, to their initial
// values through `setHostParameter` (which the processor implements without
// notifying the host).
void resetParametersToDefaults(const std::function<void(int index, float value)>& setHostParameter);

} // namespace kqv
