#pragma once
// A pack manager suite whose changes are made in a run of this test program
// of its own (see ChildCase.h), on a copy of the profile the suite filled.

#include "gui/pack-manager/PackManagerSupport.h"
#include "gui/support/ChildCase.h"
#include "gui/support/GuiSupport.h"

namespace GuiTest {

template <typename Suite>
class PackManagerWithAFilledProfile : public WithAFilledProfile<PackManagerFixture, Suite> {
protected:
    // In the run that makes a change: the screen on the profile the run was
    // given, shown.
    PackManager &screenOn(const ChildCase &child)
    {
        this->environment.profileLocation = child.profile();
        PackManager &s = this->build();
        s.show();
        spin(0);
        return s;
    }
};

} // namespace GuiTest
