#include "devices/MIDIReassembler.h"

#include "devices/DeviceLog.h"

namespace SoftSynth {

MIDIReassembler::MIDIReassembler()
{
    m_carry.reserve(256);
}

bool MIDIReassembler::isComplete(const unsigned char *bytes, std::size_t size)
{
    if (!bytes || size == 0)
        return false;
    switch (bytes[0] & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return size == 3;
    case 0xC0:
    case 0xD0:
        return size == 2;
    default:
        return bytes[0] == 0xF0 && size >= 2 && bytes[size - 1] == 0xF7;
    }
}

void MIDIReassembler::feed(const unsigned char *bytes, std::size_t size, IMIDIRx &receiver)
{
    if (!bytes)
        return;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (b >= 0xF8) {
            receiver.rx(&b, 1);
            continue;
        }
        const bool status = b >= 0x80 && b != 0xF7;
        if (status) {
            // A new status byte ends whatever was unfinished.
            if (!m_carry.empty())
                receiver.rx(m_carry);
            m_carry.clear();
            m_discarding = false;
        } else if (m_discarding) {
            continue;
        }
        if (m_carry.size() >= kCarryLimit) {
            Devices::logWarning("MIDIIn", "an unfinished message passed 64 KiB and was dropped");
            m_carry.clear();
            m_discarding = true;
            continue;
        }
        m_carry.push_back(b);
        if (isComplete(m_carry.data(), m_carry.size())) {
            receiver.rx(m_carry);
            m_carry.clear();
        }
    }
}

} // namespace SoftSynth
