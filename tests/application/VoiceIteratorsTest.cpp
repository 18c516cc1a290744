// Iterators over the voice's parts, the sample walk, the sample inserter and
// the sample eraser.

#include "application/voice/VsfIterators.h"
#include "application/support/VoiceTestSupport.h"
#include "vsf/support/FakeWaveCodec.h"
#include "vsf/support/MemoryStreamFactory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Application::VsfFacade;

namespace {

class VoiceIterators : public ::testing::Test {
protected:
    VoiceIterators() : voice(waves)
    {
        waves.put("mono", VsfTest::fakeAudio("KTWV", 1));
        waves.put("left", VsfTest::fakeAudio("KTWV", 1));
        waves.put("right", VsfTest::fakeAudio("KTWV", 2));
    }

    // Key banks `keybanks` in waveform `w`, each with samples in `slots`.
    void build(std::uint32_t w, const std::vector<std::uint32_t> &keybanks, const std::vector<std::uint8_t> &samples)
    {
        voice.CreateWaveform(w);
        for (std::uint32_t k : keybanks) {
            voice.GetpWvfm(w)->CreateKeybank(k);
            for (std::uint8_t s : samples) {
                voice.CreateSample(w, k, s);
                voice.GetpWvfm(w)->Sample(k, s).waveFile = "w" + std::to_string(k) + "s" + std::to_string(s);
            }
        }
    }

    template <class It>
    static std::vector<std::uint32_t> visit(It it, std::uint32_t *endIndex = nullptr)
    {
        std::vector<std::uint32_t> seen;
        for (; it; ++it)
            seen.push_back(it.index());
        if (endIndex)
            *endIndex = it.index();
        return seen;
    }

    VsfTest::FakeWaveCodec codec;
    VsfTest::MemoryStreamFactory waves;
    VsfTest::VOICEDATA_TEST voice;
};

TEST_F(VoiceIterators, VisitOnlyWhatExistsInOrderAndEndPastTheLastIndex)
{
    build(4, {3, 700, 16255}, {1, 3});
    std::uint32_t end = 0;
    EXPECT_EQ(visit(KeybankIterator(voice, 4), &end), (std::vector<std::uint32_t>{3, 700, 16255}));
    EXPECT_EQ(end, 16256u);
    EXPECT_EQ(visit(SampleIterator(voice, 4, 700), &end), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(visit(MutableSampleIterator(voice, 4, 3), &end), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(end, 4u);

    // Missing waveform, key bank or samples: at the end at once.
    build(5, {0}, {});
    EXPECT_TRUE(visit(KeybankIterator(voice, 9)).empty());
    EXPECT_TRUE(visit(SampleIterator(voice, 4, 4)).empty());
    EXPECT_TRUE(visit(SampleIterator(voice, 9, 3)).empty());
    EXPECT_TRUE(visit(MutableSampleIterator(voice, 5, 0), &end).empty());
    EXPECT_EQ(end, 4u);

    SampleIterator past(voice, 9, 0);
    ++past;
    EXPECT_TRUE(past.atEnd());
    EXPECT_EQ(past.index(), 4u);
}

TEST_F(VoiceIterators, ElementsOfTheVoiceCommon)
{
    EXPECT_TRUE(visit(ElementIterator(voice)).empty());  // no voice common
    voice.CreateVoiceCommon();
    for (std::int32_t e : {0, 2, 65534})
        voice.GetpVcCmn()->CreateVoiceElement(e);
    voice.GetpVcCmn()->GetpVcElm(2)->GetData().name = "two";
    ElementIterator it(voice);
    EXPECT_EQ((*++it).name, "two");
    std::uint32_t end = 0;
    EXPECT_EQ(visit(ElementIterator(voice), &end), (std::vector<std::uint32_t>{0, 2, 65534}));
    EXPECT_EQ(end, 65535u);
}

TEST_F(VoiceIterators, MutableSamplesAreTheVoicesOwn)
{
    build(1, {0}, {0, 2});
    MutableSampleIterator it(voice, 1, 0);
    ++it;
    it->waveFile = "changed";
    EXPECT_EQ(voice.GetpWvfm(1)->Sample(0, 2).waveFile, "changed");
}

TEST_F(VoiceIterators, ForEachSampleWalksWaveformsKeyBanksAndSlots)
{
    build(7, {5, 1}, {3, 0});
    build(2, {9}, {1});
    std::vector<std::string> order;
    ForEachSample(voice, [&](std::uint32_t w, std::uint32_t k, std::uint32_t s, VSF::UVF_SAMPLE &sample) {
        order.push_back(std::to_string(w) + ":" + std::to_string(k) + ":" + std::to_string(s));
        sample.waveFile += "!";
    });
    EXPECT_EQ(order, (std::vector<std::string>{"2:9:1", "7:1:0", "7:1:3", "7:5:0", "7:5:3"}));
    EXPECT_EQ(voice.GetpWvfm(7)->Sample(5, 3).waveFile, "w5s3!");
}

TEST_F(VoiceIterators, AnInserterFillsItsKeyBankAndKeepsTheWaveformUpToDate)
{
    std::uint32_t w = 0, k = 0;
    {
        SampleInserter::Base inserter(voice);
        inserter = "left";
        inserter = "no such wave";
        inserter = "right";
        EXPECT_TRUE(inserter.known());
        EXPECT_EQ(inserter.inserted(), 2);
        EXPECT_EQ(inserter.failed(), 1) << "the key it could not bind is counted";
        w = inserter.waveform();
        k = inserter.keybank();
    }
    EXPECT_EQ(visit(SampleIterator(voice, w, k)), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(voice.GetpWvfm(w)->Sample(k, 1).waveFile, "right");
    EXPECT_GE(voice.GetpWvfm(w)->GetData().maxSampleCount, 2);
    EXPECT_EQ(voice.GetpWvfm(w)->GetData().useStereoCh, 1);

    // A key bank that is full takes no more.
    {
        SampleInserter::Base inserter(voice, w, k);
        for (const char *key : {"mono", "mono", "mono"})
            inserter = key;
        EXPECT_EQ(inserter.inserted(), 2);
        EXPECT_EQ(inserter.failed(), 1);
    }
    EXPECT_EQ(visit(SampleIterator(voice, w, k)).size(), 4u);
}

TEST_F(VoiceIterators, AnInserterThatInsertedNothingLeavesNoKeyBank)
{
    build(0, {0}, {});
    const auto keybanksBefore = voice.GetpWvfm(0)->Keybanks().size();
    {
        SampleInserter::Base inserter(voice);
        inserter = "no such wave";
        EXPECT_TRUE(inserter.known());
    }
    EXPECT_EQ(voice.GetpWvfm(0)->Keybanks().size(), keybanksBefore);
    EXPECT_EQ(voice.GetpWvfm(0)->GetData().useStereoCh, 0);
    // A given key bank stays, even when nothing went in.
    {
        SampleInserter::Base inserter(voice, 0, 0);
        inserter = "no such wave";
    }
    EXPECT_TRUE(voice.GetpWvfm(0)->HasKeybank(0));
}

TEST_F(VoiceIterators, TheEraserRemovesSamplesByTheirWholeKeyAndTidiesKeyBanks)
{
    build(3, {0, 1}, {});
    for (std::uint8_t s : {0, 1})
        voice.CreateSample(3, 0, s);
    voice.GetpWvfm(3)->Sample(0, 0).waveFile = "W1/0";
    voice.GetpWvfm(3)->Sample(0, 1).waveFile = "W1/1";
    voice.CreateSample(3, 1, 0);
    voice.GetpWvfm(3)->Sample(1, 0).waveFile = "W1/0";

    EXPECT_FALSE(SampleEraser::erase(voice, 3, 0, 0, "W1"));  // a prefix is not the key
    EXPECT_FALSE(SampleEraser::erase(voice, 3, 0, 3, "W1/0"));
    // One of two samples: the key bank stays and maint says so.
    EXPECT_TRUE(SampleEraser::erase(voice, 3, 0, 1, "W1/1"));
    EXPECT_FALSE(SampleEraser::maint(voice, 3, 0));
    EXPECT_TRUE(voice.GetpWvfm(3)->HasKeybank(0));
    // Repeating iich removes every sample of the key and every key bank it empties.
    int rounds = 0;
    while (SampleEraser::iich(voice, 3, "W1/0"))
        ++rounds;
    EXPECT_EQ(rounds, 2);
    EXPECT_TRUE(voice.GetpWvfm(3)->Keybanks().empty());
    EXPECT_FALSE(SampleEraser::maint(voice, 3, 0));
    EXPECT_FALSE(SampleEraser::iich(voice, 99, "W1/0"));
}

}  // namespace
