#pragma once
// An XAF voice of the voice library at program 0 of bank 0/0 whose element
// 0 plays first notes and element 1 legato notes, both over the sine of
// SineCodec (which must live while the voice is compiled); compiled by the
// ROM generator and heard through a synth object made over the result.

#include "synth/SynthHarness.h"
#include "synth/support/SineCodec.h"
#include "vsf/support/SyntheticWaves.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_base/vsf_wvfm.h"
#include "vsf/voice_derived/dravo/vsf_vcedata_dravo.h"
#include "vsf/voice_derived/vsf_voice_types.h"
#include "vsf/voicerom/vsf_romgen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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
        for (std::uint32_t w = 0; w < 2; ++w) {
            VSF::WAVEFORM* wave = voice->GetpWvfm(w);
            wavesMade = wavesMade && wave;
            if (!wave)
                continue;
            wave->Keybank(0).centerNote = 69;
            VSF::UVF_SAMPLE& s = wave->Sample(0, 0);
            s.waveFile = "sine";
            s.sampleSize = SineCodec::kSamples;
            s.loopStartPoint = 0;
            s.loopEndPoint = SineCodec::kSamples;
        }
    }

    // Compiles the voice and makes the synth over its images; fails the
    // test where any step fails.
    void Compile()
    {
        VSF::VSF_ROMGENERATOR generator(factory, VSF::VSF_ROMGENERATOR::ROM_TYPE_SOFT_SYNTH, 0,
                                        VSF::UVF_BINARY_VERSION::Version1_1(), "");
        ASSERT_TRUE(generator.Add(voice));
        std::ostringstream voiceOut, waveOut;
        ASSERT_TRUE(generator.MakeRom(voiceOut, waveOut, VSF::WAVEROM_OFFSET_SET{}, false));
        image = voiceOut.str();
        waves = waveOut.str();
        synth.reset(ksyn_sutg_lnr_CreateSized(reinterpret_cast<const unsigned char*>(waves.data()), waves.size(),
                                              reinterpret_cast<const unsigned char*>(image.data()), image.size(),
                                              nullptr));
        ASSERT_NE(synth, nullptr);
    }

    void send(std::initializer_list<unsigned char> m)
    {
        const std::vector<unsigned char> bytes(m);
        synth->ProcessMessage(0, 0, bytes.data(), bytes.size());
    }

    VsfTest::SyntheticFactory factory;
    std::unique_ptr<VSF::VOICEDATA> made;
    VSF::VOICEDATA_DRAVO* voice = nullptr;
    bool wavesMade = true;
    // The compiled images, kept while the synth reads them.
    std::string image, waves;
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth;
};

} // namespace synthtest
