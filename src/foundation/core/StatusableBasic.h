#pragma once

#include "foundation/utility/IStatusable.h"

namespace Application {

// An on/off status. Switching it calls the change hook only when the state
// really changed.
class StatusableBasic : public Utility::IStatusable {
public:
    explicit StatusableBasic(bool enabled) : m_enabled(enabled) {}

    bool isEnable() const override { return m_enabled; }

    void set() { change(true); }
    void reset() { change(false); }

protected:
    // Called after the state changed; does nothing here.
    virtual void changed() {}

private:
    void change(bool enabled)
    {
        if (m_enabled == enabled)
            return;
        m_enabled = enabled;
        changed();
    }

    bool m_enabled;
};

} // namespace Application
