// The tone generator every built-in engine shares, over the orders in which
// a user's engines are made, play and go away: after each step every live
// engine's output is rendered and holds its own voice's level or silence,
// and nothing renders from the buffers of an engine that is gone (under
// AddressSanitizer a read of them is a report; here a tone generator that
// reads its buffers as the real one does renders them).

#include "devices/SoftSynthMac.h"
#include "devices/WVDDefault.h"
#include "support/FakeAudioPlatform.h"
#include "support/HeapWatch.h"
#include "synth/Sutg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace SoftSynth;
using DevicesTest::ScopedAudioPlatform;

// A tone generator that reads the data it was handed as the real one does:
// a note latches the wave data at its key-on and reads it on every block
// until the note is cut (all sound off only damps it: it still reads), and
// every block reads the voice image (the parts' views into it). A block of
// a sounding note holds the wave's first payload byte / 100 on the left,
// its negative on the right.
class ReadingToneGenerator : public CKsyn2IF {
public:
    int32_t GetVersion(uint32_t *, uint32_t *, uint32_t *, uint32_t *) override { return 0; }
    int32_t Reset() override { return 0; }
    int32_t SetSampleRate(float) override { return 0; }
    int32_t SetParameter(int, int, float) override { return 0; }
    int32_t GetParameter(int, int, float *) override { return 0; }
    int32_t SetAdditionalData(int kind, const void *data, size_t length) override
    {
        if (kind == ksyn::sutg::kAdditionalDataCut) {
            m_ringing = nullptr;
            return 0;
        }
        if (kind != ksyn::sutg::kAdditionalDataSizedSwap || length != 32)
            return -1;
        std::uint64_t record[4];
        std::memcpy(record, data, sizeof record);
        m_wave = reinterpret_cast<const unsigned char *>(record[0]);
        m_waveSize = record[1];
        m_voice = reinterpret_cast<const unsigned char *>(record[2]);
        m_voiceSize = record[3];
        for (const unsigned char *buffer : {m_wave, m_voice})
            if (buffer) {
                DevicesTest::HeapWatch::watch(buffer);
                handed.push_back(buffer);
            }
        return 0;
    }
    int32_t GetAdditionalData(int kind, void *data, size_t length) override
    {
        if (kind != 1 || length != 4)
            return -1;
        const std::uint32_t idle = m_ringing ? 0 : 1;
        std::memcpy(data, &idle, 4);
        return 0;
    }
    int32_t ProcessMessage(int, int, const unsigned char *bytes, size_t length) override
    {
        if (length == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0 && m_wave && m_waveSize > 0)
            m_ringing = m_wave;
        return 0;
    }
    // Whether the tone generator reads the buffer now.
    bool reads(const unsigned char *buffer) const { return buffer == m_wave || buffer == m_voice; }

    // Every buffer it was handed (each watched from then on).
    std::vector<const unsigned char *> handed;

    int32_t Process(float **, float **outputs, void *, int frames) override
    {
        unsigned char voice = 0;
        for (std::uint64_t i = 0; i < m_voiceSize; i += 4096)
            voice = static_cast<unsigned char>(voice ^ m_voice[i]);
        m_voiceSeen = voice;
        const float level = m_ringing ? m_ringing[0] / 100.0f : 0.0f;
        for (int i = 0; i < frames; ++i) {
            outputs[0][i] = level;
            outputs[1][i] = -level;
        }
        return 0;
    }

private:
    const unsigned char *m_wave = nullptr;
    std::uint64_t m_waveSize = 0;
    const unsigned char *m_voice = nullptr;
    std::uint64_t m_voiceSize = 0;
    const unsigned char *m_ringing = nullptr;
    unsigned char m_voiceSeen = 0;
};

// What one step does; the engines are named by letter, each on an output
// device of its own name.
enum class Do { Make, Load, Note, Destroy };
struct Step {
    Do action;
    char engine;
    int level = 0; // Load: the voice's level in hundredths
    // After the step, each live engine's level in hundredths (0: silence).
    std::map<char, int> heard;
};

struct Order {
    const char *name;
    std::vector<Step> steps;
};

// The level of a rendered stereo block: the left side's largest magnitude,
// when the block is that level throughout (left positive, right negative);
// -1 for a block that is not one level.
double levelOfBlock(const std::vector<float> &block)
{
    if (block.empty())
        return -1.0;
    const float left = block[0];
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
        if (block[i] != left || block[i + 1] != -left)
            return -1.0;
    return left;
}

class SharedToneGenerator : public ::testing::Test {
protected:
    SharedToneGenerator() : platform({"A", "B", "C"})
    {
        m_previous = SoftSynthMac::replaceToneGenerator(&tg);
        DevicesTest::HeapWatch::clear();
    }
    ~SharedToneGenerator() override
    {
        engines.clear();
        SoftSynthMac::replaceToneGenerator(m_previous);
    }

    // Uploads a voice whose wave sounds at `level` hundredths.
    static void load(SoftSynthMac &engine, int level)
    {
        const std::vector<unsigned char> &voice = WVDDefault::voice();
        std::vector<unsigned char> wave = {'V', 'W', 'D', 'L', 0, 0, 0, 0, 'V', 'W', 'S', 'T', 0, 0, 0, 8};
        wave.insert(wave.end(), 8, static_cast<unsigned char>(level));
        void *v = engine.resetVoiceData(voice.size());
        void *w = engine.resetWaveData(wave.size());
        ASSERT_TRUE(v && w);
        std::memcpy(v, voice.data(), voice.size());
        std::memcpy(w, wave.data(), wave.size());
        ASSERT_TRUE(engine.reflectPlayData(v, w));
        engine.start();
        ASSERT_TRUE(engine.isRunning());
    }

    void run(const Step &step)
    {
        const std::string device(1, step.engine);
        switch (step.action) {
        case Do::Make: {
            auto engine = std::make_unique<SoftSynthMac>();
            engine->setFadeOutWaitTime(0);
            engine->setAudioOutDevice(device);
            engines[step.engine] = std::move(engine);
            break;
        }
        case Do::Load:
            load(*engines.at(step.engine), step.level);
            break;
        case Do::Note: {
            const unsigned char on[] = {0x90, 60, 100};
            engines.at(step.engine)->sendMidiMessage(on, sizeof on);
            break;
        }
        case Do::Destroy:
            engines.erase(step.engine);
            break;
        }
    }

    void check(const Step &step)
    {
        for (const auto &engine : engines) {
            const std::string device(1, engine.first);
            const auto wanted = step.heard.find(engine.first);
            ASSERT_NE(wanted, step.heard.end()) << "the order names what engine " << engine.first << " sounds";
            // Two blocks: the first takes the queued messages.
            for (int block = 0; block < 2; ++block) {
                const std::vector<float> rendered = platform->renderStereoOn(device, 256);
                if (rendered.empty()) {
                    EXPECT_EQ(wanted->second, 0) << "engine " << engine.first << " has not started: it renders nothing";
                    continue;
                }
                EXPECT_EQ(levelOfBlock(rendered), wanted->second / 100.0f)
                    << "engine " << engine.first << " block " << block;
            }
        }
    }

    // Every buffer the tone generator was handed and reads no more (the
    // engines that owned them gone, or their data replaced) is freed.
    void expectEveryBufferLetGoOfFreed() const
    {
        EXPECT_FALSE(tg.handed.empty());
        for (const unsigned char *buffer : tg.handed)
            if (!tg.reads(buffer)) {
                EXPECT_TRUE(DevicesTest::HeapWatch::freed(buffer)) << "every buffer let go of is freed";
            }
    }

    ScopedAudioPlatform platform;
    ReadingToneGenerator tg;
    std::map<char, std::unique_ptr<SoftSynthMac>> engines;

private:
    CKsyn2IF *m_previous = nullptr;
};

TEST_F(SharedToneGenerator, EveryOrderOfEnginesSoundsItsOwnVoiceOrSilence)
{
    const Order orders[] = {
        {"one engine made and destroyed while its note rings, another made after",
         {{Do::Make, 'A', 0, {{'A', 0}}},
          {Do::Load, 'A', 25, {{'A', 0}}},
          {Do::Note, 'A', 0, {{'A', 25}}},
          {Do::Destroy, 'A', 0, {}},
          {Do::Make, 'B', 0, {{'B', 0}}},
          {Do::Load, 'B', 50, {{'B', 0}}},
          {Do::Note, 'B', 0, {{'B', 50}}}}},
        {"one engine destroyed while its note rings, another alive",
         {{Do::Make, 'B', 0, {{'B', 0}}},
          {Do::Load, 'B', 50, {{'B', 0}}},
          {Do::Make, 'A', 0, {{'A', 0}, {'B', 0}}},
          {Do::Load, 'A', 25, {{'A', 0}, {'B', 0}}},
          {Do::Note, 'A', 0, {{'A', 25}, {'B', 0}}},
          {Do::Destroy, 'A', 0, {{'B', 0}}},
          {Do::Load, 'B', 40, {{'B', 0}}},
          {Do::Note, 'B', 0, {{'B', 40}}}}},
        {"two engines, the first destroyed while the second plays",
         {{Do::Make, 'A', 0, {{'A', 0}}},
          {Do::Load, 'A', 25, {{'A', 0}}},
          {Do::Note, 'A', 0, {{'A', 25}}},
          {Do::Make, 'B', 0, {{'A', 0}, {'B', 0}}},
          {Do::Load, 'B', 50, {{'A', 0}, {'B', 0}}},
          {Do::Note, 'B', 0, {{'A', 0}, {'B', 50}}},
          {Do::Destroy, 'A', 0, {{'B', 50}}},
          {Do::Note, 'B', 0, {{'B', 50}}}}},
        {"a voice closed mid-note and another opened",
         {{Do::Make, 'A', 0, {{'A', 0}}},
          {Do::Load, 'A', 25, {{'A', 0}}},
          {Do::Note, 'A', 0, {{'A', 25}}},
          {Do::Destroy, 'A', 0, {}},
          {Do::Make, 'A', 0, {{'A', 0}}},
          {Do::Load, 'A', 75, {{'A', 0}}},
          {Do::Note, 'A', 0, {{'A', 75}}},
          {Do::Destroy, 'A', 0, {}}}},
        {"a new voice uploaded mid-note",
         {{Do::Make, 'A', 0, {{'A', 0}}},
          {Do::Load, 'A', 25, {{'A', 0}}},
          {Do::Note, 'A', 0, {{'A', 25}}},
          {Do::Load, 'A', 60, {{'A', 0}}},
          {Do::Note, 'A', 0, {{'A', 60}}}}},
        {"three engines, the middle one playing destroyed",
         {{Do::Make, 'A', 0, {{'A', 0}}},
          {Do::Load, 'A', 25, {{'A', 0}}},
          {Do::Make, 'B', 0, {{'A', 0}, {'B', 0}}},
          {Do::Load, 'B', 50, {{'A', 0}, {'B', 0}}},
          {Do::Note, 'B', 0, {{'A', 0}, {'B', 50}}},
          {Do::Make, 'C', 0, {{'A', 0}, {'B', 0}, {'C', 0}}},
          {Do::Destroy, 'B', 0, {{'A', 0}, {'C', 0}}},
          {Do::Load, 'C', 30, {{'A', 0}, {'C', 0}}},
          {Do::Note, 'C', 0, {{'A', 0}, {'C', 30}}},
          {Do::Load, 'A', 20, {{'A', 0}, {'C', 0}}},
          {Do::Note, 'A', 0, {{'A', 20}, {'C', 0}}}}},
    };
    for (const Order &order : orders) {
        SCOPED_TRACE(order.name);
        tg.handed.clear();
        DevicesTest::HeapWatch::clear();
        for (std::size_t i = 0; i < order.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            run(order.steps[i]);
            check(order.steps[i]);
        }
        engines.clear();
        expectEveryBufferLetGoOfFreed();
    }
}

// The engine that plays goes on rendering on its own thread while another
// engine, made before it, is destroyed and a third made and destroyed: every
// block the player renders is its level, whole.
TEST_F(SharedToneGenerator, AnEngineGoingAwayLeavesAnotherRenderingUntouched)
{
    for (char name : {'A', 'B'})
        run({Do::Make, name, 0, {}});
    load(*engines.at('A'), 25);
    load(*engines.at('B'), 50);
    run({Do::Note, 'B', 0, {}});
    platform->renderStereoOn("B", 256);
    std::atomic<bool> quit{false};
    std::atomic<int> blocks{0}, wrong{0};
    std::thread audio([&] {
        while (!quit) {
            if (levelOfBlock(platform->renderStereoOn("B", 256)) != 0.5f)
                ++wrong;
            ++blocks;
        }
    });
    const auto waitForBlocks = [&] {
        const int seen = blocks;
        while (blocks < seen + 2)
            std::this_thread::yield();
    };
    waitForBlocks();
    run({Do::Destroy, 'A', 0, {}});
    waitForBlocks();
    quit = true;
    audio.join();
    EXPECT_EQ(wrong, 0) << "of " << blocks << " blocks";
    engines.clear();
    expectEveryBufferLetGoOfFreed();
}

} // namespace
