// A packaged voice image made by the ROM generator, read by the tone
// generator: every voice is found by bank and program, a missing one falls
// back, and parts select them through program changes.

#include "vsf/support/SyntheticWaves.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/voicerom/vsf_romgen.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace VSF;
using VsfTest::SyntheticCodec;
using VsfTest::SyntheticFactory;

struct Address {
    uint8_t msb, lsb, program;
};

std::unique_ptr<VOICEDATA> MakeVoice(IOSTREAM_FACTORY& factory, Address a, int wave)
{
    auto voice = std::make_unique<VsfTest::VOICEDATA_TEST>(factory);
    voice->Information().voiceMsb = a.msb;
    voice->Information().voiceLsb = a.lsb;
    voice->Information().voicePcNum = a.program;
    voice->VoiceCommon();
    voice->GetpVcCmn()->CreateVoiceElement(0);
    voice->CreateElementOscBlock(0);
    voice->SetWaveformNumElementOscBlock(0, 0);
    voice->CreateWaveform(0u);
    WAVEFORM* w = voice->GetpWvfm(0);
    w->Keybank(0);
    UVF_SAMPLE& s = w->Sample(0, 0);
    const int n = 200 + 10 * wave;
    s.waveFile = std::to_string(n) + ":" + std::to_string(wave);
    s.sampleSize = n;
    s.loopStartPoint = 0;
    s.loopEndPoint = n;
    return voice;
}

} // namespace

TEST(RomImage, EveryVoiceOfAGeneratedImageIsFound)
{
    VsfTest::RegisterTestVoiceType();
    SyntheticFactory factory;
    SyntheticCodec codec(37);
    const Address addresses[] = {{0, 0, 0}, {0, 0, 1}, {0, 3, 7}, {8, 0, 5}, {63, 4, 127}, {121, 1, 40}};
    std::vector<std::unique_ptr<VOICEDATA>> voices;
    int wave = 0;
    for (const Address& a : addresses)
        voices.push_back(MakeVoice(factory, a, wave++));
    VSF_ROMGENERATOR generator(factory, 3, 0, UVF_BINARY_VERSION::Version1_1(), "");
    for (auto& v : voices)
        ASSERT_TRUE(generator.Add(v.get()));
    std::ostringstream out;
    ASSERT_TRUE(generator.MakeVoiceRom(out, false));
    const std::string image = out.str();

    auto utg = std::make_unique<UTG::UTG_CONCRETE>();
    UTG::UTG_INIT_PRM prm;
    prm.settings.image[0] = reinterpret_cast<const uint8_t*>(image.data());
    prm.settings.size[0] = image.size();
    utg->InitWithPrm(&prm);
    ASSERT_TRUE(utg->IsReady());
    UTG::VD_STORAGE view;
    for (const Address& a : addresses) {
        EXPECT_TRUE(utg->Vd()->CreateVce(view, a.msb, a.lsb, a.program))
            << int(a.msb) << "/" << int(a.lsb) << "/" << int(a.program);
        EXPECT_NE(view.View()->Voice(), nullptr);
    }
    const Address missing[] = {{0, 0, 2}, {0, 3, 8}, {9, 0, 5}};
    for (const Address& a : missing)
        EXPECT_FALSE(utg->Vd()->CreateVce(view, a.msb, a.lsb, a.program))
            << int(a.msb) << "/" << int(a.lsb) << "/" << int(a.program);
    // A part selects a voice of the image by bank select and program change.
    const uint8_t msgs[][4] = {{0xB0, 0, 8, 2}, {0xB0, 32, 0, 2}, {0xC0, 0, 5, 2}};
    for (const auto& m : msgs)
        utg->MessageHandler(m, 4);
    const uint8_t msb[5] = {0x78, 10, 0, 2, 0};
    const uint8_t lsb[5] = {0x78, 11, 0, 2, 0};
    EXPECT_EQ(utg->GetTgParameter(msb), 8);
    EXPECT_EQ(utg->GetTgParameter(lsb), 0);
    EXPECT_NE(utg->GetPartDirect(2)->View()->Voice(), nullptr);
}
