// The MIDI ports over the platform double: reassembly of packets into whole
// messages, receivers, selection by name and the output's size limit.

#include "devices/MIDIDevices.h"
#include "devices/MIDIReassembler.h"
#include "support/FakeMIDIPlatform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

namespace {

using namespace SoftSynth;
using DevicesTest::ScopedMIDIPlatform;
using Bytes = std::vector<unsigned char>;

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

TEST(MIDIReassembler, PacketsBecomeWholeMessages)
{
    const struct {
        const char *what;
        std::vector<Bytes> packets;
        std::vector<Bytes> messages;
    } cases[] = {
        {"two in one packet", {{0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}}, {{0x90, 0x3C, 0x64}, {0x80, 0x3C, 0x00}}},
        {"system exclusive over two packets",
         {{0xF0, 0x43, 0x73, 0x01}, {0x33, 0x41, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}},
         {{0xF0, 0x43, 0x73, 0x01, 0x33, 0x41, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7}}},
        {"system exclusive then a note",
         {{0xF0, 0x43, 0x73}, {0x01, 0xF7, 0x90, 0x3C, 0x64}},
         {{0xF0, 0x43, 0x73, 0x01, 0xF7}, {0x90, 0x3C, 0x64}}},
        {"a note over two packets", {{0x90, 0x3C}, {0x64}}, {{0x90, 0x3C, 0x64}}},
        {"an unfinished note ended by a status", {{0x90, 0x3C}, {0x80, 0x3C, 0x00}}, {{0x90, 0x3C}, {0x80, 0x3C, 0x00}}},
        {"program change and pressure", {{0xC0, 0x05, 0xD1, 0x40}}, {{0xC0, 0x05}, {0xD1, 0x40}}},
        {"clock inside system exclusive passes alone",
         {{0xF0, 0x43, 0xF8, 0x10}, {0x11, 0xF7}},
         {{0xF8}, {0xF0, 0x43, 0x10, 0x11, 0xF7}}},
        {"clock before a remainder is passed, not carried", {{0x90, 0xF8, 0x3C}, {0x64}}, {{0xF8}, {0x90, 0x3C, 0x64}}},
        {"active sensing alone", {{0xFE}}, {{0xFE}}},
        {"an empty packet", {{}}, {}},
    };
    for (const auto &c : cases) {
        MIDIReassembler reassembler;
        Recorder receiver;
        for (const Bytes &packet : c.packets)
            reassembler.feed(packet.data(), packet.size(), receiver);
        EXPECT_EQ(receiver.received, c.messages) << c.what;
    }
}

TEST(MIDIReassembler, TheCarryIsBounded)
{
    MIDIReassembler reassembler;
    Recorder receiver;
    const Bytes start{0xF0, 0x43};
    reassembler.feed(start.data(), start.size(), receiver);
    const Bytes chunk(4096, 0x11);
    for (int i = 0; i < 20; ++i)
        reassembler.feed(chunk.data(), chunk.size(), receiver);
    EXPECT_LE(reassembler.carried(), MIDIReassembler::kCarryLimit);
    const Bytes end{0x11, 0xF7, 0x90, 0x3C, 0x64};
    reassembler.feed(end.data(), end.size(), receiver);
    ASSERT_EQ(receiver.received.size(), 1u) << "the overlong message is dropped whole";
    EXPECT_EQ(receiver.received[0], (MidiMsgType{0x90, 0x3C, 0x64}));
    EXPECT_EQ(reassembler.carried(), 0u);
}

TEST(MIDIIn, SelectionByNameAndReceivers)
{
    ScopedMIDIPlatform platform({"Keys", "Pads"}, {});
    MIDIIn in;
    EXPECT_EQ(in.getDeviceNameList(), (std::vector<std::string>{"Keys", "Pads"}));
    EXPECT_FALSE(in.start()) << "no name: the default device is never taken";
    EXPECT_TRUE(in.setDeviceName("keys"));
    EXPECT_FALSE(in.start());
    EXPECT_TRUE(in.setDeviceName("Keys"));
    EXPECT_TRUE(in.start());
    EXPECT_TRUE(in.isRunning());
    EXPECT_TRUE(in.setDeviceName("Keys"));
    EXPECT_EQ(platform->connects, 1) << "the same name does not reopen";

    Recorder first, second;
    EXPECT_TRUE(platform->packet("Keys", {0x90, 0x3C, 0x64})) << "no receiver: ignored";
    EXPECT_TRUE(in.registerIMIDIRx(first));
    platform->packet("Keys", {0x90, 0x3C, 0x64});
    EXPECT_TRUE(in.registerIMIDIRx(second));
    EXPECT_FALSE(in.isRegistered(first));
    EXPECT_FALSE(in.unregisterIMIDIRx(first));
    platform->packet("Keys", {0x80, 0x3C, 0x00});
    EXPECT_EQ(first.received, (std::vector<MidiMsgType>{{0x90, 0x3C, 0x64}}));
    EXPECT_EQ(second.received, (std::vector<MidiMsgType>{{0x80, 0x3C, 0x00}}));

    EXPECT_TRUE(in.setDeviceName("Pads"));
    EXPECT_FALSE(platform->connected("Keys"));
    EXPECT_TRUE(platform->connected("Pads")) << "an open port reopens on the new device";
    EXPECT_TRUE(in.stop());
    EXPECT_FALSE(in.isRunning());
    EXPECT_FALSE(platform->connected("Pads"));
}

// A receiver slow to take a message: unregistering waits for the message in
// flight, so the receiver is never called after it was removed.
TEST(MIDIIn, AReceiverIsNeverSwappedUnderARunningRx)
{
    ScopedMIDIPlatform platform({"Keys"}, {});
    MIDIIn in;
    in.setDeviceName("Keys");
    ASSERT_TRUE(in.start());
    struct Slow : Recorder {
        bool rx(const MidiMsgType &message) override
        {
            inside = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            Recorder::rx(message);
            inside = false;
            return true;
        }
        std::atomic<bool> inside{false};
    } slow;
    in.registerIMIDIRx(slow);
    std::thread midi([&] { platform->packet("Keys", {0x90, 0x3C, 0x64}); });
    while (!slow.inside)
        std::this_thread::yield();
    EXPECT_TRUE(in.unregisterIMIDIRx(slow));
    EXPECT_FALSE(slow.inside) << "unregistration returned only after the call ended";
    midi.join();
    EXPECT_EQ(slow.received.size(), 1u);
}

TEST(MIDIOut, SendsWholeMessagesUpTo258Bytes)
{
    ScopedMIDIPlatform platform({}, {"Synth"});
    MIDIOut out;
    EXPECT_FALSE(out.rx(MidiMsgType{0x90, 0x3C, 0x64})) << "closed";
    out.setDeviceName("Synth");
    ASSERT_TRUE(out.start());
    EXPECT_TRUE(out.isActive());
    MidiMsgType fits(256, 0x11);
    fits.front() = 0xF0;
    fits.back() = 0xF7;
    MidiMsgType tooLong(300, 0x11);
    tooLong.front() = 0xF0;
    tooLong.back() = 0xF7;
    EXPECT_TRUE(out.rx(fits));
    EXPECT_FALSE(out.rx(tooLong));
    EXPECT_TRUE(out.rx(MidiMsgType(258, 0x12)));
    EXPECT_FALSE(out.rx(MidiMsgType(259, 0x12)));
    ASSERT_EQ(platform->sent["Synth"].size(), 2u);
    EXPECT_EQ(platform->sent["Synth"][0], fits);

    EXPECT_TRUE(out.beforeDeviceChange()) << "was open";
    EXPECT_FALSE(out.isRunning());
    EXPECT_FALSE(out.beforeDeviceChange());
    out.afterDeviceChange(true);
    EXPECT_TRUE(out.isRunning());
}

} // namespace

namespace {

// Without an ALSA sequencer the port lists are empty and the library's
// complaint goes to the log, never to standard error.
TEST(SystemMIDI, NoSequencerSaysNothingOnTheConsole)
{
    const auto previous = SoftSynth::installMIDIPlatform(nullptr);
    testing::internal::CaptureStderr();
    SoftSynth::IMIDIPlatform &platform = SoftSynth::midiPlatform();
    platform.releaseNames();
    const std::vector<std::string> sources = platform.sourceNames();
    const std::vector<std::string> destinations = platform.destinationNames();
    const std::string said = testing::internal::GetCapturedStderr();
    SoftSynth::installMIDIPlatform(previous);
    EXPECT_EQ(said, "");
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0) {
        EXPECT_TRUE(sources.empty());
        EXPECT_TRUE(destinations.empty());
    }
}

} // namespace
