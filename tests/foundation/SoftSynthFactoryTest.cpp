// The audition engine factory with makers handed in, the empty ports, and
// the byte form of a receiver's rx.

#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/soft-synth/MIDIPortFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace SoftSynth;

// An engine that only remembers which kind it was made as and counts
// deletions.
class KindEngine : public ISoftSynth {
public:
    KindEngine(TARGET kind, int &deleted) : kind(kind), m_deleted(deleted) {}
    ~KindEngine() override { ++m_deleted; }
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return false; }
    bool setMIDIInDevice(IMIDIIn &) override { return false; }
    bool clearMIDIInDevice(IMIDIIn &) override { return false; }
    bool setMIDIOutDevice(IMIDIOut &) override { return false; }
    bool clearMIDIOutDevice(IMIDIOut &) override { return false; }
    std::vector<std::string> getAudioOutDeviceNameList() const override { return {}; }
    std::string getCurrentAudioOutDeviceName() const override { return {}; }
    bool setAudioOutDevice(const std::string &) override { return false; }
    void *resetVoiceData(std::uint64_t) override { return nullptr; }
    void *resetWaveData(std::uint64_t) override { return nullptr; }
    bool reflectPlayData(const void *, const void *) override { return false; }
    bool reflectPlayVoiceData(const void *) override { return false; }
    void sendMidiMessage(const void *, std::uint64_t) override {}
    void attachMidiInObserver(IMidiInObserver &) override {}
    void detachMidiInObserver(IMidiInObserver &) override {}
    void attachAudioOutObserver(IAudioOutObserver &) override {}
    void detachAudioOutObserver(IAudioOutObserver &) override {}
    void setFadeOutWaitTime(unsigned int) override {}
    unsigned int getFadeOutWaitTime() const override { return 0; }

    const TARGET kind;

private:
    int &m_deleted;
};

class Recorder : public IMIDIRx {
public:
    bool rx(const MidiMsgType &message) override
    {
        received.push_back(message);
        return true;
    }
    bool beforeDeviceChange() override { return false; }
    void afterDeviceChange(bool) override {}
    std::vector<MidiMsgType> received;
};

class FactoryTest : public ::testing::Test {
protected:
    void TearDown() override { SoftSynthFactory::install(m_saved); }
    void installKinds()
    {
        Makers makers;
        makers.engine = [this](TARGET kind) { return new KindEngine(kind, deleted); };
        m_saved = SoftSynthFactory::install(makers);
    }
    int deleted = 0;

private:
    Makers m_saved = SoftSynthFactory::install(Makers());
};

TEST_F(FactoryTest, OnlyKindOneMakesTheInstrumentEngine)
{
    installKinds();
    const struct {
        int asked;
        TARGET made;
    } cases[] = {{0, SOFT_SYNTH}, {1, INSTRUMENT}, {2, SOFT_SYNTH}, {255, SOFT_SYNTH}, {-1, SOFT_SYNTH}};
    for (const auto &c : cases) {
        ISoftSynth *engine = SoftSynthFactory::create(static_cast<TARGET>(c.asked));
        ASSERT_NE(engine, nullptr) << c.asked;
        EXPECT_EQ(static_cast<KindEngine *>(engine)->kind, c.made) << c.asked;
        SoftSynthFactory::destroy(engine);
    }
    EXPECT_EQ(deleted, 5) << "destroy deletes through the virtual destructor";
    SoftSynthFactory::destroy(nullptr);
    EXPECT_EQ(deleted, 5);
}

TEST(EmptyPorts, AnswerFalseAndEmpty)
{
    EmptyMIDIIn in;
    EmptyMIDIOut out;
    Recorder receiver;
    EXPECT_FALSE(in.start());
    EXPECT_FALSE(in.stop());
    EXPECT_FALSE(in.isRunning());
    EXPECT_FALSE(in.setDeviceName("Keys"));
    EXPECT_EQ(in.getDeviceName(), "");
    EXPECT_TRUE(in.getDeviceNameList().empty());
    EXPECT_FALSE(in.registerIMIDIRx(receiver));
    EXPECT_FALSE(in.isRegistered(receiver));
    EXPECT_FALSE(in.unregisterIMIDIRx(receiver));
    EXPECT_FALSE(out.start());
    EXPECT_FALSE(out.rx(MidiMsgType{0x90, 60, 100}));
    EXPECT_FALSE(out.beforeDeviceChange());
    EXPECT_EQ(out.getDeviceName(), "");
    EXPECT_TRUE(out.getDeviceNameList().empty());
}

TEST_F(FactoryTest, WithoutMakersNoEngineAndPortsThatNeverOpen)
{
    EXPECT_EQ(SoftSynthFactory::create(SOFT_SYNTH), nullptr);
    const PortMakers saved = installPortMakers(PortMakers());
    const std::shared_ptr<IMIDIIn> in = createMIDIIn();
    const std::shared_ptr<IMIDIOut> out = createMIDIOut();
    ASSERT_TRUE(in && out);
    Recorder receiver, other;
    EXPECT_TRUE(in->setDeviceName("Keys"));
    EXPECT_EQ(in->getDeviceName(), "Keys") << "the name is kept for when devices exist";
    EXPECT_FALSE(in->start());
    EXPECT_FALSE(in->isRunning());
    EXPECT_TRUE(in->getDeviceNameList().empty());
    EXPECT_TRUE(in->registerIMIDIRx(receiver));
    EXPECT_TRUE(in->isRegistered(receiver));
    EXPECT_TRUE(in->registerIMIDIRx(other));
    EXPECT_FALSE(in->isRegistered(receiver)) << "one receiver";
    EXPECT_FALSE(in->unregisterIMIDIRx(receiver));
    EXPECT_TRUE(in->unregisterIMIDIRx(other));
    EXPECT_TRUE(out->setDeviceName("Synth"));
    EXPECT_EQ(out->getDeviceName(), "Synth");
    EXPECT_FALSE(out->start());
    EXPECT_FALSE(out->rx(MidiMsgType{0x90, 60, 100}));
    installPortMakers(saved);
}

TEST(PortFactory, InstalledMakersAreUsedAndInstallAnswersThePrevious)
{
    PortMakers makers;
    auto port = std::make_shared<EmptyMIDIIn>();
    makers.midiIn = [port] { return port; };
    const PortMakers before = installPortMakers(makers);
    EXPECT_EQ(createMIDIIn(), port);
    EXPECT_NE(createMIDIOut(), nullptr) << "a missing maker still gives a port";
    const PortMakers replaced = installPortMakers(before);
    ASSERT_TRUE(replaced.midiIn);
    EXPECT_EQ(replaced.midiIn(), port);
}

TEST(MidiReceiver, ByteFormCopiesWholeMessagesAndRefusesNothing)
{
    Recorder recorder;
    IMIDIRx &receiver = recorder;
    const unsigned char note[] = {0x90, 69, 100};
    EXPECT_FALSE(receiver.rx(note, 0));
    EXPECT_FALSE(receiver.rx(nullptr, 3));
    EXPECT_TRUE(recorder.received.empty()) << "the receiver is not called for no bytes";
    EXPECT_TRUE(receiver.rx(note, 3));
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(recorder.received[0], (MidiMsgType{0x90, 69, 100}));
}

} // namespace
