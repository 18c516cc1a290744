// The connected-instrument engine against a peer that plays the instrument:
// activation results 1, 2 and 0, held messages, the notice after a refusal,
// an unanswered step and leaving the edit mode.

#include "devices/SoftSynthInstrument.h"
#include "support/InstrumentPeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace SoftSynth;
using DevicesTest::InstrumentPeer;
using Bytes = std::vector<unsigned char>;

class Notices : public IInstrumentNotice {
public:
    void show(Kind kind, const std::string &) override { shown.push_back(kind); }
    std::vector<Kind> shown;
};

// Runs queued events until `done` holds or `ms` pass.
template <typename Done>
bool spinUntil(Done done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

void spinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class Instrument : public ::testing::Test {
protected:
    Instrument()
    {
        m_previous = installInstrumentNotice(notices);
        EXPECT_TRUE(engine.setMIDIInDevice(peer.mouth));
        EXPECT_TRUE(engine.setMIDIOutDevice(peer.ear));
    }
    ~Instrument() override { installInstrumentNotice(m_previous); }

    // Uploads `image` the way the preview wrapper does and waits for the
    // exchange to settle.
    void upload(const Bytes &image)
    {
        void *voice = engine.resetVoiceData(image.size());
        std::memcpy(voice, image.data(), image.size());
        ASSERT_TRUE(engine.reflectPlayVoiceData(voice));
        engine.start();
        spinUntil([&] { return engine.state() == 3 || (engine.state() == 1 && peer.activationResult == 0); }, 1000);
    }
    static Bytes image(std::size_t size, unsigned char seed)
    {
        Bytes bytes(size);
        std::iota(bytes.begin(), bytes.end(), seed);
        return bytes;
    }
    std::vector<Bytes> sysexSince(std::size_t from, unsigned char command) const
    {
        std::vector<Bytes> found;
        for (std::size_t i = from; i < peer.received.size(); ++i)
            if (peer.received[i].size() > 5 && peer.received[i][0] == 0xF0 && peer.received[i][5] == command)
                found.push_back(peer.received[i]);
        return found;
    }

    InstrumentPeer peer;
    std::shared_ptr<Notices> notices = std::make_shared<Notices>();
    SoftSynthInstrument engine;

private:
    std::shared_ptr<IInstrumentNotice> m_previous;
};

TEST(InstrumentText, PrintedForm)
{
    EXPECT_EQ(str({0xB0, 0x78, 0x00}), "(3)[b0, 78, 00]");
    EXPECT_EQ(str({}), "(0)[]");
}

TEST_F(Instrument, ResultTwoSendsTheWholeImageBlockByBlockThenReloads)
{
    const Bytes voice = image(1000, 3);
    EXPECT_EQ(engine.state(), 0);
    upload(voice);
    ASSERT_EQ(engine.state(), 3);
    EXPECT_TRUE(engine.isRunning());
    EXPECT_EQ(peer.blocks, 5) << "1,000 bytes in blocks of 213";
    EXPECT_EQ(peer.reloads, 1);
    EXPECT_EQ(peer.image, voice);
    EXPECT_EQ(engine.cachedBytes(), 1000u) << "the cache follows the acknowledgements";
    // Bank and program of part 1 precede the first block.
    const auto first = std::find_if(peer.received.begin(), peer.received.end(),
                                    [](const Bytes &m) { return m.size() > 5 && m[5] == 0x44; });
    ASSERT_NE(first, peer.received.begin());
    EXPECT_EQ(*(first - 1), (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x08, 0x00, 0x03, 0x7F, 0xF7}));
    EXPECT_EQ(peer.received.back(), (Bytes{0xF0, 0x43, 0x73, 0x01, 0x33, 0x46, 0x01, 0xF7}));
}

TEST_F(Instrument, ResultOneSendsOnlyWhatDiffers)
{
    Bytes voice = image(1000, 3);
    upload(voice);
    ASSERT_EQ(engine.state(), 3);
    peer.activationResult = 1;
    const std::size_t mark = peer.received.size();
    upload(voice);
    EXPECT_TRUE(sysexSince(mark, 0x44).empty()) << "the same image: no block";
    EXPECT_EQ(sysexSince(mark, 0x46).size(), 1u);

    voice[300] ^= 0xFF;
    const std::size_t mark2 = peer.received.size();
    upload(voice);
    const std::vector<Bytes> blocks = sysexSince(mark2, 0x44);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(Cv5EditSysEx::get5(&blocks[0][6]), 300u);
    EXPECT_EQ(peer.image, voice);
}

TEST_F(Instrument, AResizeKeepsTheBytesWritten)
{
    auto *large = static_cast<unsigned char *>(engine.resetVoiceData(64));
    ASSERT_NE(large, nullptr);
    for (int i = 0; i < 64; ++i)
        large[i] = static_cast<unsigned char>(i + 1);
    const auto *cut = static_cast<const unsigned char *>(engine.resetVoiceData(40));
    ASSERT_NE(cut, nullptr);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(cut[i], i + 1) << i;
    auto *wave = static_cast<unsigned char *>(engine.resetWaveData(8));
    ASSERT_NE(wave, nullptr);
    wave[7] = 9;
    const auto *grown = static_cast<const unsigned char *>(engine.resetWaveData(12));
    EXPECT_EQ(grown[7], 9);
    EXPECT_EQ(grown[11], 0);
}

TEST_F(Instrument, MessagesAreHeldUntilTheReloadAndProgramChangesDropped)
{
    peer.acknowledges = false;
    const Bytes voice = image(500, 1);
    void *buffer = engine.resetVoiceData(voice.size());
    std::memcpy(buffer, voice.data(), voice.size());
    engine.reflectPlayVoiceData(buffer);
    engine.start();
    ASSERT_TRUE(spinUntil([&] { return engine.state() == 2; }));
    const unsigned char note[] = {0x90, 0x3C, 0x64};
    const unsigned char program[] = {0xC0, 0x05};
    const unsigned char bank[] = {0xB0, 0x00, 0x01};
    engine.sendMidiMessage(note, 3);
    engine.sendMidiMessage(program, 2);
    engine.sendMidiMessage(bank, 3);
    EXPECT_EQ(engine.heldMessages(), 1u);
    EXPECT_NE(peer.received.back(), (Bytes{0x90, 0x3C, 0x64}));

    // The peer acknowledges from now on, starting with the block pending.
    peer.acknowledges = true;
    peer.mouth.say(InstrumentPeer::answer(0x45, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(spinUntil([&] { return engine.state() == 3; }));
    ASSERT_GE(peer.received.size(), 2u);
    EXPECT_EQ(peer.received.back(), (Bytes{0x90, 0x3C, 0x64})) << "released right after the reload";
    EXPECT_EQ(peer.received[peer.received.size() - 2][5], 0x46);
    for (const Bytes &m : peer.received)
        EXPECT_NE(m[0] & 0xF0, 0xC0) << "no program change reaches the instrument";

    engine.sendMidiMessage(note, 3);
    EXPECT_EQ(peer.received.back(), (Bytes{0x90, 0x3C, 0x64})) << "idle: sent at once";
}

TEST_F(Instrument, RefusalShowsTheNoticeAfterItsDelayOnce)
{
    engine.setDelays(200, 2000);
    peer.activationResult = 0;
    upload(image(100, 0));
    EXPECT_EQ(engine.state(), 1);
    EXPECT_TRUE(notices->shown.empty()) << "not at once";
    engine.start(); // refused again within the delay
    spinFor(50);
    EXPECT_TRUE(notices->shown.empty());
    ASSERT_TRUE(spinUntil([&] { return !notices->shown.empty(); }, 1000));
    spinFor(250);
    EXPECT_EQ(notices->shown, std::vector<IInstrumentNotice::Kind>{IInstrumentNotice::Kind::EditModeRefused});
    EXPECT_EQ(peer.blocks, 0);
}

TEST_F(Instrument, AnUnansweredStepResetsTheExchangeAndTellsTheUser)
{
    engine.setDelays(2000, 100);
    peer.acknowledges = false;
    const Bytes voice = image(500, 1);
    void *buffer = engine.resetVoiceData(voice.size());
    std::memcpy(buffer, voice.data(), voice.size());
    engine.reflectPlayVoiceData(buffer);
    engine.start();
    ASSERT_TRUE(spinUntil([&] { return engine.state() == 2; }));
    const unsigned char note[] = {0x90, 0x3C, 0x64};
    engine.sendMidiMessage(note, 3);
    ASSERT_TRUE(spinUntil([&] { return !notices->shown.empty(); }, 1000));
    EXPECT_EQ(notices->shown[0], IInstrumentNotice::Kind::NoAnswer);
    EXPECT_EQ(engine.state(), 1);
    EXPECT_EQ(engine.cachedBytes(), 0u) << "an unacknowledged block is not believed held";
    EXPECT_EQ(engine.heldMessages(), 0u);
    EXPECT_EQ(peer.received.back(), (Bytes{0x90, 0x3C, 0x64})) << "held messages released";

    // A late acknowledgement sends nothing.
    const std::size_t mark = peer.received.size();
    peer.mouth.say(InstrumentPeer::answer(0x45, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    spinFor(20);
    EXPECT_EQ(peer.received.size(), mark);
}

TEST_F(Instrument, ExitFromTheInstrumentEmptiesTheCache)
{
    upload(image(400, 9));
    ASSERT_EQ(engine.state(), 3);
    peer.sayExit();
    ASSERT_TRUE(spinUntil([&] { return engine.state() == 1; }));
    EXPECT_EQ(engine.cachedBytes(), 0u);
    // Next transfer: the whole image even though the peer answers 1.
    peer.activationResult = 1;
    const std::size_t mark = peer.received.size();
    upload(image(400, 9));
    EXPECT_EQ(sysexSince(mark, 0x44).size(), 2u);
}

TEST_F(Instrument, ClearingTheOutputSendsTheExitAtOnce)
{
    peer.acknowledges = false;
    const Bytes voice = image(500, 1);
    void *buffer = engine.resetVoiceData(voice.size());
    std::memcpy(buffer, voice.data(), voice.size());
    engine.reflectPlayVoiceData(buffer);
    engine.start();
    ASSERT_TRUE(spinUntil([&] { return engine.state() == 2; }));
    EXPECT_TRUE(engine.clearMIDIOutDevice(peer.ear));
    EXPECT_EQ(peer.exits, 1) << "not held behind the pending blocks";
    EXPECT_EQ(engine.state(), 0);
    EXPECT_FALSE(engine.clearMIDIOutDevice(peer.ear));
}

TEST_F(Instrument, AttachRulesAndStop)
{
    InstrumentPeer other;
    EXPECT_TRUE(engine.setMIDIInDevice(peer.mouth));
    EXPECT_FALSE(engine.setMIDIInDevice(other.mouth));
    EXPECT_FALSE(engine.setMIDIOutDevice(other.ear));
    EXPECT_TRUE(engine.setAudioOutDevice("anything"));
    EXPECT_TRUE(engine.getAudioOutDeviceNameList().empty());
    EXPECT_EQ(engine.resetWaveData(0), nullptr);
    EXPECT_FALSE(engine.reflectPlayVoiceData(nullptr));

    upload(image(100, 2));
    ASSERT_TRUE(engine.isRunning());
    engine.stop();
    EXPECT_EQ(peer.exits, 1);
    EXPECT_FALSE(engine.isRunning()) << "the receiver is unregistered";
    EXPECT_TRUE(peer.ear.running) << "the ports stay open";
    EXPECT_TRUE(engine.clearMIDIInDevice(peer.mouth));
}

} // namespace
