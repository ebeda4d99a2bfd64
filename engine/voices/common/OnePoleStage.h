#pragma once
// One-pole step y := y + (x + guard - y) * k with its own tiny guard, whose
// sign flips after each use so that its mean is zero.

namespace kqv {

template <typename T>
struct OnePoleStage {
    T value = T(0);
    T guard;

    explicit OnePoleStage(T initialGuard = T(1e-8)) : guard(initialGuard) {}

    T step(T x, T k)
    {
        value = value + (x + guard - value) * k;
        guard = -guard;
        return value;
    }
};

} // namespace kqv
