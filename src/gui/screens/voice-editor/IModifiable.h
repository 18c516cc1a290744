#pragma once
// Whether a control's values have changed since the last baseline, with a
// mask that keeps changes made meanwhile from counting.

class IModifiable {
public:
    virtual ~IModifiable() = default;
    virtual void resetModified() = 0;
    virtual bool isModified() const = 0;
    virtual void setMaskModified(bool mask) = 0;
};
