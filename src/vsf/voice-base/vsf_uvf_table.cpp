#include "vsf_uvf_table.h"

namespace VSF {

UVF_TABLE::UVF_TABLE(const UVF_TABLE &other)
    : number(other.number), name(other.name), idNumber(other.idNumber), kind(other.kind), bpNum(other.bpNum),
      packagedNumber(other.packagedNumber), option0(other.option0), option1(other.option1), head_(other.head_),
      tail_(other.tail_ ? std::make_unique<TAIL>(*other.tail_) : nullptr)
{
}

UVF_TABLE &UVF_TABLE::operator=(const UVF_TABLE &other)
{
    if (this == &other)
        return *this;
    number = other.number;
    name = other.name;
    idNumber = other.idNumber;
    kind = other.kind;
    bpNum = other.bpNum;
    packagedNumber = other.packagedNumber;
    option0 = other.option0;
    option1 = other.option1;
    head_ = other.head_;
    if (!other.tail_)
        tail_.reset();
    else if (tail_)
        *tail_ = *other.tail_;
    else
        tail_ = std::make_unique<TAIL>(*other.tail_);
    return *this;
}

void UVF_TABLE::SetByte(std::size_t i, std::uint8_t v)
{
    if (i < HEAD_SIZE) {
        head_[i] = v;
        return;
    }
    if (!tail_) {
        if (v == 0xFF)
            return;
        tail_ = std::make_unique<TAIL>();
        tail_->fill(0xFF);
    }
    (*tail_)[i - HEAD_SIZE] = v;
}

void UVF_TABLE::Read(std::size_t offset, void *out, std::size_t n) const
{
    auto *bytes = static_cast<std::uint8_t *>(out);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = Byte(offset + i);
}

void UVF_TABLE::Write(std::size_t offset, const void *in, std::size_t n)
{
    const auto *bytes = static_cast<const std::uint8_t *>(in);
    for (std::size_t i = 0; i < n; ++i)
        SetByte(offset + i, bytes[i]);
}

std::array<std::uint8_t, UVF_TABLE::AREA_SIZE> UVF_TABLE::Area() const
{
    std::array<std::uint8_t, AREA_SIZE> area;
    Read(0, area.data(), AREA_SIZE);
    return area;
}

std::int32_t UVF_TABLE::PresetNumber() const
{
    std::int32_t n;
    Read(0, &n, sizeof n);
    return n;
}

void UVF_TABLE::SetPresetNumber(std::int32_t n)
{
    Write(0, &n, sizeof n);
}

UVF_TABLE::BREAK_POINT UVF_TABLE::BreakPoint(int i) const
{
    BREAK_POINT p;
    const std::size_t at = 8 * static_cast<std::size_t>(i);
    Read(at, &p.index, 4);
    Read(at + 4, &p.value, 4);
    return p;
}

void UVF_TABLE::SetBreakPoint(int i, BREAK_POINT p)
{
    const std::size_t at = 8 * static_cast<std::size_t>(i);
    Write(at, &p.index, 4);
    Write(at + 4, &p.value, 4);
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
        for (std::size_t i = 0; i < DATA_SIZE; ++i)
            if (Byte(i) != other.Byte(i))
                return false;
        return true;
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
