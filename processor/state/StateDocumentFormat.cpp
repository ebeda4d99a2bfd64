/*
 * Converts PluginStateData to and from the XML state document. writeStateDocument puts the global
 * settings on the root element. When hasEngineSection is set, it adds an engine child holding host
 * parameters, flags, raw memory blocks, one kit element per pattern and the pattern names; it
 * always adds the controller and key maps. readStateDocument refuses a wrong root tag, then reads
 * each value with a fallback and clamps it to its range. It calls readEngineSection only when that
 * child exists, then reads the maps. A raw block replaces its member of the state only after it
 * decodes to its exact size and its values are bounded, while older child forms are read into
 * separate legacy fields.
 */
#include "processor/state/StateDocumentFormat.h"

#include "processor/state/RawStateBlock.h"
#include "processor/state/StateValueBounds.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace kqv {
namespace {

constexpr const char* kRootTag = "MYPLUGINSETTINGS";
constexpr const char* kEngineTag = "KQV2";
// Largest editor size kept from a document: the editor's largest panel, so
// that no stored size asks the first repaint for an image of gigabytes.
constexpr int kLargestWindowSide = 8192;

// For example numbered("Parameter", 12) gives "Parameter12".
juce::String numbered(const char* prefix, int i)
{
    return juce::String(prefix) + juce::String(i);
}

double readDoubleAttribute(const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    return element.getDoubleAttribute(name, fallback);
}

// NaN becomes 0 and anything else is clamped to [0, 1]; 1.7 gives 1.0.
float parameterValue(double value)
{
    if (std::isnan(value))
        return 0.0f;
    return float(std::clamp(value, 0.0, 1.0));
}

// Values below -1 become -1, for example -5; larger values, such as 200, pass unchanged.
int mapEntry(int value)
{
    return value < -1 ? -1 : value;
}

// A text that is kept only when it is not longer than kStateNameLength.
juce::String boundedName(const juce::String& text)
{
    // Too long a text becomes empty rather than cut. The limit counts characters.
    return text.length() <= kStateNameLength ? text : juce::String();
}

void readKit(const juce::XmlElement& element, KitPathSet& kit, juce::String& sampleFolder)
{
    // Each read starts from a fresh set, so a slot whose path is missing or too long keeps the
    // fresh value rather than one from an earlier element.
    kit = KitPathSet{};
    kit.present = true;
    const juce::String folder = boundedName(element.getStringAttribute("SampleDir"));
    // An empty folder leaves the current one. Across every kit element read, the last non-empty
    // folder wins.
    if (folder.isNotEmpty())
        sampleFolder = folder;
    for (int j = 0; j < kPartCount; ++j) {
        const juce::String path = element.getStringAttribute(numbered("pcmname", j));
        const char* utf8 = path.toRawUTF8();
        // Counted in UTF-8 bytes, so the check below holds the copy, terminator included, inside
        // the slot.
        const size_t length = std::strlen(utf8);
        // A path that does not fit its slot would name another file when cut.
        if (length < size_t(kKitPathLength))
            std::memcpy(kit.paths[j], utf8, length + 1);
    }
}

void readLegacyPattern(const juce::XmlElement& element, LegacyPatternRecord& record)
{
    record.present = true;
    // Each value falls back to its default when missing and is clamped; a length of 0 becomes 1.
    record.length = int8_t(std::clamp(readIntAttribute(element, "length", 16), 1, kMaxPatternSteps));
    record.shuffle = int8_t(std::clamp(readIntAttribute(element, "shuffle", 0), 0, 127));
    record.scale = int8_t(std::clamp(readIntAttribute(element, "prescale", 2), 0, 3));
    record.shuffleOn = int8_t(std::clamp(readIntAttribute(element, "shuffleenabled", 0), 0, 1));
    for (int j = 0; j < kMaxPatternSteps; ++j) {
        const juce::XmlElement* step = element.getChildByName(numbered("Step", j));
        if (step == nullptr)
            continue;
        record.stepPresent[j] = true;
        // Each byte of the step comes from Flags<k>, keeping its low 8 bits; "300" gives 44. A
        // step without its element keeps stepPresent false and its old bytes.
        uint8_t bytes[sizeof(PatternStep)];
        for (int k = 0; k < int(sizeof(PatternStep)); ++k)
            bytes[k] = uint8_t(readIntAttribute(*step, numbered("Flags", k), 0) & 0xFF);
        std::memcpy(&record.steps[j], bytes, sizeof bytes);
    }
}

bool readBlock(const juce::XmlElement& element, juce::StringRef name, void* destination, size_t size)
{
    // A missing attribute and a failed decode both give false, and the destination is left
    // unchanged.
    return element.hasAttribute(name) && decodeRawStateBlock(element.getStringAttribute(name), destination, size);
}

// i for an attribute named "Parameter<i>" (i written plainly, 0 to 277);
// -1 for any other name.
int parameterIndexOf(const juce::String& name)
{
    static const juce::String prefix("Parameter");
    if (!name.startsWith(prefix))
        return -1;
    const char* digits = name.toRawUTF8() + prefix.length();
    int index = 0;
    int count = 0;
    // At most four digits are taken. A fifth leaves digits[count] non-NUL, so the name is refused.
    // "Parameter12" gives 12; "Parameter07" and "Parameter" give -1.
    for (; digits[count] >= '0' && digits[count] <= '9' && count < 4; ++count)
        index = index * 10 + (digits[count] - '0');
    const bool plain = count > 0 && digits[count] == 0 && (count == 1 || digits[0] != '0');
    return plain && index < kStateHostParameterCount ? index : -1;
}

// Parameter<i> for i below the count and for the uncounted ones, each the
// first attribute of its name as a lookup by name would find it, in one pass
// over the attributes. A counted one that is missing takes its default, an
// uncounted one 0, the default of every such host parameter.
void readParameters(const juce::XmlElement& section, const float* parameterDefaults, PluginStateData& state)
{
    bool given[kStateHostParameterCount] = {};
    const int attributeCount = section.getNumAttributes();
    for (int a = 0; a < attributeCount; ++a) {
        const int i = parameterIndexOf(section.getAttributeName(a));
        // Skips other names, counted indices at or above parameterCount, and any repeat of an
        // index already read.
        if (i < 0 || (i < kStateParameterCount && i >= state.parameterCount) || given[i])
            continue;
        given[i] = true;
        state.parameterValues[i] = parameterValue(section.getAttributeValue(a).getDoubleValue());
    }
    for (int i = 0; i < state.parameterCount; ++i)
        if (!given[i])
            state.parameterValues[i] = parameterValue(parameterDefaults != nullptr ? parameterDefaults[i] : 0.0);
    for (int i = kStateParameterCount; i < kStateHostParameterCount; ++i)
        if (!given[i])
            state.parameterValues[i] = 0.0f;
}

void readEngineSection(const juce::XmlElement& section, const float* parameterDefaults, PluginStateData& state)
{
    state.hasEngineSection = true;
    // parameterCount must be set before readParameters, which uses it to decide which counted
    // indices to take.
    state.currentPattern = std::clamp(readIntAttribute(section, "CurrentPattern", 0), 0, kPatternCount - 1);
    state.parameterCount = std::clamp(readIntAttribute(section, "NumberOfParameters", 0), 0, kStateParameterCount);
    readParameters(section, parameterDefaults, state);
    state.patternWrite = readIntAttribute(section, "PatternWrite", 1);
    state.usePitchMode = readIntAttribute(section, "UsePitchMode", 0);
    state.useLatchPitch = readIntAttribute(section, "UseLatchPitch", 1);
    state.useOutputLimiter = readIntAttribute(section, "UseOutputLimiter", 1);
    state.usePatternParameters = readIntAttribute(section, "UsePatternParameters", 1);
    state.useMidiNoteTrigger = readIntAttribute(section, "UseMidiNoteTrigger", 1);

    // The buffer has the block's exact byte size. The state's vector is replaced only when
    // decoding succeeds, so otherwise the writer finds a size mismatch and omits the attribute.
    std::vector<float> values(size_t(kPatternCount) * kParameterSlotCount);
    if (readBlock(section, "PatternParameters", values.data(), kPatternParameterBlockSize)) {
        for (float& v : values)
            v = boundParameterValue(v);
        state.patternParameters = std::move(values);
    }
    std::vector<Pattern> patterns(kPatternCount);
    if (readBlock(section, "KQV2Patterns", patterns.data(), kPatternStoreBlockSize)) {
        for (Pattern& pattern : patterns)
            boundPatternRecord(pattern);
        state.patterns = std::move(patterns);
    }
    // Moved into the state only when the block decodes; otherwise automation stays as it was.
    auto automation = std::make_unique<AutomationTable>();
    if (readBlock(section, "KQV2Automation", automation.get(), kAutomationBlockSize)) {
        boundAutomationTable(*automation);
        state.automation = std::move(automation);
    }

    for (int p = 0; p < kPatternCount; ++p) {
        const juce::XmlElement* element = section.getChildByName(numbered("KQV2Pattern", p));
        if (element == nullptr)
            continue;
        // The legacy records are allocated on the first legacy element found; they stay empty when
        // there is none.
        if (state.legacyPatterns.empty())
            state.legacyPatterns.resize(kPatternCount);
        readLegacyPattern(*element, state.legacyPatterns[size_t(p)]);
    }

    // Every such child is read into the single legacyKit, and since readKit resets the set, the
    // last one wins.
    for (const juce::XmlElement* element : section.getChildWithTagNameIterator("KQV2PCMPack"))
        readKit(*element, state.legacyKit, state.sampleFolder);

    // Read after the legacy kit, so a folder given here overrides one from the legacy element.
    for (int p = 0; p < kPatternCount; ++p)
        if (const juce::XmlElement* element = section.getChildByName(numbered("PCMPack", p)))
            readKit(*element, state.kits[size_t(p)], state.sampleFolder);

    // Marked present even if no name is given; each missing or over-long name becomes empty.
    if (const juce::XmlElement* names = section.getChildByName("PatternNames")) {
        state.hasPatternNames = true;
        for (int i = 0; i < kPatternCount; ++i)
            state.patternNames[i] = boundedName(names->getStringAttribute(numbered("PatternName", i)));
    }
}

void readMaps(const juce::XmlElement& root, PluginStateData& state)
{
    // The older form marks only the entries it holds. MidiCCMap, read after it, overrides it and
    // marks every entry, a missing one as -1.
    if (const juce::XmlElement* legacy = root.getChildByName("midicc")) {
        for (int i = 0; i < kStateMapSize; ++i)
            if (const juce::XmlElement* entry = legacy->getChildByName(numbered("midicc", i))) {
                state.controllerGiven[i] = true;
                state.controllerMap[i] = mapEntry(readIntAttribute(*entry, "controller", -1));
            }
    }
    if (const juce::XmlElement* map = root.getChildByName("MidiCCMap")) {
        for (int i = 0; i < kStateMapSize; ++i) {
            state.controllerGiven[i] = true;
            state.controllerMap[i] = mapEntry(readIntAttribute(*map, numbered("cc", i), -1));
        }
    }
    if (const juce::XmlElement* map = root.getChildByName("MidiKeyMap")) {
        for (int i = 0; i < kStateMapSize; ++i) {
            state.keyGiven[i] = true;
            state.keyMap[i] = mapEntry(readIntAttribute(*map, numbered("key", i), -1));
        }
    }
}

juce::String kitPathText(const char (&path)[kKitPathLength])
{
    const void* end = std::memchr(path, 0, kKitPathLength);
    // A path with no NUL in its slot is read as kKitPathLength - 1 bytes, dropping the last byte.
    const size_t length = end != nullptr ? size_t(static_cast<const char*>(end) - path) : kKitPathLength - 1;
    return juce::String::fromUTF8(path, int(length));
}

} // namespace

// Skips leading whitespace, takes an optional '-', then digits up to the first non-digit, ignoring
// the rest. "12abc" gives 12; "+5" and "abc" give 0, not the fallback. "-2147483648" gives INT_MIN
// and "99999999999" gives INT_MAX.
int readIntAttribute(const juce::XmlElement& element, juce::StringRef name, int fallback)
{
    if (!element.hasAttribute(name))
        return fallback;
    const juce::String text = element.getStringAttribute(name);
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long long value = 0;
    for (;; ++p) {
        const juce::juce_wchar c = *p;
        if (c < '0' || c > '9')
            break;
        // Capping at INT_MAX + 1 keeps value * 10 far inside long long however many digits follow.
        value = std::min(value * 10 + (c - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative)
        value = -value;
    return int(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

std::unique_ptr<juce::XmlElement> writeStateDocument(const PluginStateData& state)
{
    auto root = std::make_unique<juce::XmlElement>(kRootTag);
    root->setAttribute("uiWidth", state.uiWidth);
    root->setAttribute("uiHeight", state.uiHeight);
    root->setAttribute("MidiMode", state.midiMode);
    root->setAttribute("SyncMode", state.syncMode);
    root->setAttribute("MidiOutput", state.midiOutput);
    root->setAttribute("PatternLock", state.patternLock);
    root->setAttribute("Improved909", state.improved909);
    root->setAttribute("Improved808", state.improved808);
    root->setAttribute("Improved606", state.improved606);
    root->setAttribute("MultioutEnabled", state.multioutEnabled);
    root->setAttribute("Tempo", boundTempo(state.tempo)); // the number writer has no text for NaN

    if (state.hasEngineSection) {
        juce::XmlElement* section = root->createNewChildElement(kEngineTag);
        section->setAttribute("CurrentPattern", state.currentPattern);
        // The count is clamped again and every value passes parameterValue, so no NaN or
        // out-of-range value is written.
        const int count = std::clamp(state.parameterCount, 0, kStateParameterCount);
        section->setAttribute("NumberOfParameters", count);
        for (int i = 0; i < count; ++i)
            section->setAttribute(numbered("Parameter", i), double(parameterValue(state.parameterValues[i])));
        for (int i = kStateParameterCount; i < kStateHostParameterCount; ++i)
            section->setAttribute(numbered("Parameter", i), double(parameterValue(state.parameterValues[i])));
        section->setAttribute("PatternWrite", state.patternWrite);
        section->setAttribute("UsePitchMode", state.usePitchMode);
        section->setAttribute("UseLatchPitch", state.useLatchPitch);
        section->setAttribute("UseOutputLimiter", state.useOutputLimiter);
        section->setAttribute("UsePatternParameters", state.usePatternParameters);
        section->setAttribute("UseMidiNoteTrigger", state.useMidiNoteTrigger);
        // A block is written only when its vector matches the block size exactly; an empty vector
        // omits the attribute.
        if (state.patternParameters.size() * sizeof(float) == kPatternParameterBlockSize)
            section->setAttribute("PatternParameters",
                                  encodeRawStateBlock(state.patternParameters.data(), kPatternParameterBlockSize));
        if (state.patterns.size() * sizeof(Pattern) == kPatternStoreBlockSize)
            section->setAttribute("KQV2Patterns", encodeRawStateBlock(state.patterns.data(), kPatternStoreBlockSize));
        if (state.automation != nullptr)
            section->setAttribute("KQV2Automation", encodeRawStateBlock(state.automation.get(), kAutomationBlockSize));

        // Every kit element repeats the same SampleDir.
        for (int p = 0; p < kPatternCount && size_t(p) < state.kits.size(); ++p) {
            const KitPathSet& kit = state.kits[size_t(p)];
            juce::XmlElement* element = section->createNewChildElement(numbered("PCMPack", p));
            element->setAttribute("SampleDir", state.sampleFolder);
            for (int j = 0; j < kPartCount; ++j)
                element->setAttribute(numbered("pcmname", j), kitPathText(kit.paths[j]));
        }
        juce::XmlElement* names = section->createNewChildElement("PatternNames");
        for (int i = 0; i < kPatternCount; ++i)
            names->setAttribute(numbered("PatternName", i), state.patternNames[i]);
    }

    // Every map entry is always written, so reading the document back marks each entry as given.
    juce::XmlElement* controllers = root->createNewChildElement("MidiCCMap");
    for (int i = 0; i < kStateMapSize; ++i)
        controllers->setAttribute(numbered("cc", i), state.controllerMap[i]);
    juce::XmlElement* keys = root->createNewChildElement("MidiKeyMap");
    for (int i = 0; i < kStateMapSize; ++i)
        keys->setAttribute(numbered("key", i), state.keyMap[i]);
    return root;
}

bool readStateDocument(const juce::XmlElement& root, const float* parameterDefaults, PluginStateData& state)
{
    // Refused before any field of the state changes.
    if (!root.hasTagName(kRootTag))
        return false;
    // The state's incoming size serves as the fallback, and the result is clamped to 0 to
    // kLargestWindowSide.
    state.uiWidth = std::clamp(readIntAttribute(root, "uiWidth", state.uiWidth), 0, kLargestWindowSide);
    state.uiHeight = std::clamp(readIntAttribute(root, "uiHeight", state.uiHeight), 0, kLargestWindowSide);
    state.midiMode = readIntAttribute(root, "MidiMode", 0);
    state.syncMode = readIntAttribute(root, "SyncMode", 1);
    state.midiOutput = readIntAttribute(root, "MidiOutput", 0);
    state.tempo = boundTempo(readDoubleAttribute(root, "Tempo", 120.0));
    state.patternLock = readIntAttribute(root, "PatternLock", 0);
    state.improved909 = readIntAttribute(root, "Improved909", 1);
    state.improved808 = readIntAttribute(root, "Improved808", 1);
    state.improved606 = readIntAttribute(root, "Improved606", 1);
    state.multioutEnabled = readIntAttribute(root, "MultioutEnabled", 0);

    // Only then does hasEngineSection become true.
    if (const juce::XmlElement* section = root.getChildByName(kEngineTag))
        readEngineSection(*section, parameterDefaults, state);
    // The maps are read even when there is no engine section.
    readMaps(root, state);
    // Once the root tag matches, the result is true whatever else the document holds.
    return true;
}

} // namespace kqv
