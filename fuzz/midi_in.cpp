// What a MIDI input hands the program from an instrument, read as the
// program reads it: the bytes cut into packets as the system delivers them,
// put together into whole messages, and every message judged as the
// instrument search judges its replies (the identity reply matched and
// resolved to a model, the instrument-information reply matched and
// unpacked into its record) and as the voice audition judges the replies of
// a connected Corvik5 to its edit messages. The first byte of an input sets
// the packets' sizes (1 to 64 bytes, the next size taken from each packet's
// first byte when its low bit is set), the rest are the bytes.

#include "FuzzTarget.h"

#include "devices/Cv5EditSysEx.h"
#include "devices/MIDIReassembler.h"
#include "model-specs/ModelSpec.h"
#include "network/InstrumentInformationBuffer.h"
#include "network/MIDICommunicator.h"

#include <QByteArray>

#include <algorithm>

namespace Fuzz {

namespace {

using Bytes = std::vector<unsigned char>;

std::string text(const Bytes &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The information reply: header, the record in groups of a high-bit byte and
// up to seven data bytes, F7.
Bytes informationReply(const QByteArray &record)
{
    Bytes reply = {0xF0, 0x43, 0x73, 0x01, 0x33, 0x48};
    for (int at = 0; at < record.size(); at += 7) {
        const int n = std::min(7, int(record.size()) - at);
        unsigned char high = 0;
        for (int i = 0; i < n; ++i)
            if (quint8(record[at + i]) & 0x80)
                high |= quint8(1 << (6 - i));
        reply.push_back(high);
        for (int i = 0; i < n; ++i)
            reply.push_back(quint8(record[at + i]) & 0x7F);
    }
    reply.push_back(0xF7);
    return reply;
}

QByteArray record(const QByteArray &model)
{
    Network::InstrumentInformationBuffer r;
    r.setModelName(model);
    r.setSerialNumber(QByteArray("SN-7"));
    r.setIdentification(QByteArray("ARV-1"));
    r.setVoiceWaveRomSize(2048);
    r.setVoiceWaveRomStartOffsetAddress(0xFFFFFFFF);
    r.setPackInstallDataIdentification(77);
    return r.toBytes();
}

} // namespace

std::vector<Seed> seeds()
{
    const Bytes identity = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, 0x42, 0x1C, 0x07, 0x00, 0x00, 0x01, 0xF7};
    const Bytes other = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x41, 0x10, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xF7};
    const Bytes activated = {0xF0, 0x43, 0x73, 0x01, 0x33, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7};
    const Bytes block = {0xF0, 0x43, 0x73, 0x01, 0x33, 0x45, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0xF7};
    const Bytes exited = {0xF0, 0x43, 0x73, 0x01, 0x33, 0x4F, 0xF7};
    const Bytes traffic = {0x90, 60, 100, 0xF8, 0x80, 60, 0, 0xC0, 5, 0xB0, 7, 100, 0xFE};
    return {
        // Whole packets of 64 bytes; packets of 3 bytes; sizes taken from
        // the packets.
        {"identity.syx", char(63) + text(identity)},
        {"identity-in-packets.syx", char(2) + text(traffic) + text(identity) + text(traffic)},
        {"other-maker.syx", char(63) + text(other)},
        {"information.syx", char(63) + text(informationReply(record("Arvena")))},
        {"information-in-packets.syx", char(5) + text(informationReply(record("Corvik5")))},
        {"short-information.syx", char(63) + text(informationReply(record("Arvena").left(100)))},
        {"edit-replies.syx", char(7) + text(activated) + text(block) + char(0xFA) + text(exited)},
    };
}

} // namespace Fuzz

namespace {

// Judges every whole message as the instrument search and the audition do.
class Judge : public SoftSynth::IMIDIRx {
public:
    bool rx(const SoftSynth::MidiMsgType &message) override
    {
        if (Network::matchesSpec(message, Network::MIDIIdentityReplySpec))
            (void)Instrument::ModelSpec::parseIdentityReply(message);
        if (Network::matchesSpec(message, Network::MIDIInstrumentInformationHeaderSpec)) {
            Network::InstrumentInformationBuffer record;
            (void)Network::KSDPMIDICommunicator::getInstrumentInformation(message, record);
        }
        std::uint32_t last = 0;
        (void)SoftSynth::Cv5EditSysEx::parseExpVceEditMsg(
            message.data(), message.size(), [&last](SoftSynth::Cv5EditSysEx::PROC_ACTIVATERESULT_TYPE result) { last = result; },
            [&last](std::uint32_t address, std::uint32_t size) { last = address + size; }, [&last] { last = 0; });
        return true;
    }
    bool beforeDeviceChange() override { return false; }
    void afterDeviceChange(bool) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    SoftSynth::MIDIReassembler reassembler;
    Judge judge;
    std::size_t packet = 1 + (data[0] & 0x3F);
    for (std::size_t at = 1; at < size;) {
        const std::size_t n = std::min(packet, size - at);
        reassembler.feed(data + at, n, judge);
        if (data[at] & 1)
            packet = 1 + ((data[at] >> 1) & 0x3F);
        at += n;
    }
    return 0;
}
