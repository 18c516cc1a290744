// MIDI and system-exclusive messages into the synth as the player hands
// them over: each message whole, through the parser of the reception mode
// (QX, GM, GS) into the tone generator, then a few pages of audio. The
// synth plays one sine voice from a packaged voice image. An input is a
// run of messages: each starts at a status byte (a system-exclusive one
// holds everything up to its F7), bytes before the first status make a
// message of their own. Making a synth takes far longer than playing an
// input, so one synth plays a few in turn: before each input every sound
// is turned off and the synth reset, and a new one is made after every 1,024
// inputs, so that what an input set (a mode, a part's settings) lasts a
// bounded while. A finding that does not come again alone is replayed
// behind the inputs of the run before it.

#include "FuzzTarget.h"

#include "synth/support/DriverVoice.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Fuzz {

std::vector<Seed> seeds()
{
    return {
        {"note", std::string("\x90\x45\x64\x80\x45\x00", 6)},
        {"controllers", std::string("\xB0\x07\x64\xB0\x0A\x20\xE0\x00\x50\xB0\x40\x7F\x90\x3C\x40\xC0\x05", 17)},
        {"gm-on", std::string("\xF0\x7E\x7F\x09\x01\xF7\x90\x45\x64", 9)},
        {"gs-reset", std::string("\xF0\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7\x91\x40\x50", 14)},
        {"qx-bulk", std::string("\xF0\x43\x10\x4C\x00\x00\x7E\x00\xF7\xF0\x43\x00\x7F\x00\x05\x01\x02\x03\x04\x05\x00\xF7",
                                22)},
        {"rpn-and-running", std::string("\xB0\x65\x00\x64\x00\x06\x0C\x26\x00\x90\x40\x7F\x41\x7F\x42\x7F", 16)},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static std::unique_ptr<synthtest::VoiceSynth> made;
    static unsigned played = 0;
    if (!made || ++played % 1024 == 0)
        made = std::make_unique<synthtest::VoiceSynth>();
    synthtest::VoiceSynth &synth = *made;
    if (!synth.Ready())
        std::abort();
    synth.Object().SetAdditionalData(1, nullptr, 0);
    synth.Object().Reset();
    synth.left.clear();
    synth.right.clear();
    std::size_t at = 0;
    int messages = 0;
    while (at < size && messages < 512) {
        std::size_t end = at + 1;
        if (data[at] == 0xF0)
            while (end < size && data[end - 1] != 0xF7)
                ++end;
        else
            while (end < size && data[end] < 0x80)
                ++end;
        synth.send({std::vector<std::uint8_t>(data + at, data + end)});
        at = end;
        // Audio now and then, so that what the messages set is played.
        if (++messages % 32 == 0)
            synth.render(64);
    }
    synth.render(64);
    for (float v : synth.left)
        if (!std::isfinite(v))
            std::abort();
    return 0;
}
