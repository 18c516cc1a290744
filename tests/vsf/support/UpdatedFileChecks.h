#pragma once
// Checks shared by the tests of older voice files read through the factory:
// the steps a voice class registers, the file an updated voice writes back
// and the bytes it compiles to.

#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/voice-base/vsf_version_updater.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace VsfTest {

// The steps the registration of `voice`'s class brings work for, in order.
inline std::vector<VSF::UVF_VERSION_UPDATER::STEP> RegisteredSteps(const VSF::VOICEDATA &voice)
{
    std::vector<VSF::UVF_VERSION_UPDATER::STEP> steps;
    const VSF::VOICE_TYPE_REGISTRATION *registration = VSF::VOICE_TYPE_REGISTRY::Find(voice);
    EXPECT_NE(registration, nullptr) << typeid(voice).name();
    if (registration) {
        for (const auto &work : registration->updaterSteps)
            steps.push_back(work.step);
    }
    return steps;
}

// `again`, read from the file `voice` wrote (`written`), writes the same file
// back and compiles to the same bytes as `voice`.
inline void ExpectSameFileAndBytes(VSF::VOICEDATA &voice, VSF::VOICEDATA &again,
                                   const std::string &written)
{
    std::ostringstream rewritten;
    again.Output(rewritten);
    EXPECT_EQ(rewritten.str(), written);
    std::ostringstream before, after;
    voice.MakeBin(before, Setting());
    again.MakeBin(after, Setting());
    EXPECT_FALSE(before.str().empty());
    EXPECT_EQ(Hex(after.str()), Hex(before.str()));
}

}  // namespace VsfTest
