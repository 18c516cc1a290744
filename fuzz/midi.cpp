// A Standard MIDI File as the converter patches it: bank selects set to a
// user bank LSB, then program changes moved. The first byte picks the LSB.

#include "FuzzTarget.h"

#include "vorcast/MidiFile.h"
#include "vorcast/MidiBytes.h"

namespace Fuzz {

namespace {

std::string seed(std::uint8_t lsb, const QByteArray &file)
{
    return std::string(1, char(lsb)) + std::string(file.constData(), std::size_t(file.size()));
}

} // namespace

std::vector<Seed> seeds()
{
    using namespace VorcastTest;
    const QByteArray banks = bytes({0x00, 0xB0, 0x00, 63, 0x00, 0xB0, 0x20, 0x05, 0x00, 0xC0, 0x07});
    const QByteArray running = bytes({0x00, 0xB1, 0x00, 62, 0x00, 0x20, 0x01, 0x10, 0xC1, 0x02, 0x00, 0x91, 60, 100,
                                      0x81, 0x00, 60, 0});
    const QByteArray meta = bytes({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7});
    return {
        {"bank-select.mid", seed(3, midiFile({banks + endOfTrack()}))},
        {"two-tracks.mid", seed(7, midiFile({meta + endOfTrack(), running + endOfTrack()}))},
        {"extra-chunk.mid", seed(1, midiFile({banks + endOfTrack()}, chunk("XTRA", bytes({1, 2, 3}))))},
    };
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace Vorcast::MidiFile;
    if (size == 0)
        return 0;
    const std::uint8_t lsb = data[0] & 0x7F;
    QByteArray bytes(reinterpret_cast<const char *>(data) + 1, int(size - 1));
    if (setUserBankLsb(bytes, lsb) == Outcome::Damaged)
        return 0;
    const std::vector<Move> moves = {{{63, 5}, {63, 9}}, {{62, 2}, {62, 0}}, {{0, 7}, {0, 8}}};
    moveProgramChanges(bytes, lsb, moves);
    return 0;
}
