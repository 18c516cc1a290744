#pragma once
// The waveforms of a voice as a collection: stepping through waveform and
// key-bank numbers, copying key banks between voices, creating sample slots,
// binding a slot to a stored wave file and importing an audio file into a
// key bank, one sample per channel. The voice forwards to these.

#include "vsf_wvfm.h"
#include "vsf_xml_stream.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <string>

namespace VSF {
namespace WAVEFORMS {

constexpr std::uint32_t NO_WAVEFORM = 0xFFFFFFFFu;
constexpr std::int32_t NO_KEYBANK = -1;

// The present number after / before a present `number`, else NO_WAVEFORM.
std::uint32_t NextWaveformNumber(const WAVEFORM_MAP &waveforms, std::uint32_t number);
std::uint32_t PrevWaveformNumber(const WAVEFORM_MAP &waveforms, std::uint32_t number);

// Key-bank numbers of waveform `waveform`; NO_KEYBANK when the waveform (or,
// for Next and Prev, the given key bank) is absent or there is no such one.
std::int32_t BeginKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform);
std::int32_t EndKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform);
std::int32_t NextKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform, std::int32_t keybank);
std::int32_t PrevKeybankNumber(const WAVEFORM_MAP &waveforms, std::uint32_t waveform, std::int32_t keybank);

// A copy of key bank `fromKeybank` of `source`'s waveform `fromWaveform` as
// key bank `toKeybank` of `target`'s existing waveform `toWaveform`.
bool CopyKeybank(const WAVEFORM_MAP &source, std::uint32_t fromWaveform, std::uint32_t fromKeybank,
                 WAVEFORM_MAP &target, std::uint32_t toWaveform, std::uint32_t toKeybank);

// An empty sample in a free slot of an existing key bank.
bool CreateSample(WAVEFORM_MAP &waveforms, std::uint32_t waveform, std::uint32_t keybank, std::uint8_t slot);

// Binds an existing sample to the wave file stored under `name`; the
// positions of the key bank's samples are set by the slot bound (slot 0 MONO
// alone or LEFT; slots 1..3 RIGHT, CENTER, REAR with slot 0 LEFT).
bool SetWavefile(WAVEFORM_MAP &waveforms, IOSTREAM_FACTORY &factory, std::uint32_t waveform,
                 std::uint32_t keybank, std::uint8_t slot, const std::string &name, ENUM_WAVEFORM kind);

// Imports the audio file in `in` into key bank `keybank`: a file already in
// the stored form is stored unchanged and bound to slot 0; any other is
// converted channel by channel into slots 0.. . Every channel is stored
// before a slot is bound, so that a failure leaves the key bank as it was
// (what was stored then is the caller's to take away). The waveform's
// sample count and stereo flag follow its key banks. `proceed`, when given,
// is asked once every channel is stored, before any slot is bound: false
// stops there as a failure does.
bool SetWave(WAVEFORM_MAP &waveforms, IOSTREAM_FACTORY &factory, std::uint32_t waveform, std::uint32_t keybank,
             std::istream &in, const std::function<bool()> &proceed = nullptr);

}  // namespace WAVEFORMS
}  // namespace VSF
