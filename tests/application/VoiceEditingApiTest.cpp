// The structural edits of an editable voice: elements, key banks, waves.

#include "application/voice/VsfApi.h"
#include "application/support/VoiceTestSupport.h"
#include "vsf/support/FakeWaveCodec.h"
#include "vsf/support/MemoryStreamFactory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace Application::VsfFacade;
using VsfTest::VOICEDATA_TEST;
using Api = API<VOICEDATA_TEST>;
using VoiceTest::QtMessages;

namespace {

class VoiceEditingApi : public ::testing::Test {
protected:
    VoiceEditingApi()
    {
        waves.put("left", VsfTest::fakeAudio("KTWV", 1));
        waves.put("right", VsfTest::fakeAudio("KTWV", 2));
        waves.put("mono", VsfTest::fakeAudio("KTWV", 1));
        voice.CreateVoiceCommon();
    }

    // Element e playing waveform w.
    void element(std::int32_t e, std::uint32_t w)
    {
        voice.GetpVcCmn()->CreateVoiceElement(e);
        voice.CreateElementOscBlock(e);
        voice.CreateWaveform(w);
        voice.SetWaveformNumElementOscBlock(e, static_cast<std::int32_t>(w));
    }

    VsfTest::FakeWaveCodec codec;
    VsfTest::MemoryStreamFactory waves;
    VOICEDATA_TEST voice{waves};
    QtMessages messages;
};

TEST_F(VoiceEditingApi, ANewElementTakesTheLowestFreeNumbersAndItsOwnWaveform)
{
    element(0, 0);
    element(1, 1);
    element(3, 2);
    const Api::Result added = Api::insert(voice);
    EXPECT_EQ(added, (Api::Result{true, 2u}));
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(2), 3);
    EXPECT_TRUE(voice.HasWaveform(3));
    for (VSF::BLOCK_KIND kind : {VSF::BLOCK_KIND::OSC, VSF::BLOCK_KIND::TRG, VSF::BLOCK_KIND::PAN, VSF::BLOCK_KIND::LFO,
                                 VSF::BLOCK_KIND::PIT, VSF::BLOCK_KIND::AMP, VSF::BLOCK_KIND::FLT})
        EXPECT_TRUE(voice.GetpVcCmn()->GetpVcElm(2)->Composition().HasBlock(kind));
}

TEST_F(VoiceEditingApi, WithoutAVoiceCommonNothingIsAdded)
{
    voice.DeleteVoiceCommon();
    EXPECT_EQ(Api::insert(voice), (Api::Result{false, 0u}));
    EXPECT_TRUE(voice.Waveforms().empty()) << "the new waveform is taken back";
    EXPECT_TRUE(messages.has(QtDebugMsg, "Element"));
}

TEST_F(VoiceEditingApi, KeyBanksOfTheElementsWaveform)
{
    element(0, 5);
    for (std::uint32_t k : {0u, 1u, 3u})
        voice.GetpWvfm(5)->CreateKeybank(k);
    EXPECT_EQ(Api::insert(voice, 0u), (Api::Result{true, 2u}));
    EXPECT_TRUE(Api::isContain(voice, 0, 2u));
    EXPECT_EQ(Api::insert(voice, 7u), (Api::Result{false, 0u})) << "no such element";

    Api::erase(voice, 0, 2);
    EXPECT_FALSE(Api::isContain(voice, 0, 2u));
    Api::erase(voice, 0, 99);  // a key bank it does not hold: nothing
    EXPECT_EQ(voice.GetpWvfm(5)->Keybanks().size(), 3u);

    VSF::UVF_KEYBANK &made = Api::keybank(voice, 0, 9);
    made.centerNote = 70;
    EXPECT_TRUE(voice.GetpWvfm(5)->HasKeybank(9));
    const VOICEDATA_TEST &readOnly = voice;
    EXPECT_EQ(Api::keybank(readOnly, 0, 9).centerNote, 70);
    EXPECT_THROW(Api::keybank(voice, 0, 16256), VSF::ERRCODE);
    EXPECT_THROW(Api::keybank(voice, 4, 0), std::invalid_argument);
}

TEST_F(VoiceEditingApi, AFullWaveformTakesNoMoreKeyBanks)
{
    element(0, 0);
    for (std::uint32_t k = 0; k < 16256; ++k)
        voice.GetpWvfm(0)->CreateKeybank(k);
    EXPECT_EQ(Api::insert(voice, 0u), (Api::Result{false, 0u}));
}

TEST_F(VoiceEditingApi, WavesAreAssignedOneSamplePerName)
{
    element(0, 0);
    voice.GetpWvfm(0)->CreateKeybank(0);
    const std::vector<std::string> names{"left", "missing", "right", "mono"};
    EXPECT_TRUE(Api::assignWave(voice, 0, 0, names.begin(), names.end()));
    std::vector<std::string> bound;
    for (SampleIterator s(voice, 0, 0); s; ++s)
        bound.push_back(s->waveFile);
    EXPECT_EQ(bound, (std::vector<std::string>{"left", "right", "mono"}));
    const std::vector<std::string> two{"left", "right"};
    EXPECT_TRUE(Api::assignWave(voice, 0, 0, two.begin(), two.end()));
    int count = 0;
    for (SampleIterator s(voice, 0, 0); s; ++s)
        ++count;
    EXPECT_EQ(count, 4) << "a key bank holds four samples at most";
    EXPECT_FALSE(Api::assignWave(voice, 0, 8, two.begin(), two.end())) << "a key bank the waveform lacks";
    EXPECT_FALSE(voice.GetpWvfm(0)->HasKeybank(8));
}

TEST_F(VoiceEditingApi, ClearingResetsTheElementUnderItsNumber)
{
    element(0, 4);
    voice.GetpWvfm(4)->CreateKeybank(0);
    voice.GetpVcCmn()->GetpVcElm(0)->GetData().name = "old";
    EXPECT_TRUE(Api::clear(voice, 0));
    EXPECT_TRUE(voice.GetpVcCmn()->HasVoiceElement(0));
    EXPECT_EQ(voice.GetpVcCmn()->GetpVcElm(0)->GetData().name, "");
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(0), 4);
    EXPECT_TRUE(voice.GetpWvfm(4)->Keybanks().empty());
    EXPECT_FALSE(Api::clear(voice, 6));
}

TEST_F(VoiceEditingApi, WhatAnElementPlays)
{
    element(0, 0);
    EXPECT_TRUE(Api::isContain(voice, 0, std::string("Arvena")));
    voice.DeleteWaveform(0);
    EXPECT_FALSE(Api::isContain(voice, 0, std::string()));
    EXPECT_FALSE(Api::isContain(voice, 9, std::string()));
    std::istringstream audio(VsfTest::fakeAudio("AIFF", 1));
    EXPECT_FALSE(Api::importWave(voice, 0, 0, audio)) << "no waveform of the voice";
}

}  // namespace
