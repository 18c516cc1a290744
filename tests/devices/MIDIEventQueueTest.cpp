// The queue toward the audio thread: order, bounds, clearing, and two
// producers against one consumer.

#include "devices/MIDIEventQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using SoftSynth::MidiMsgType;

TEST(MIDIEventQueue, EmptyQueueAndClearLeaveTheTargetAlone)
{
    MIDIEventQueue queue;
    MidiMsgType out{1, 2, 3};
    EXPECT_FALSE(queue.pop(out));
    EXPECT_EQ(out, (MidiMsgType{1, 2, 3}));

    queue.push(MidiMsgType{0x90, 60, 100});
    queue.push(MidiMsgType{0x80, 60, 0});
    queue.clear();
    EXPECT_FALSE(queue.pop(out));
    EXPECT_EQ(out, (MidiMsgType{1, 2, 3}));

    // Pushed after the clear: kept.
    queue.push(MidiMsgType{0xB0, 64, 127});
    ASSERT_TRUE(queue.pop(out));
    EXPECT_EQ(out, (MidiMsgType{0xB0, 64, 127}));
    EXPECT_FALSE(queue.pop(out));
}

TEST(MIDIEventQueue, MessagesComeOutInPushOrderAcrossTheRingsEnd)
{
    MIDIEventQueue queue(64);
    MidiMsgType out;
    // Many rounds of uneven sizes through a 64-byte ring wrap it many times.
    for (int round = 0; round < 200; ++round) {
        const std::vector<MidiMsgType> in = {
            {0x90, static_cast<unsigned char>(round & 0x7F), 1},
            {},
            {0xF0, 0x43, static_cast<unsigned char>(round & 0x7F), 0x10, 0x11, 0xF7},
        };
        for (const MidiMsgType &message : in)
            ASSERT_TRUE(queue.push(message)) << round;
        for (const MidiMsgType &message : in) {
            ASSERT_TRUE(queue.pop(out)) << round;
            EXPECT_EQ(out, message) << round;
        }
        EXPECT_FALSE(queue.pop(out));
    }
    EXPECT_EQ(queue.dropped(), 0u);
}

TEST(MIDIEventQueue, AnEmptyMessageWithoutBytesPassesThrough)
{
    // No bytes to copy from: a null pointer with a size of 0 is an empty
    // message (the sanitizer run sees any copy from it).
    MIDIEventQueue queue(64);
    ASSERT_TRUE(queue.push(nullptr, 0));
    EXPECT_FALSE(queue.push(nullptr, 3));
    ASSERT_TRUE(queue.push(MidiMsgType{0x90, 60, 100}));
    MidiMsgType out{1, 2, 3};
    ASSERT_TRUE(queue.pop(out));
    EXPECT_TRUE(out.empty());
    ASSERT_TRUE(queue.pop(out));
    EXPECT_EQ(out, (MidiMsgType{0x90, 60, 100}));
    EXPECT_FALSE(queue.pop(out));
}

TEST(MIDIEventQueue, AFullQueueDropsAndCountsAndKeepsWhatItHas)
{
    MIDIEventQueue queue(64);
    EXPECT_EQ(queue.maxMessageSize(), 16u);
    EXPECT_FALSE(queue.push(MidiMsgType(17, 0xF0))) << "longer than a quarter of the ring";
    int kept = 0;
    while (queue.push(MidiMsgType{0x90, static_cast<unsigned char>(kept), 1}))
        ++kept;
    EXPECT_EQ(kept, 64 / 7) << "each 3-byte message takes 7 bytes with its length";
    EXPECT_EQ(queue.dropped(), 2u);
    MidiMsgType out;
    for (int i = 0; i < kept; ++i) {
        ASSERT_TRUE(queue.pop(out));
        EXPECT_EQ(out[1], i);
    }
    EXPECT_TRUE(queue.push(MidiMsgType{0x80, 1, 0})) << "room again once drained";
}

TEST(MIDIEventQueue, ConsumerReusingOneVectorDoesNotReallocate)
{
    MIDIEventQueue queue;
    MidiMsgType out;
    out.reserve(queue.maxMessageSize());
    const unsigned char *storage = out.data();
    queue.push(MidiMsgType(queue.maxMessageSize(), 0x11));
    queue.push(MidiMsgType{0xFE});
    ASSERT_TRUE(queue.pop(out));
    EXPECT_EQ(out.size(), queue.maxMessageSize());
    ASSERT_TRUE(queue.pop(out));
    EXPECT_EQ(out, MidiMsgType{0xFE});
    EXPECT_EQ(out.data(), storage);
}

TEST(MIDIEventQueue, TwoProducersKeepEachOnesOrderWhileTheConsumerRuns)
{
    MIDIEventQueue queue(1024);
    constexpr int kEach = 20000;
    auto produce = [&](unsigned char channel) {
        for (int i = 0; i < kEach;) {
            const MidiMsgType message{static_cast<unsigned char>(0x90 | channel), static_cast<unsigned char>(i & 0x7F),
                                      static_cast<unsigned char>((i >> 7) & 0x7F), static_cast<unsigned char>(i >> 14)};
            if (queue.push(message))
                ++i;
            else
                std::this_thread::yield();
        }
    };
    std::thread a(produce, 0), b(produce, 1);
    int next[2] = {0, 0};
    MidiMsgType out;
    while (next[0] < kEach || next[1] < kEach) {
        if (!queue.pop(out))
            continue;
        ASSERT_EQ(out.size(), 4u);
        const int channel = out[0] & 0x0F;
        ASSERT_LT(channel, 2);
        const int value = out[1] | out[2] << 7 | out[3] << 14;
        ASSERT_EQ(value, next[channel]) << "channel " << channel;
        ++next[channel];
    }
    a.join();
    b.join();
    EXPECT_FALSE(queue.pop(out));
}

} // namespace
