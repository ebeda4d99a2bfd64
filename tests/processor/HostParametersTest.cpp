// The processor's 278 host parameters: ids, names, kinds, defaults and initial
// values against the reviewed table; value texts; the per-index helpers.

#include "processor/parameters/HostParameterAccess.h"
#include "processor/parameters/HostParameters.h"
#include "processor/PluginProcessor.h"
#include "support/ExpectedHostParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Each test gets its own heap-allocated processor. parameter() indexes getParameters() without
// bounds checks, so callers pass indices that exist.
struct ProcessorFixture : ::testing::Test {
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();

    juce::AudioProcessorParameter* parameter(int index) const
    {
        return processor->getParameters()[index];
    }
};

// A parameter without an id maps to "<no id>", so a mismatch shows up as a readable failure rather
// than a null dereference.
std::string idOf(juce::AudioProcessorParameter* p)
{
    auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*>(p);
    return withId != nullptr ? withId->paramID.toStdString() : std::string("<no id>");
}

// Integer parameters must span 0 to 1. They count as Wave when their text at 1 is "303 Square" and
// as Switch otherwise. Every other parameter must be a continuous, unskewed 0-to-1 float. A failed
// cast is recorded and still returns Float.
expected::Kind kindOf(juce::AudioProcessorParameter* p)
{
    if (auto* i = dynamic_cast<juce::AudioParameterInt*>(p)) {
        EXPECT_EQ(i->getRange().getStart(), 0);
        EXPECT_EQ(i->getRange().getEnd(), 1);
        return p->getText(1.0f, 32) == "303 Square" ? expected::Kind::Wave : expected::Kind::Switch;
    }
    auto* f = dynamic_cast<juce::AudioParameterFloat*>(p);
    EXPECT_NE(f, nullptr) << "neither float nor integer";
    if (f != nullptr) {
        EXPECT_EQ(f->range.start, 0.0f);
        EXPECT_EQ(f->range.end, 1.0f);
        EXPECT_EQ(f->range.interval, 0.0f) << "continuous";
        EXPECT_EQ(f->range.skew, 1.0f);
    }
    return expected::Kind::Float;
}

} // namespace

// The first kNamedCount parameters match the reviewed table and are owned by parameterState. The
// rest have generic ids and names, a default of 0, and no entry in the state.
TEST_F(ProcessorFixture, EveryParameterMatchesTheReviewedTable)
{
    ASSERT_EQ(processor->getParameters().size(), expected::kParameterCount);

    for (const auto& e : expected::namedParameters) {
        SCOPED_TRACE(e.id);
        auto* p = parameter(e.index);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterIndex(), e.index);
        EXPECT_EQ(idOf(p), e.id);
        EXPECT_EQ(p->getName(100).toStdString(), e.name);
        EXPECT_EQ(p->getLabel(), "");
        EXPECT_EQ(p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_EQ(kindOf(p), e.kind);
        EXPECT_FLOAT_EQ(p->getDefaultValue(), e.declaredDefault);
        EXPECT_FLOAT_EQ(p->getValue(), e.initialValue);
        // The named ones are the value-tree state's.
        EXPECT_EQ(processor->parameterState.getParameter(juce::String(e.id)), p);
    }

    for (int index = expected::kNamedCount; index < expected::kParameterCount; ++index) {
        SCOPED_TRACE(index);
        auto* p = parameter(index);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(idOf(p), expected::genericId(index));
        EXPECT_EQ(p->getName(100).toStdString(), expected::genericName(index));
        EXPECT_EQ(kindOf(p), expected::Kind::Float);
        EXPECT_EQ(p->getDefaultValue(), 0.0f);
        EXPECT_FLOAT_EQ(p->getValue(), expected::genericInitialValue(index));
        EXPECT_EQ(processor->parameterState.getParameter(juce::String(idOf(p))), nullptr);
    }
    // Both spot checks fit a generic id number of index minus 78: 83 gives param5 and 277 gives
    // param199.
    EXPECT_EQ(idOf(parameter(83)), "param5");
    EXPECT_EQ(idOf(parameter(277)), "param199");
}

TEST_F(ProcessorFixture, DefaultsTableServesTheEngineIndicesOnly)
{
    // The defaults table covers only the 166 engine indices. Each entry equals the parameter's
    // initial value, from the named table or the generic formula.
    EXPECT_EQ(processor->numberOfParameters, 166);
    for (int i = 0; i < 166; ++i) {
        const float want = i < expected::kNamedCount ? expected::namedParameters[i].initialValue
                                                     : expected::genericInitialValue(i);
        EXPECT_FLOAT_EQ(processor->parameterDefaults[i], want) << i;
        EXPECT_FLOAT_EQ(processor->getParameterDefaultValue(i), want) << i;
    }
    // Outside the engine's index space there is no default, whatever the table holds.
    processor->setParameterDefault(200, 0.9f);
    EXPECT_FLOAT_EQ(processor->parameterDefaults[200], 0.9f);
    for (int index : {166, 200, 255, 256, 300, -1, std::numeric_limits<int>::min()})
        EXPECT_EQ(processor->getParameterDefaultValue(index), 0.0f) << index;
    processor->setParameterDefault(-1, 0.3f);  // ignored
    processor->setParameterDefault(256, 0.3f); // ignored
    processor->setParameterDefault(7, 0.25f);
    EXPECT_FLOAT_EQ(processor->getParameterDefaultValue(7), 0.25f);
}

TEST_F(ProcessorFixture, ValueTextsAsTheHostShowsThem)
{
    struct Case {
        int index;
        float value;
        const char* text;
    };
    // Texts use two decimals. 0.755f prints "0.75". Switch 70 prints 0.4 as "0.00". The wave
    // parameters 29 and 32 print names, with 0.6 already showing "303 Square".
    const Case cases[] = {
        {6, 0.755f, "0.75"}, // 0.755f lies just below 0.755
        {33, 0.5f, "0.50"},
        {58, 1.0f, "1.00"},
        {59, 1.0f, "1.00"},   // on/off switches print their integer as a float
        {70, 0.0f, "0.00"},
        {70, 0.4f, "0.00"},
        {29, 0.0f, "303 Saw"},
        {29, 1.0f, "303 Square"},
        {32, 0.6f, "303 Square"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parameter(c.index)->getText(c.value, 64), c.text) << c.index << " " << c.value;
}

TEST_F(ProcessorFixture, TextsTypedByTheUserBecomeValues)
{
    struct Case {
        int index;
        const char* text;
        float value;
    };
    // Float texts are clamped to 0..1, and unparsable text gives 0. Switches truncate. The wave
    // parameter reads the leading integer: "303 square" gives 303, clamped to 1; "Square" has no
    // number and gives 0; "-4" clamps to 0.
    const Case cases[] = {
        {6, "0.3", 0.3f},
        {6, "abc", 0.0f},
        {6, "7", 1.0f},    // the range limits what the text says
        {6, "1e40", 1.0f}, // far beyond float
        {59, "0.9", 0.0f}, // switches truncate toward zero
        {59, "1.7", 1.0f},
        {29, "303 Saw", 0.0f},
        {29, "303 Square", 1.0f},
        {29, "7", 1.0f},
        {29, "303 square", 1.0f}, // not the exact text: its leading number, 303
        {29, "Square", 0.0f},
        {32, "-4", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(parameter(c.index)->getValueForText(c.text), c.value) << c.index << " " << c.text;
}

// Integer parsing saturates at the int limits instead of overflowing. Switch parsing truncates
// toward zero ("-0.9" gives 0) and also saturates for huge exponents. Float parsing of -1e400
// stays finite.
TEST(ParameterTextFunctions, ParseWithoutOverflow)
{
    EXPECT_EQ(kqv::parameterIntFromText("303 Square"), 1);
    EXPECT_EQ(kqv::parameterIntFromText("303 Saw"), 0);
    EXPECT_EQ(kqv::parameterIntFromText("7"), 7);
    EXPECT_EQ(kqv::parameterIntFromText("  -12xyz"), -12);
    EXPECT_EQ(kqv::parameterIntFromText(""), 0);
    EXPECT_EQ(kqv::parameterIntFromText("99999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(kqv::parameterIntFromText("-99999999999999999999"), std::numeric_limits<int>::min());
    EXPECT_EQ(kqv::parameterSwitchFromText("1e300"), std::numeric_limits<int>::max());
    EXPECT_EQ(kqv::parameterSwitchFromText("-1e300"), std::numeric_limits<int>::min());
    EXPECT_EQ(kqv::parameterSwitchFromText("-0.9"), 0);
    EXPECT_TRUE(std::isfinite(kqv::parameterFloatFromText("-1e400")));
    EXPECT_EQ(kqv::parameterFloatToText(0.3456f, 2), "0.35") << "the length limit is ignored";
}

// The display text is the parameter name, ": " and the value times 100 truncated: 0.755f gives 75
// and 0.999 gives 99. Parameter 59 starts at 1, giving 100%. An index with no parameter yields an
// empty name and 0%.
TEST_F(ProcessorFixture, DisplayTextShowsNameAndTruncatedPercentage)
{
    kqv::setHostParameter(*processor, 6, 0.755f);
    EXPECT_EQ(processor->getParameterDisplayText(6), "BD level: 75%");
    kqv::setHostParameter(*processor, 5, 0.999f);
    EXPECT_EQ(processor->getParameterDisplayText(5), "Accent level: 99%");
    EXPECT_EQ(processor->getParameterDisplayText(59), "BD fx: 100%");
    EXPECT_EQ(processor->getParameterDisplayText(58), "Flam Amonut: 0%");
    EXPECT_EQ(processor->getParameterDisplayText(142), "Param64: 50%");
    EXPECT_EQ(processor->getParameterDisplayText(300), ": 0%");
    EXPECT_EQ(processor->getParameterDisplayText(-1), ": 0%");
}

namespace {
// Counts parameter-change callbacks and keeps the last index and value; structural change
// callbacks are ignored.
struct ChangeCounter : juce::AudioProcessorListener {
    int changes = 0;
    int lastIndex = -1;
    float lastValue = -1.0f;
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        ++changes;
        lastIndex = index;
        lastValue = value;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
};
} // namespace

TEST_F(ProcessorFixture, IndexedSettersNotifyTheHostOnlyWhenAsked)
{
    ChangeCounter host;
    processor->addListener(&host);

    // The plain setter changes the value without telling listeners; only the notifying variant
    // below sends a callback.
    kqv::setHostParameter(*processor, 20, 0.25f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 20), 0.25f);
    EXPECT_EQ(host.changes, 0);

    kqv::setHostParameterNotifyingHost(*processor, 21, 0.75f);
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(host.lastIndex, 21);
    EXPECT_FLOAT_EQ(host.lastValue, 0.75f);

    // Bad values are limited, absent indices ignored.
    struct Case {
        int index;
        float value;
        float stored;
    };
    // NaN is stored as 0. Values are clamped to 0..1, with infinity becoming 1. Switch 70 rounds,
    // so 0.7 gives 1 and 0.3 gives 0.
    const Case cases[] = {
        {6, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {6, 7.0f, 1.0f},
        {6, -3.0f, 0.0f},
        {6, std::numeric_limits<float>::infinity(), 1.0f},
        {70, 0.7f, 1.0f}, // switches round
        {70, 0.3f, 0.0f},
    };
    for (const auto& c : cases) {
        kqv::setHostParameter(*processor, c.index, c.value);
        EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, c.index), c.stored) << c.value;
    }
    // For indices with no parameter, every helper does nothing: the getter answers 0 and the name
    // is empty. The final count of 1 shows no notification was sent either.
    for (int index : {-1, 278, 100000}) {
        kqv::setHostParameter(*processor, index, 0.5f);
        kqv::setHostParameterNotifyingHost(*processor, index, 0.5f);
        kqv::beginHostParameterGesture(*processor, index);
        kqv::endHostParameterGesture(*processor, index);
        EXPECT_EQ(kqv::getHostParameter(*processor, index), 0.0f);
        EXPECT_EQ(kqv::getHostParameterName(*processor, index), "");
    }
    EXPECT_EQ(host.changes, 1);
    processor->removeListener(&host);
}

TEST_F(ProcessorFixture, PartInstrumentSetsTheSelectParameter)
{
    ChangeCounter host;
    processor->addListener(&host);
    struct Case {
        int part;
        int type;
        int index;   // select parameter that changes, -1 none
        float value;
    };
    // Part p drives select parameter 47 + p, with value type / 16: type 1 gives 0.0625 and type 8
    // gives 0.5. Types 4, 6, -1 and 9 change nothing. Part numbers are clamped, so 11 acts as part
    // 10 and -3 as part 0.
    const Case cases[] = {
        {0, 1, 47, 0.0625f}, {1, 2, 48, 0.125f}, {2, 3, 49, 0.1875f}, {3, 5, 50, 0.3125f},
        {4, 7, 51, 0.4375f}, {10, 8, 57, 0.5f},  {9, 0, 56, 0.0f},
        {0, 4, -1, 0.0f},    {0, 6, -1, 0.0f},   {0, -1, -1, 0.0f},   {0, 9, -1, 0.0f},
        {11, 2, 57, 0.125f}, // parts beyond CH are CH
        {-3, 3, 47, 0.1875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " " << c.type);
        // Setting all selects to 0.9 first makes the one changed parameter stand out; its
        // neighbours 46 and 58 must keep their initial values.
        for (int i = 47; i <= 57; ++i)
            kqv::setHostParameter(*processor, i, 0.9f);
        const int before = host.changes;
        processor->setPartInstrument(c.part, c.type);
        for (int i = 46; i <= 58; ++i) {
            const float unchanged = i == 46 || i == 58 ? expected::namedParameters[i].initialValue : 0.9f;
            EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, i), i == c.index ? c.value : unchanged) << i;
        }
        EXPECT_EQ(host.changes - before, c.index < 0 ? 0 : 1) << "the host is told";
    }
    processor->removeListener(&host);
}

// Values belong to each instance. A processor created after another was changed still starts at
// the initial 0.5 and 1.0, and the first keeps its own 0.9.
TEST(HostParameterInstances, EachInstanceStartsFromTheInitialValues)
{
    PluginProcessor first;
    kqv::setHostParameter(first, 5, 0.9f);
    kqv::setHostParameter(first, 59, 0.0f);
    PluginProcessor second;
    EXPECT_FLOAT_EQ(kqv::getHostParameter(second, 5), 0.5f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(second, 59), 1.0f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(first, 5), 0.9f);
}
