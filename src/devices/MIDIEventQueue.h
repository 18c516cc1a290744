#pragma once
// Whole MIDI messages carried from the threads that produce them (the MIDI
// thread, the GUI thread) to the audio thread, which drains the queue before
// every block it renders.
//
// The queue is a byte ring of fixed size made at construction. Producers are
// serialised among themselves by a mutex; the one consumer takes no lock and
// allocates nothing, so the audio thread never waits on a producer. A message
// that does not fit (the ring is full, or it is longer than maxMessageSize())
// is dropped and counted. Messages come out in the order they went in.

#include "foundation/soft-synth/MIDIPorts.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class MIDIEventQueue {
public:
    static constexpr std::size_t kDefaultCapacity = 64 * 1024;

    // `capacity` bytes of ring (rounded up to a power of two, at least 64).
    explicit MIDIEventQueue(std::size_t capacity = kDefaultCapacity);
    virtual ~MIDIEventQueue();
    MIDIEventQueue(const MIDIEventQueue &) = delete;
    MIDIEventQueue &operator=(const MIDIEventQueue &) = delete;

    // Appends a copy of `message`; false (and counted as dropped) when it
    // does not fit.
    bool push(const SoftSynth::MidiMsgType &message);
    bool push(const unsigned char *bytes, std::size_t size);
    // The consumer: replaces `out` by the oldest message and removes it;
    // false, leaving `out` alone, when the queue is empty. `out` is only
    // resized, so a vector reserved to maxMessageSize() never reallocates.
    bool pop(SoftSynth::MidiMsgType &out);
    // Discards every message pushed so far (the consumer skips them).
    void clear();

    std::size_t maxMessageSize() const;
    std::uint64_t dropped() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
