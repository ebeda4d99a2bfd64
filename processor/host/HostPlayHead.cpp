/*
 * Converts the play head's optional-valued position into the older record whose fields are all
 * present.
 */
#include "processor/host/HostPlayHead.h"

namespace kqv {

bool readHostPosition(juce::AudioPlayHead* playHead, juce::AudioPlayHead::CurrentPositionInfo& position)
{
    if (playHead == nullptr)
        return false;
    const auto reported = playHead->getPosition();
    if (!reported.hasValue())
        return false;
    const auto bpm = reported->getBpm();
    const auto ppq = reported->getPpqPosition();
    // Either value alone is enough; a play head that reports only samples or seconds is refused
    // here.
    if (!bpm.hasValue() && !ppq.hasValue())
        return false;

    // Built fresh, so every value the host leaves out keeps the record's default instead of what
    // `position` held before.
    juce::AudioPlayHead::CurrentPositionInfo info;
    if (bpm)
        info.bpm = *bpm;
    if (ppq)
        info.ppqPosition = *ppq;
    if (const auto signature = reported->getTimeSignature()) {
        info.timeSigNumerator = signature->numerator;
        info.timeSigDenominator = signature->denominator;
    }
    if (const auto samples = reported->getTimeInSamples())
        info.timeInSamples = *samples;
    if (const auto seconds = reported->getTimeInSeconds())
        info.timeInSeconds = *seconds;
    if (const auto origin = reported->getEditOriginTime())
        info.editOriginTime = *origin;
    if (const auto barStart = reported->getPpqPositionOfLastBarStart())
        info.ppqPositionOfLastBarStart = *barStart;
    if (const auto frameRate = reported->getFrameRate())
        info.frameRate = *frameRate;
    if (const auto loop = reported->getLoopPoints()) {
        info.ppqLoopStart = loop->ppqStart;
        info.ppqLoopEnd = loop->ppqEnd;
    }
    // These three flags are plain booleans in the reported position and are copied without a
    // presence check.
    info.isPlaying = reported->getIsPlaying();
    info.isRecording = reported->getIsRecording();
    info.isLooping = reported->getIsLooping();
    // Assigned only at the end, so every false return leaves the caller's record untouched.
    position = info;
    return true;
}

} // namespace kqv
