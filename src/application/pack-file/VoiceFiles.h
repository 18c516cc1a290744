#pragma once
// How pack files read and rewrite the voices they carry: open a voice file,
// walk the wave keys its samples play, read and set its bank numbers.
//
// Voices are read as they are, without their waves, by the voice types the
// voice library has registered; a reader of another kind may be set in its
// place (setOpener).

#include "vsf/voice-base/vsf_vcedata.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace Application {
namespace PackFile {
namespace Voices {

using Opener = std::function<std::unique_ptr<VSF::VOICEDATA>(std::istream &)>;

// The voice read from `in`; null when it holds none.
// An exception of the reader counts as no voice.
std::unique_ptr<VSF::VOICEDATA> open(std::istream &in);
// Answers the opener set before; null restores the built-in one.
Opener setOpener(Opener opener);
// True while the built-in opener is installed.
bool opensPlain();

// Every sample's wave key, in waveform, key-bank and slot order; the function
// may change the key.
void forEachWaveKey(VSF::VOICEDATA &voice, const std::function<void(std::string &)> &f);

// False for a voice read only as the generic voice (its type is not
// registered): written back, its own elements would be lost.
bool isWritable(const VSF::VOICEDATA &voice);

// Bank-select MSB 62 and 63 hold the user's voices.
constexpr bool isUserBank(std::uint8_t msb) { return msb == 62 || msb == 63; }

// Sets the LSB of a user-bank voice with an information section when it
// differs; true when it changed.
bool assignLsb(VSF::VOICEDATA &voice, std::uint8_t lsb);

} // namespace Voices
} // namespace PackFile
} // namespace Application
