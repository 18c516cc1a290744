#pragma once
// Filtered index iterators over the sparsely numbered parts of a voice
// (elements 0..65534, key banks 0..16255 of a waveform, samples 0..3 of a
// key bank): each visits only the parts that exist, in ascending order.
// Built on them: the sample inserter and eraser, and the sample walk.
//
// An iterator refers to the voice: it must not outlive it, and deleting the
// part it stands on ends its use.

#include "vsf/voice-base/vsf_vcedata.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Application {
namespace VsfFacade {
namespace Detail {

template <class T, class Index, Index N>
class IteratorBase {
public:
    using Exists = std::function<bool(Index)>;
    using Access = std::function<T &(Index)>;

    // The end iterator.
    IteratorBase() = default;
    // Positions on the first existing part; `budget` is how many parts exist
    // at most, so the walk ends right after the last one.
    IteratorBase(Exists exists, Access access, std::uint32_t budget)
        : exists_(std::move(exists)), access_(std::move(access)), budget_(budget)
    {
        increment(0);
    }

    // Moves to the first existing part at `from` or above.
    void increment(Index from)
    {
        if (!exists_) {
            toEnd();
            return;
        }
        for (index_ = from; index_ <= N - 1 && budget_ != 0; ++index_) {
            if (exists_(index_)) {
                --budget_;
                return;
            }
        }
        toEnd();
    }

    IteratorBase &operator++()
    {
        if (!atEnd())
            increment(index_ + 1);
        return *this;
    }

    bool atEnd() const { return !exists_; }
    explicit operator bool() const { return !atEnd(); }
    // The number of the part (N at the end).
    Index index() const { return index_; }
    T &operator*() const { return access_(index_); }
    T *operator->() const { return &access_(index_); }

private:
    void toEnd()
    {
        exists_ = nullptr;
        access_ = nullptr;
        index_ = N;
        budget_ = 0;
    }

    Exists exists_;
    Access access_;
    Index index_ = N;
    std::uint32_t budget_ = 0;
};

}  // namespace Detail

// The key banks of one waveform.
class KeybankIterator : public Detail::IteratorBase<const VSF::UVF_KEYBANK, std::uint32_t, 16256> {
public:
    KeybankIterator(const VSF::VOICEDATA &voice, std::uint32_t waveform);
};

// The samples of one key bank, read-only and changeable.
class SampleIterator : public Detail::IteratorBase<const VSF::UVF_SAMPLE, std::uint32_t, 4> {
public:
    SampleIterator(const VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank);
};

class MutableSampleIterator : public Detail::IteratorBase<VSF::UVF_SAMPLE, std::uint32_t, 4> {
public:
    MutableSampleIterator(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank);
};

// The elements of the voice common.
class ElementIterator : public Detail::IteratorBase<const VSF::UVF_VOICE_ELEMENT, std::uint32_t, 65535> {
public:
    explicit ElementIterator(const VSF::VOICEDATA &voice);
};

// Calls `visit(waveform, keybank, slot, sample)` for every sample of the
// voice: waveforms ascending, their key banks ascending, slots ascending.
// The visitor may change the sample (its wave key, for example).
void ForEachSample(VSF::VOICEDATA &voice,
                   const std::function<void(std::uint32_t, std::uint32_t, std::uint32_t, VSF::UVF_SAMPLE &)> &visit);

namespace SampleInserter {

// Fills one key bank with stored wave files, one sample per assignment. The
// key bank is the given one, or one made at the first assignment; at the
// end a key bank made here that took no sample is removed again, and the
// waveform's sample count and stereo flag are brought up to date.
class Base {
public:
    explicit Base(VSF::VOICEDATA &voice);
    Base(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank);
    ~Base();
    Base(const Base &) = delete;
    Base &operator=(const Base &) = delete;

    // Adds a sample playing the stored wave `waveKey`; a key that cannot be
    // bound adds nothing, is logged and counted (failed()).
    Base &operator=(const std::string &waveKey);

    std::uint32_t waveform() const { return waveform_; }
    std::uint32_t keybank() const { return keybank_; }
    bool known() const { return known_; }
    int inserted() const { return inserted_; }
    // The keys that could not be bound.
    int failed() const { return failed_; }

private:
    void unbound(const std::string &waveKey);

    VSF::VOICEDATA *voice_ = nullptr;
    std::uint32_t waveform_ = 0;
    std::uint32_t keybank_ = 0;
    bool known_ = false;
    int inserted_ = 0;
    int failed_ = 0;
    bool created_ = false;
};

}  // namespace SampleInserter

namespace SampleEraser {

// Deletes the sample when its wave key is exactly `waveKey`.
bool erase(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank, std::uint8_t sample,
           const std::string &waveKey);
// Brings the waveform's sample count and stereo flag up to the key bank's
// samples; deletes the key bank when it holds none (true then).
bool maint(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank);
// Erases one sample of the waveform playing `waveKey` whose key bank then
// empties, and deletes that key bank: true. Callers repeat while true.
bool iich(VSF::VOICEDATA &voice, std::uint32_t waveform, const std::string &waveKey);

}  // namespace SampleEraser

}  // namespace VsfFacade
}  // namespace Application
