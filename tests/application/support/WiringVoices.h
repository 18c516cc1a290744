#pragma once
// Shared pieces of the tests that look at the voice types as the started
// application sees them: a voice of two elements playing waveforms 0 and 1,
// a preset-waveform reference, and the texts of captured toolkit messages.

#include "application/voice/VsfStreams.h"
#include "application/support/VoiceTestSupport.h"
#include "vsf/voice-base/vsf_uvf_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VoiceTest {

template <class V>
std::unique_ptr<V> twoElementVoice()
{
    auto voice = std::make_unique<V>(Application::VsfParts::StreamFactory::Empty::instance());
    for (std::int32_t e = 0; e < 2; ++e)
        voice->ElementOscBlock(e).waveformNum = e;
    return voice;
}

inline VSF::UVF_TEXT_AND_NUMBER reference(const std::string &product, std::uint32_t number)
{
    VSF::UVF_TEXT_AND_NUMBER r;
    r.text = product;
    r.number = number;
    r.present = true;
    return r;
}

// The texts of every message captured so far, in order.
inline std::vector<std::string> texts(const QtMessages &messages)
{
    std::vector<std::string> all;
    for (const QtMessages::Message &m : messages.all())
        all.push_back(m.text);
    return all;
}

}  // namespace VoiceTest
