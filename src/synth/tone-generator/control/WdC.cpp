#include "WdC.h"

#include "VdView.h"

namespace UTG {

void WD_C::Init(uint8_t type, IMAGE_SPAN image, uint64_t table)
{
    type_ = type;
    image_ = image;
    table_ = table;
    if (table_ == 0 && image_.Holds(32, 4))
        table_ = Rd32(image_.At(32));
}

const uint8_t* WD_C::GetWaveformAdrs(uint16_t waveform) const
{
    if (table_ == 0 || !image_.Holds(table_ + 4u * uint64_t(waveform), 4))
        return nullptr;
    const uint64_t at = Rd32(image_.At(table_ + 4u * uint64_t(waveform)));
    if (!image_.Holds(at, 4))
        return nullptr;
    return image_.At(at);
}

int WD_C::Find(uint16_t waveform, bool byNote, uint8_t note, uint8_t velocity, GET_ELE* out) const
{
    const uint8_t* record = GetWaveformAdrs(waveform);
    if (!record)
        return -1;
    const uint16_t banks = Rd16(record);
    const uint8_t samples = record[2];
    const uint64_t stride = 12u + 36u * uint64_t(samples);
    uint64_t at = static_cast<uint64_t>(record - image_.base) + 4;
    for (uint16_t i = 0; i < banks; ++i, at += stride) {
        if (!image_.Holds(at, stride))
            return -1;
        const uint8_t* kb = image_.At(at);
        const bool noteIn = !byNote || (kb[1] <= note && note <= kb[0]);
        if (noteIn && kb[3] <= velocity && velocity <= kb[2]) {
            if (out) {
                out->kbnk = kb;
                out->smplCount = samples;
            }
            return 0;
        }
    }
    return -1;
}

int WD_C::GetSmpl(uint16_t waveform, uint8_t note, uint8_t velocity, GET_ELE* out) const
{
    return Find(waveform, true, note, velocity, out);
}

int WD_C::GetSmplWithoutNote(uint16_t waveform, uint8_t velocity, GET_ELE* out) const
{
    return Find(waveform, false, 0, velocity, out);
}

} // namespace UTG
