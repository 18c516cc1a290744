#pragma once
// Typed accessors that fail: each call throws its code and logs its text at
// failure level in its message area.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/utility/vsf_msg.h"

namespace VsfTest {

struct ACCESSOR_FAILURE {
    const char *what;
    std::function<void()> call;
    VSF::ERRCODE code;
    std::uint32_t area;
    const char *text;
};

inline void ExpectAccessorFailures(RecordingMessenger &messenger, const std::vector<ACCESSOR_FAILURE> &cases)
{
    for (const ACCESSOR_FAILURE &c : cases) {
        SCOPED_TRACE(c.what);
        messenger.clear();
        try {
            c.call();
            ADD_FAILURE() << "no failure";
        } catch (VSF::ERRCODE code) {
            EXPECT_EQ(code, c.code);
        }
        EXPECT_TRUE(messenger.has(VSF::VMSG::LEVEL_FAILURE, c.area, c.text));
    }
}

}  // namespace VsfTest
