#include "effects/keff_dmi.h"

#include <cmath>
#include <new>

namespace keff {
namespace dmi {

CCore::CCore(Kind kind) : kind_(kind) {}

int32_t CCore::SetSampleRate(float rate)
{
    if (!(rate > 0.0f) || std::isinf(rate))
        return kBadArgument;
    sampleRate_ = rate;
    return kOk;
}

int32_t CCore::SetParameter(int, int, float)
{
    return kNotSupported;
}

int32_t CCore::GetParameter(int, int, float* value)
{
    return value ? kNotSupported : kBadArgument;
}

int32_t CCore::SetDmiParameter(int kind, int number, short value)
{
    switch (kind) {
    case 0:
        if (kind_ != Kind::Variation)
            return kNotSupported;
        if (value != 0 && value != 1)
            return kBadArgument;
        connection_ = value;
        return kOk;
    case 1:
    case 2:
        if (value < 0 || value > 127)
            return kBadArgument;
        (kind == 1 ? msb_ : lsb_) = value;
        return kOk;
    case 3:
        if (number < 0 || number > 31)
            return kBadArgument;
        user_[number] = value;
        return kOk;
    case 6:
        if (number < 0 || number > 31)
            return kBadArgument;
        // No effect type of the stand-in has a controllable parameter.
        control_[number] = value;
        return kOk;
    default:
        return kBadArgument;
    }
}

int32_t CCore::GetDmiParameter(int kind, int number, short* value)
{
    if (!value)
        return kBadArgument;
    switch (kind) {
    case 1: *value = msb_; return kOk;
    case 2: *value = lsb_; return kOk;
    case 3:
        if (number < 0 || number > 31)
            return kBadArgument;
        *value = user_[number];
        return kOk;
    case 7:
        if (number < 0 || number > 31)
            return kBadArgument;
        *value = 0;
        return kOk;
    default:
        return kBadArgument;
    }
}

void CCore::Process(float** in, float** out, int frames)
{
    if (!in || !out || frames <= 0)
        return;
    if (kind_ == Kind::Variation) {
        if (in != out)
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < frames; ++i)
                    out[c][i] = in[c][i];
        return;
    }
    // Reverb and chorus: their returns are silent until the real blocks
    // arrive (a pass-through would add a second dry copy to the mix).
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            out[c][i] = 0.0f;
}

} // namespace dmi
} // namespace keff

keff::dmi::CCore* keff_dmi_CreateRevNew()
{
    return new (std::nothrow) keff::dmi::CCore(keff::dmi::CCore::Kind::Reverb);
}

keff::dmi::CCore* keff_dmi_CreateChoNew()
{
    return new (std::nothrow) keff::dmi::CCore(keff::dmi::CCore::Kind::Chorus);
}

keff::dmi::CCore* keff_dmi_CreateVarNew()
{
    return new (std::nothrow) keff::dmi::CCore(keff::dmi::CCore::Kind::Variation);
}
