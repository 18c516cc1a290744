#pragma once
// A fixture for tests that read voice files of any registered voice type
// from text, with the messages the reading sends recorded.

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace VsfTest {

class VoiceFileTest : public ::testing::Test {
protected:
    void SetUp() override { VSF::RegisterVoiceTypes(); }

    std::unique_ptr<VSF::VOICEDATA> Read(const std::string &text)
    {
        std::istringstream in(text);
        return VSF::FACTORY::CreateVoiceData(in, factory, "");
    }

    MemoryStreamFactory factory;
    RecordingMessenger messenger;
};

} // namespace VsfTest
