// The built-in engine host over the audio platform double and a tone
// generator double: loading, MIDI intake, rendering, level, the reload gate
// and the lifetime of the buffers the tone generator reads.

#include "devices/SoftSynthMac.h"
#include "devices/WVDDefault.h"
#include "support/FakeAudioPlatform.h"
#include "support/HeapWatch.h"
#include "support/ToneGeneratorDouble.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace SoftSynth;
using DevicesTest::ScopedAudioPlatform;
using DevicesTest::ToneGeneratorDouble;

class Counter : public IMidiInObserver {
public:
    void signal() override { ++count; }
    std::atomic<int> count{0};
};

class RegisteringIn : public EmptyMIDIIn {
public:
    bool registerIMIDIRx(IMIDIRx &) override
    {
        ++registrations;
        return true;
    }
    bool unregisterIMIDIRx(IMIDIRx &) override
    {
        ++unregistrations;
        return true;
    }
    int registrations = 0;
    int unregistrations = 0;
};

class Levels : public IAudioOutObserver {
public:
    void signal(float level) override { last = level; }
    float last = 1.0f;
};

class Host : public ::testing::Test {
protected:
    Host() : platform({"ALSA: Card", "ALSA: Fast"})
    {
        m_previous = SoftSynthMac::replaceToneGenerator(&tg);
        engine = std::make_unique<SoftSynthMac>();
    }
    ~Host() override
    {
        engine.reset();
        SoftSynthMac::replaceToneGenerator(m_previous);
    }

    // Fills both buffers with the default data and reflects them.
    bool upload()
    {
        const std::vector<unsigned char> &voice = WVDDefault::voice();
        const std::vector<unsigned char> &wave = WVDDefault::wave();
        void *v = engine->resetVoiceData(voice.size());
        void *w = engine->resetWaveData(wave.size());
        std::memcpy(v, voice.data(), voice.size());
        std::memcpy(w, wave.data(), wave.size());
        return engine->reflectPlayData(v, w);
    }
    void startOn(const std::string &device)
    {
        engine->setFadeOutWaitTime(0);
        engine->setAudioOutDevice(device);
        ASSERT_TRUE(upload());
        engine->start();
        ASSERT_TRUE(engine->isRunning());
        tg.messages.clear();
        tg.calls.clear();
    }

    ScopedAudioPlatform platform;
    ToneGeneratorDouble tg;
    std::unique_ptr<SoftSynthMac> engine;

private:
    CKsyn2IF *m_previous = nullptr;
};

TEST(DefaultData, ImageHeaderAndTables)
{
    const std::vector<unsigned char> &image = WVDDefault::voice();
    ASSERT_EQ(image.size(), 18024u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 32), "UTG VPRM 21 01 20 17 48 A     0 ");
    auto at32 = [&](std::size_t at) {
        return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16 |
               uint32_t(image[at + 3]) << 24;
    };
    EXPECT_EQ(at32(32), 17960u);
    EXPECT_EQ(at32(36), 48u);
    EXPECT_EQ(at32(40), 16432u);
    EXPECT_EQ(at32(44), 16688u);
    EXPECT_EQ(image[48 + 63 * 128 + 4], 0);
    EXPECT_EQ(image[48 + 63 * 128 + 3], 0xFF);
    EXPECT_EQ(image[48], 0xFF);
    EXPECT_EQ(at32(16432) & 0xFFFF, 0u) << "program 0 is voice 0";
    EXPECT_EQ(at32(16434) & 0xFFFF, 0xFFFFu);
    EXPECT_EQ(at32(16688), 16692u);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(at32(17960 + 4 * i), 17992 + 4 * i);
        EXPECT_EQ(at32(17992 + 4 * i), 0x00010000u);
    }
    EXPECT_EQ(WVDDefault::wave().size(), 16u);
}

TEST(DefaultData, WaveChunkWalk)
{
    const struct {
        std::vector<unsigned char> data;
        bool found;
        std::size_t offset;
    } cases[] = {
        {{}, false, 0},
        {{'V', 'W', 'S', 'T', 0, 0, 0, 0}, true, 8},
        {{'V', 'W', 'D', 'L', 0, 0, 0, 0, 'V', 'W', 'S', 'T', 0, 0, 0, 1, 9}, true, 16},
        {{'V', 'W', 'D', 'L', 0, 0, 0, 2, 1, 2, 'V', 'W', 'S', 'T', 0, 0, 0, 0}, true, 18},
        {{'V', 'W', 'D', 'L', 0xFF, 0xFF, 0xFF, 0xFF, 'V', 'W', 'S', 'T', 0, 0, 0, 0}, false, 0},
        {{'V', 'W', 'S'}, false, 0},
    };
    for (const auto &c : cases) {
        std::size_t offset = 0;
        EXPECT_EQ(findWaveStart(c.data.data(), c.data.size(), offset), c.found) << c.data.size();
        if (c.found) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

TEST(Level, TwentyLog10OfTheLargestMagnitudeWithinRange)
{
    const struct {
        float peak;
        float level;
    } cases[] = {{0.0f, -96.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {0.1f, -20.0f}, {0.001f, -60.0f}, {1e-6f, -96.0f}};
    for (const auto &c : cases)
        EXPECT_NEAR(levelOf(c.peak), c.level, 1e-4) << c.peak;
}

TEST_F(Host, LoadChecksTheBuffersItHandedOut)
{
    EXPECT_FALSE(engine->reflectPlayData(nullptr, nullptr));
    void *voice = engine->resetVoiceData(100);
    void *wave = engine->resetWaveData(16);
    ASSERT_TRUE(voice && wave);
    std::memcpy(wave, WVDDefault::wave().data(), 16);
    const char other[16] = {};
    EXPECT_FALSE(engine->reflectPlayData(other, wave)) << "not the voice buffer";
    EXPECT_FALSE(engine->reflectPlayData(voice, other)) << "not the wave buffer";
    tg.calls.clear();
    tg.messages.clear();
    ASSERT_TRUE(engine->reflectPlayData(voice, wave));
    ASSERT_EQ(tg.calls, (std::vector<std::string>{"SetAdditionalData 4", "SetAdditionalData 3"}))
        << "every note cut, then the buffers handed";
    EXPECT_EQ(tg.lastSwap[0], reinterpret_cast<uint64_t>(static_cast<unsigned char *>(wave) + 8));
    EXPECT_EQ(tg.lastSwap[1], 8u) << "the payload's bytes within the buffer";
    EXPECT_EQ(tg.lastSwap[2], reinterpret_cast<uint64_t>(voice));
    EXPECT_EQ(tg.lastSwap[3], 100u);
    EXPECT_EQ(tg.messages.size(), 16u) << "all sound off on the sixteen channels first";
    EXPECT_EQ(tg.messages[15], (MidiMsgType{0xBF, 0x78, 0x00}));

    EXPECT_TRUE(engine->reflectPlayVoiceData(voice)) << "the wave already in the engine";
    EXPECT_EQ(engine->resetVoiceData(0), nullptr);
    EXPECT_FALSE(engine->reflectPlayVoiceData(nullptr));
    tg.swapResult = 5;
    void *again = engine->resetVoiceData(10);
    EXPECT_FALSE(engine->reflectPlayVoiceData(again)) << "the tone generator refused it";
    engine->start();
    EXPECT_FALSE(engine->isRunning()) << "start waits for a successful load";
}

TEST_F(Host, AResizeKeepsTheBytesWrittenAndZeroesNewOnes)
{
    // The preview fills a large buffer, then cuts it to the size it wrote.
    for (int wave = 0; wave < 2; ++wave) {
        auto reset = [&](std::uint64_t n) {
            return static_cast<unsigned char *>(wave ? engine->resetWaveData(n) : engine->resetVoiceData(n));
        };
        unsigned char *large = reset(64);
        ASSERT_NE(large, nullptr);
        for (int i = 0; i < 64; ++i)
            large[i] = static_cast<unsigned char>(i + 1);
        const unsigned char *cut = reset(40);
        ASSERT_NE(cut, nullptr);
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(cut[i], i + 1) << "wave " << wave << " byte " << i;
        const unsigned char *grown = reset(48);
        ASSERT_NE(grown, nullptr);
        EXPECT_EQ(grown[39], 40);
        for (int i = 40; i < 48; ++i)
            EXPECT_EQ(grown[i], 0) << "wave " << wave << " byte " << i;
    }
}

TEST_F(Host, AttachRules)
{
    RegisteringIn first, second;
    EXPECT_TRUE(engine->setMIDIInDevice(first));
    EXPECT_TRUE(engine->setMIDIInDevice(first)) << "already attached";
    EXPECT_EQ(first.registrations, 1) << "registered once";
    EXPECT_FALSE(engine->setMIDIInDevice(second)) << "another is attached";
    EXPECT_EQ(second.registrations, 0);
    EXPECT_FALSE(engine->clearMIDIInDevice(second));
    EXPECT_TRUE(engine->clearMIDIInDevice(first));
    EXPECT_EQ(first.unregistrations, 1);
    EXPECT_FALSE(engine->clearMIDIInDevice(first));
    EXPECT_TRUE(engine->setMIDIInDevice(second)) << "free again";
    EmptyMIDIOut out;
    EXPECT_FALSE(engine->setMIDIOutDevice(out));
    EXPECT_FALSE(engine->clearMIDIOutDevice(out));

    Counter a, b;
    engine->attachMidiInObserver(a);
    engine->attachMidiInObserver(b);
    engine->detachMidiInObserver(b);
    startOn("ALSA: Card");
    EXPECT_TRUE(engine->receiver().rx(MidiMsgType{0x90, 60, 100}));
    EXPECT_EQ(a.count, 1) << "the first observer stays; detaching another changes nothing";
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(engine->getFadeOutWaitTime(), 0u);
    // The inputs end with this test, before the engine: detached first, as
    // the program detaches its input.
    EXPECT_TRUE(engine->clearMIDIInDevice(second));
    EXPECT_EQ(second.unregistrations, 1);
}

TEST_F(Host, MidiIntakeTakesNotesAndFourControllersOnly)
{
    Counter queued;
    engine->attachMidiInObserver(queued);
    const struct {
        MidiMsgType message;
        bool accepted;
    } cases[] = {
        {{0x90, 60, 100}, true},  {{0x80, 60, 0}, true},   {{0xD3, 40}, true},       {{0xE0, 0, 64}, true},
        {{0x90, 60}, true},       {{0xB0, 64, 127}, true}, {{0xB1, 1, 5}, true},     {{0xB0, 120, 0}, true},
        {{0xB0, 123, 0}, true},   {{0xB0, 7, 100}, false}, {{0xB0, 64}, false},      {{0xB0, 64, 0, 0}, false},
        {{0xA0, 60, 10}, false},  {{0xC0, 5}, false},      {{0xF0, 0x43, 0xF7}, false}, {{0xF8}, false},
        {{0x3C, 100}, false},     {{}, false},
    };
    // Not running: accepted, not queued.
    EXPECT_TRUE(engine->receiver().rx(MidiMsgType{0x90, 60, 100}));
    EXPECT_EQ(queued.count, 0);

    startOn("ALSA: Card");
    int expected = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(engine->receiver().rx(c.message), c.accepted) << int(c.message.empty() ? 0 : c.message[0]);
        expected += c.accepted ? 1 : 0;
    }
    EXPECT_EQ(queued.count, expected);
    // The GUI's path filters nothing.
    const unsigned char program[] = {0xC0, 5};
    engine->sendMidiMessage(program, 2);
    platform->renderStereo(64);
    std::vector<MidiMsgType> wanted;
    for (const auto &c : cases)
        if (c.accepted)
            wanted.push_back(c.message);
    wanted.push_back({0xC0, 5});
    EXPECT_EQ(tg.messages, wanted) << "drained in arrival order before the block";
}

TEST_F(Host, InterleavesTwoAndFourChannelsAndReportsTheLevel)
{
    Levels levels;
    engine->attachAudioOutObserver(levels);
    startOn("ALSA: Card");
    std::vector<std::vector<float>> out;
    ASSERT_TRUE(platform->render(out, 2, 512));
    ASSERT_EQ(out[0].size(), 1024u);
    for (std::size_t i = 0; i < 512; ++i) {
        ASSERT_EQ(out[0][2 * i], 0.5f);
        ASSERT_EQ(out[0][2 * i + 1], -0.5f);
    }
    ASSERT_TRUE(platform->render(out, 4, 100));
    for (std::size_t i = 0; i < 100; ++i) {
        ASSERT_EQ(out[0][4 * i], 0.5f);
        ASSERT_EQ(out[0][4 * i + 1], -0.5f);
        ASSERT_EQ(out[0][4 * i + 2], 0.0f);
        ASSERT_EQ(out[0][4 * i + 3], 0.0f);
    }
    EXPECT_NEAR(levels.last, 20 * std::log10(0.5), 1e-4);
    tg.value = -0.25f; // the left channel all negative, the right positive
    platform->render(out, 1, 64);
    EXPECT_NEAR(levels.last, 20 * std::log10(0.25), 1e-4) << "magnitude, not the signed largest";
    tg.value = 0.0f;
    platform->render(out, 2, 64);
    EXPECT_EQ(levels.last, -96.0f);

    // A buffer with more channels than samples renders nothing.
    tg.processCalls.clear();
    platform->render(out, 8, 0);
    EXPECT_TRUE(tg.processCalls.empty());
}

TEST_F(Host, LongBuffersRenderInParts)
{
    startOn("ALSA: Card");
    tg.processCalls.clear();
    std::vector<std::vector<float>> out;
    ASSERT_TRUE(platform->render(out, 2, 65536 * 2 + 10));
    EXPECT_EQ(tg.processCalls, (std::vector<int>{65536, 65536, 10}));
    EXPECT_EQ(out[0][2 * (65536 * 2 + 9)], 0.5f);
}

TEST_F(Host, DeviceRateAndStartStop)
{
    platform->rates["ALSA: Fast"] = 48000.0;
    startOn("ALSA: Card");
    EXPECT_TRUE(platform->isOpen());
    tg.calls.clear();
    EXPECT_TRUE(engine->setAudioOutDevice("ALSA: Fast"));
    EXPECT_EQ(platform->openName(), "ALSA: Fast");
    EXPECT_EQ(tg.calls, std::vector<std::string>{"SetSampleRate 48000"}) << "the synth is told the device's rate";
    tg.calls.clear();
    EXPECT_FALSE(engine->setAudioOutDevice("ALSA: Fast")) << "the same name";
    EXPECT_TRUE(engine->setAudioOutDevice("ALSA: Card"));
    EXPECT_EQ(tg.calls, std::vector<std::string>{"SetSampleRate 44100"});

    engine->stop();
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(platform->isOpen());
    const unsigned char note[] = {0x90, 60, 1};
    engine->sendMidiMessage(note, 3);
    engine->start();
    platform->renderStereo(64);
    for (const MidiMsgType &m : tg.messages)
        EXPECT_NE(m[0], 0x90) << "nothing was queued while stopped";
    EXPECT_EQ(tg.calls.back(), "Reset") << "start resets the tone generator after silencing it";
}

// The frames handed to the output are counted whatever they hold (a block
// that meets a reload renders silence and still counts), at the rate of the
// device they go to: the length of sound heard so far.
TEST_F(Host, CountsTheFramesItHandsItsOutputAtTheDevicesRate)
{
    EXPECT_EQ(engine->renderedFrames(), 0u);
    EXPECT_EQ(engine->renderRate(), 0.0) << "no device open";
    platform->rates["ALSA: Fast"] = 48000.0;
    startOn("ALSA: Card");
    EXPECT_EQ(engine->renderRate(), 44100.0);
    std::vector<std::vector<float>> out;
    const struct {
        std::uint32_t channels;
        std::uint32_t frames;
    } blocks[] = {{2, 512}, {4, 100}, {1, 64}, {2, 65536 * 2 + 10}};
    std::uint64_t total = 0;
    for (const auto &block : blocks) {
        ASSERT_TRUE(platform->render(out, block.channels, block.frames));
        total += block.frames;
        EXPECT_EQ(engine->renderedFrames(), total) << block.channels << " x " << block.frames;
    }
    engine->resetVoiceData(WVDDefault::voice().size());
    platform->renderStereo(64);
    EXPECT_EQ(engine->renderedFrames(), total + 64) << "a silent block counts as well";
    EXPECT_TRUE(engine->setAudioOutDevice("ALSA: Fast"));
    EXPECT_EQ(engine->renderRate(), 48000.0);
}

TEST_F(Host, NoDeviceMeansNoRender)
{
    ScopedAudioPlatform none({});
    SoftSynthMac quiet;
    EXPECT_TRUE(quiet.getAudioOutDeviceNameList().empty());
    EXPECT_TRUE(quiet.setAudioOutDevice("ALSA: Card"));
    EXPECT_FALSE(none->isOpen());
    EXPECT_EQ(quiet.getCurrentAudioOutDeviceName(), "ALSA: Card");
}

TEST_F(Host, ABlockMeetingAReloadRendersSilenceAndOldBuffersOutliveIt)
{
    startOn("ALSA: Card");
    // A render thread runs against uploads on this thread: every block is
    // either the signal or silence, never torn, and the audio side never
    // waits.
    std::atomic<bool> quit{false};
    std::atomic<int> blocks{0}, bad{0};
    std::thread audio([&] {
        std::vector<std::vector<float>> out;
        while (!quit) {
            platform->render(out, 2, 256);
            const float first = out[0][0];
            for (std::size_t i = 0; i < out[0].size(); i += 2)
                if (out[0][i] != first || (first != 0.5f && first != 0.0f))
                    ++bad;
            ++blocks;
        }
    });
    tg.idle = 0; // the tone generator never reports idle here
    auto waitForBlock = [&] {
        const int seen = blocks;
        while (blocks == seen)
            std::this_thread::yield();
    };
    // Every buffer the tone generator was handed: the wave's payload and
    // the voice.
    std::vector<const void *> handed;
    const auto watchHanded = [&] {
        for (int field : {0, 2}) {
            const void *buffer = reinterpret_cast<const void *>(tg.lastSwap[field]);
            ASSERT_NE(buffer, nullptr);
            DevicesTest::HeapWatch::watch(buffer);
            handed.push_back(buffer);
        }
    };
    watchHanded();
    waitForBlock();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(upload());
        watchHanded();
        waitForBlock();
    }
    quit = true;
    audio.join();
    EXPECT_GT(blocks, 0);
    EXPECT_EQ(bad, 0);
    for (const void *buffer : handed)
        EXPECT_FALSE(DevicesTest::HeapWatch::freed(buffer)) << "old buffers are kept while the synth is busy";
    tg.idle = 1;
    ASSERT_TRUE(upload());
    for (const void *buffer : handed)
        EXPECT_TRUE(DevicesTest::HeapWatch::freed(buffer)) << "and freed once it reports idle";
    DevicesTest::HeapWatch::clear();
}

TEST_F(Host, ANewHostHandsItsBuffersBeforeTheReset)
{
    engine.reset();
    tg.calls.clear();
    engine = std::make_unique<SoftSynthMac>();
    ASSERT_GE(tg.calls.size(), 3u);
    EXPECT_EQ(tg.calls[0], "SetAdditionalData 4") << "the notes of the data before cut";
    EXPECT_EQ(tg.calls[1], "SetAdditionalData 3");
    EXPECT_EQ(tg.calls[2], "Reset");
    EXPECT_EQ(tg.lastSwap[3], 18024u);
}

// A host going away hands the tone generator the default data, every note
// cut first, when the tone generator read its buffers; otherwise it leaves
// the tone generator to the host that owns it.
TEST_F(Host, AHostGoingAwayTakesTheToneGeneratorOffItsBuffers)
{
    startOn("ALSA: Card");
    engine.reset();
    ASSERT_EQ(tg.calls, (std::vector<std::string>{"SetAdditionalData 4", "SetAdditionalData 3"}));
    EXPECT_EQ(tg.lastSwap[3], WVDDefault::voice().size());
    EXPECT_EQ(tg.lastSwap[1], WVDDefault::wave().size() - 8);

    engine = std::make_unique<SoftSynthMac>();
    auto second = std::make_unique<SoftSynthMac>();
    tg.calls.clear();
    engine.reset();
    EXPECT_TRUE(tg.calls.empty()) << "the second host owns the tone generator";
}

TEST_F(Host, AFullQueueCountsDrops)
{
    startOn("ALSA: Card");
    const unsigned char note[] = {0x90, 60, 1};
    for (int i = 0; i < 20000; ++i)
        engine->sendMidiMessage(note, 3);
    EXPECT_GT(engine->droppedMessages(), 0u);
    platform->renderStereo(64);
    EXPECT_EQ(tg.messages.size(), 20000 - engine->droppedMessages());
}

} // namespace
