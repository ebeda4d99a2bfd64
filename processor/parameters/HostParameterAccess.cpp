/*
 * Gives by-index access to a processor's host parameters. Each public function finds the parameter
 * object through parameterAt. When the index has none, it does nothing, or returns 0 or an empty
 * string. Otherwise it forwards to the parameter object, passing written values through unitValue
 * first.
 */
#include "processor/parameters/HostParameterAccess.h"

#include <cmath>

namespace kqv {

namespace {

juce::AudioProcessorParameter* parameterAt(const juce::AudioProcessor& processor, int index)
{
    return processor.getParameters()[index]; // nullptr outside the list
}

float unitValue(float value)
{
    // jlimit lets NaN through unchanged, so NaN is mapped to 0 before clamping. For example, 1.3
    // gives 1, -0.2 gives 0 and NaN gives 0.
    if (std::isnan(value))
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, value);
}

} // namespace

void setHostParameter(juce::AudioProcessor& processor, int index, float value)
{
    if (auto* parameter = parameterAt(processor, index))
        parameter->setValue(unitValue(value));
}

void setHostParameterNotifyingHost(juce::AudioProcessor& processor, int index, float value)
{
    if (auto* parameter = parameterAt(processor, index))
        parameter->setValueNotifyingHost(unitValue(value));
}

void notifyHostOfParameter(juce::AudioProcessor& processor, int index, float value)
{
    if (auto* parameter = parameterAt(processor, index))
        parameter->sendValueChangedMessageToListeners(unitValue(value));
}

float getHostParameter(const juce::AudioProcessor& processor, int index)
{
    if (auto* parameter = parameterAt(processor, index))
        return parameter->getValue();
    return 0.0f;
}

juce::String getHostParameterName(const juce::AudioProcessor& processor, int index)
{
    // 512 is the longest name asked of the parameter.
    if (auto* parameter = parameterAt(processor, index))
        return parameter->getName(512);
    return {};
}

void beginHostParameterGesture(juce::AudioProcessor& processor, int index)
{
    if (auto* parameter = parameterAt(processor, index))
        parameter->beginChangeGesture();
}

void endHostParameterGesture(juce::AudioProcessor& processor, int index)
{
    if (auto* parameter = parameterAt(processor, index))
        parameter->endChangeGesture();
}

} // namespace kqv
