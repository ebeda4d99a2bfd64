#pragma once
// The program's one-operation listener: a component reports its id and a new
// value. The status display reports presses through it.

class ValueChangedListener {
public:
    virtual ~ValueChangedListener() = default;
    virtual void valueChanged(int controlId, float value)
    {
        (void)controlId;
        (void)value;
    }
};
