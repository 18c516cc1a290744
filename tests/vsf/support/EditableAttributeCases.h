#pragma once
// How a voice file's "editable" attribute decides the class it reads as:
// only "editable" written exactly "ON" reads as the editable class; any
// other value, or none, reads as the plain one.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"

namespace VsfTest {

// Writes `file`'s "editable" attribute each way and reads it back;
// `check(read, editable)` gets the voice read and whether it should be the
// editable class. Call through ASSERT_NO_FATAL_FAILURE.
template <class Check>
void ReadWithEachEditableAttribute(const std::string &file, VSF::IOSTREAM_FACTORY &factory, Check check)
{
    const std::string on = "editable=\"ON\"";
    const std::size_t at = file.find(on);
    ASSERT_NE(at, std::string::npos) << file;

    struct CASE {
        const char *name;
        std::string attribute;
        bool editable;
    };
    const CASE cases[] = {
        {"ON", on, true},
        {"OFF", "editable=\"OFF\"", false},
        {"lower case", "editable=\"on\"", false},
        {"blank around", "editable=\" ON\"", false},
        {"empty", "editable=\"\"", false},
        {"absent", "", false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.name);
        std::string changed = file;
        changed.replace(at, on.size(), c.attribute);
        std::istringstream in(changed);
        const std::unique_ptr<VSF::VOICEDATA> read = VSF::FACTORY::CreateVoiceData(in, factory, "");
        ASSERT_NE(read, nullptr);
        check(*read, c.editable);
    }
}

}  // namespace VsfTest
