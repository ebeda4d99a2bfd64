#pragma once
// The value a voice setter receives, written as the expression it is:
// v(39), s(8), level(BD) * 1.5f, min(1.0f, 1.9f * v(13) + 0.1f) * s(41).
// The operators build the expression at compile time (in postfix order) and
// evaluate() computes it in single precision with exactly the operations and
// grouping written, so a table of expressions gives the same floats as the
// same arithmetic written out in code.

#include "params/ParameterSlot.h"
#include "patterns/PartId.h"

#include <cstdint>

namespace kqv {

// What an expression reads, and the operators it combines them with.
enum class SetupOp : uint8_t {
    // Inputs.
    Constant,        // the node's constant
    Value,           // v(p): current value of parameter p
    Smoothed,        // s(p): smoothed value of parameter p as it stands
    Level,           // level(k): smoothed level of part k x its note gain
    PlayerLevel,     // the same after the level's second smoothing step
    NoteGain,        // noteGain[k]
    PitchOffset,     // pitchOffset[k]
    OwnPlayerLevel,  // PlayerLevel of the part whose player is being set up
    OwnPitchOffset,  // PitchOffset of that part
    Accent1,         // accent after its first, second and third smoothing
    Accent2,         // step of the sample
    Accent3,
    Tune,            // master tune in octaves, 2 s(142) - 1
    Metal,           // the 606 metallic source's output of this sample
    Latch,           // 1 when sample players latch their pitch, else 0
    // Operators on the two values below them (a, then b).
    Add,             // a + b
    Subtract,        // a - b
    Multiply,        // a x b
    Minimum,         // std::min(a, b): b when b < a, else a
    // Operators on the value below them.
    PickAtMost,      // a <= constant ? pick : other (the node's index and index2)
    FilterModeOf,    // the integer part of a within -2..2, else 0
};

struct SetupNode {
    SetupOp op = SetupOp::Constant;
    uint8_t index = 0;  // parameter or part
    uint8_t index2 = 0; // second choice of PickAtMost
    float constant = 0.0f;
};

struct SetupExpression {
    static constexpr int kMaxNodes = 16;
    SetupNode nodes[kMaxNodes] = {};
    uint8_t count = 0;

    constexpr SetupExpression() = default;
    // A constant.
    constexpr SetupExpression(float c) : count(1) { nodes[0] = {SetupOp::Constant, 0, 0, c}; }
    constexpr SetupExpression(SetupOp op, int index) : count(1)
    {
        nodes[0] = {op, uint8_t(index), 0, 0.0f};
    }

    constexpr void append(const SetupNode& n)
    {
        if (count >= kMaxNodes)
            throw "setup expression too long"; // a compile-time error in a constant expression
        nodes[count++] = n;
    }
    constexpr void append(const SetupExpression& e)
    {
        for (int i = 0; i < e.count; ++i)
            append(e.nodes[i]);
    }
};

constexpr SetupExpression combine(const SetupExpression& a, const SetupExpression& b, SetupOp op)
{
    SetupExpression e = a;
    e.append(b);
    e.append(SetupNode{op, 0, 0, 0.0f});
    return e;
}

constexpr SetupExpression operator+(const SetupExpression& a, const SetupExpression& b)
{
    return combine(a, b, SetupOp::Add);
}
constexpr SetupExpression operator-(const SetupExpression& a, const SetupExpression& b)
{
    return combine(a, b, SetupOp::Subtract);
}
constexpr SetupExpression operator*(const SetupExpression& a, const SetupExpression& b)
{
    return combine(a, b, SetupOp::Multiply);
}
constexpr SetupExpression operator+(const SetupExpression& a, float b) { return a + SetupExpression(b); }
constexpr SetupExpression operator+(float a, const SetupExpression& b) { return SetupExpression(a) + b; }
constexpr SetupExpression operator-(const SetupExpression& a, float b) { return a - SetupExpression(b); }
constexpr SetupExpression operator-(float a, const SetupExpression& b) { return SetupExpression(a) - b; }
constexpr SetupExpression operator*(const SetupExpression& a, float b) { return a * SetupExpression(b); }
constexpr SetupExpression operator*(float a, const SetupExpression& b) { return SetupExpression(a) * b; }

// The notation of the setup tables.
namespace notation {

// std::min(a, b).
constexpr SetupExpression min(const SetupExpression& a, const SetupExpression& b)
{
    return combine(a, b, SetupOp::Minimum);
}

// x <= limit ? pick : other, for small whole numbers (a voice type).
constexpr SetupExpression atMost(const SetupExpression& x, float limit, int pick, int other)
{
    SetupExpression e = x;
    e.append(SetupNode{SetupOp::PickAtMost, uint8_t(pick), uint8_t(other), limit});
    return e;
}

// The filter effect's mode from 1 - v(mode): its integer part, 0 outside -2..2.
constexpr SetupExpression filterModeOf(const SetupExpression& x)
{
    SetupExpression e = x;
    e.append(SetupNode{SetupOp::FilterModeOf, 0, 0, 0.0f});
    return e;
}

constexpr SetupExpression v(int p) { return {SetupOp::Value, p}; }
constexpr SetupExpression s(int p) { return {SetupOp::Smoothed, p}; }
constexpr SetupExpression level(PartId row) { return {SetupOp::Level, row - 1}; }
constexpr SetupExpression noteGain(PartId row) { return {SetupOp::NoteGain, row - 1}; }
constexpr SetupExpression po(PartId row) { return {SetupOp::PitchOffset, row - 1}; }
inline constexpr SetupExpression ownPlayerLevel{SetupOp::OwnPlayerLevel, 0};
inline constexpr SetupExpression ownPitchOffset{SetupOp::OwnPitchOffset, 0};
inline constexpr SetupExpression A1{SetupOp::Accent1, 0};
inline constexpr SetupExpression A2{SetupOp::Accent2, 0};
inline constexpr SetupExpression A3{SetupOp::Accent3, 0};
inline constexpr SetupExpression tune{SetupOp::Tune, 0};
inline constexpr SetupExpression metal{SetupOp::Metal, 0};
inline constexpr SetupExpression latch{SetupOp::Latch, 0};

} // namespace notation

// What the inputs hold while expressions are evaluated.
struct SetupInputs {
    const ParameterSlot* parameters = nullptr;
    const float* level = nullptr;       // [kPartCount]
    const float* playerLevel = nullptr; // [kPartCount]
    const float* noteGain = nullptr;    // [kPartCount]
    const float* pitchOffset = nullptr; // [kPartCount]
    float accent[3] = {};
    float tune = 0.0f;
    float metal = 0.0f;
    float latch = 0.0f;
    int ownPart = 0; // the part of OwnPlayerLevel and OwnPitchOffset
};

inline float evaluate(const SetupExpression& e, const SetupInputs& in)
{
    float stack[SetupExpression::kMaxNodes];
    int top = 0;
    for (int i = 0; i < e.count; ++i) {
        const SetupNode& n = e.nodes[i];
        switch (n.op) {
        case SetupOp::Constant: stack[top++] = n.constant; break;
        case SetupOp::Value: stack[top++] = in.parameters[n.index].value; break;
        case SetupOp::Smoothed: stack[top++] = in.parameters[n.index].smoothed; break;
        case SetupOp::Level: stack[top++] = in.level[n.index]; break;
        case SetupOp::PlayerLevel: stack[top++] = in.playerLevel[n.index]; break;
        case SetupOp::NoteGain: stack[top++] = in.noteGain[n.index]; break;
        case SetupOp::PitchOffset: stack[top++] = in.pitchOffset[n.index]; break;
        case SetupOp::OwnPlayerLevel: stack[top++] = in.playerLevel[in.ownPart]; break;
        case SetupOp::OwnPitchOffset: stack[top++] = in.pitchOffset[in.ownPart]; break;
        case SetupOp::Accent1: stack[top++] = in.accent[0]; break;
        case SetupOp::Accent2: stack[top++] = in.accent[1]; break;
        case SetupOp::Accent3: stack[top++] = in.accent[2]; break;
        case SetupOp::Tune: stack[top++] = in.tune; break;
        case SetupOp::Metal: stack[top++] = in.metal; break;
        case SetupOp::Latch: stack[top++] = in.latch; break;
        case SetupOp::Add: --top; stack[top - 1] = stack[top - 1] + stack[top]; break;
        case SetupOp::Subtract: --top; stack[top - 1] = stack[top - 1] - stack[top]; break;
        case SetupOp::Multiply: --top; stack[top - 1] = stack[top - 1] * stack[top]; break;
        case SetupOp::Minimum:
            --top;
            if (stack[top] < stack[top - 1])
                stack[top - 1] = stack[top];
            break;
        case SetupOp::PickAtMost:
            stack[top - 1] = stack[top - 1] <= n.constant ? float(n.index) : float(n.index2);
            break;
        case SetupOp::FilterModeOf: {
            const float x = stack[top - 1];
            stack[top - 1] = (x >= -2.0f && x <= 2.0f) ? float(int(x)) : 0.0f;
            break;
        }
        }
    }
    return stack[0];
}

} // namespace kqv
