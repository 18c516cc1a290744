#pragma once
// An XAF voice of the voice library at program 0 of bank 0/0 whose element
// 0 plays first notes and element 1 legato notes, both over the sine of
// SineCodec (which must live while the voice is compiled); compiled by the
// ROM generator and heard through a synth object made over the result.

#include "synth/support/LibraryVoiceRom.h"
#include "vsf/support/SyntheticWaves.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_wvfm.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace synthtest {

struct SineXafVoice {
    SineXafVoice()
    {
        VSF::RegisterVoiceTypes();
        made = VSF::FACTORY::CreateUVFBlock(std::make_unique<VSF::VOICEDATA_DRAVO>(factory), 2, "Xaf");
        voice = static_cast<VSF::VOICEDATA_DRAVO*>(made.get());
        if (!voice)
            return;
        auto& info = voice->Information();
        info.voiceMsb = 0;
        info.voiceLsb = 0;
        info.voicePcNum = 0;
        voice->VoiceCommon().dravoSetup.dravoType = 2;
        voice->ElementBlock<VSF::UVF_TRIGGER_BLOCK_DRAVO>(0, VSF::BLOCK_KIND::TRG).firstKeyOnHead = 1;
        voice->ElementBlock<VSF::UVF_TRIGGER_BLOCK_DRAVO>(1, VSF::BLOCK_KIND::TRG).legatoHead = 1;
        for (std::uint32_t w = 0; w < 2; ++w)
            wavesMade = PlaySine(voice->GetpWvfm(w)) && wavesMade;
    }

    // Compiles the voice and makes the synth over its images; fails the
    // test where any step fails.
    void Compile()
    {
        rom = std::make_unique<LibraryVoiceSynth>(factory, voice);
        ASSERT_TRUE(rom->ok);
    }

    void send(std::initializer_list<unsigned char> m) { rom->send(m); }

    VsfTest::SyntheticFactory factory;
    std::unique_ptr<VSF::VOICEDATA> made;
    VSF::VOICEDATA_DRAVO* voice = nullptr;
    bool wavesMade = true;
    // The compiled images and the synth over them.
    std::unique_ptr<LibraryVoiceSynth> rom;
};

} // namespace synthtest
