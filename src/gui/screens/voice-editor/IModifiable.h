#pragma once
// Whether a control's values have changed since the last baseline, with a
// mask that keeps changes made meanwhile from counting, and a watcher told
// each time the control becomes modified.

#include <functional>

class IModifiable {
public:
    virtual ~IModifiable() = default;
    virtual void resetModified() = 0;
    virtual bool isModified() const = 0;
    virtual void setMaskModified(bool mask) = 0;
    // `changed` runs each time a change counts (unmasked) and makes the
    // control modified; an empty function stops the watch.
    virtual void watchModified(std::function<void()> changed) = 0;
};
