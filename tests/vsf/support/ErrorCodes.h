#pragma once
// The error code a call throws, or 0 when it returns.

#include "vsf/utility/vsf_msg.h"

namespace VsfTest {

template <class F>
VSF::ERRCODE CodeOf(F f)
{
    try {
        f();
    } catch (VSF::ERRCODE code) {
        return code;
    }
    return static_cast<VSF::ERRCODE>(0);
}

} // namespace VsfTest
