#include "vsf_uvf_table.h"

#include <cstring>

namespace VSF {

std::int32_t UVF_TABLE::PresetNumber() const
{
    std::int32_t n;
    std::memcpy(&n, area_.data(), sizeof n);
    return n;
}

void UVF_TABLE::SetPresetNumber(std::int32_t n)
{
    std::memcpy(area_.data(), &n, sizeof n);
}

UVF_TABLE::BREAK_POINT UVF_TABLE::BreakPoint(int i) const
{
    BREAK_POINT p;
    std::memcpy(&p.index, area_.data() + 8 * i, 4);
    std::memcpy(&p.value, area_.data() + 8 * i + 4, 4);
    return p;
}

void UVF_TABLE::SetBreakPoint(int i, BREAK_POINT p)
{
    std::memcpy(area_.data() + 8 * i, &p.index, 4);
    std::memcpy(area_.data() + 8 * i + 4, &p.value, 4);
}

bool UVF_TABLE::compare(const UVF_TABLE &other) const
{
    if (number != other.number || name != other.name || kind != other.kind || idNumber != other.idNumber)
        return false;
    switch (kind) {
    case KIND_BREAK_POINT: {
        if (bpNum != other.bpNum)
            return false;
        const int n = bpNum < 0 ? 0 : (bpNum > MAX_BREAK_POINTS ? MAX_BREAK_POINTS : bpNum);
        for (int i = 0; i < n; ++i) {
            const BREAK_POINT a = BreakPoint(i), b = other.BreakPoint(i);
            if (a.index != b.index || a.value != b.value)
                return false;
        }
        return true;
    }
    case KIND_DATA:
        return std::memcmp(area_.data(), other.area_.data(), DATA_SIZE) == 0;
    case KIND_PRESET:
        return PresetNumber() == other.PresetNumber();
    default:
        return true;
    }
}

bool UVF_CNTN_DATA::operator==(const UVF_CNTN_DATA &o) const
{
    return number == o.number && idNumber == o.idNumber && name == o.name && sampleSize == o.sampleSize &&
           timeResolution == o.timeResolution && loopStart == o.loopStart && loopEnd == o.loopEnd &&
           data == o.data && ownData == o.ownData && packagedNumber == o.packagedNumber;
}

}  // namespace VSF
