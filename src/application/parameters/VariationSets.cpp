#include "VariationSets.h"

#include <algorithm>

namespace Application {

namespace {

const MsbLsb_VariationParameterSets VariationParameterTable[] = {
    {0x01, 0x17, 3, 0, 1, 0, 41, 31, 5, 0, 40, 43, 15, 0, 48, 70, {0, 0}, -77, -563},
    {0x42, 0x11, 1, 0, 1, 0, 2, 100, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0}, 0, 0},
    {0x42, 0x08, 1, 0, 1, 0, 8, 16, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0}, 0, 0},
    {0x44, 0x10, 1, 0, 1, 0, 6, 19, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0}, 0, 0},
    {0x7C, 0x01, 2, 0, 2, 0, 56, 10, 4, 0, 50, 90, 0, 0, 0, 0, {0, 0}, -223, 0},
};

constexpr int SetCount = static_cast<int>(sizeof(VariationParameterTable) / sizeof(VariationParameterTable[0]));

// Row 0 serves LSB 0 to 31, row 1 LSB 32 to 63; indexed by the type MSB.
struct ParameterSizeTable {
    std::uint8_t rows[2][128];

    ParameterSizeTable()
    {
        std::fill(&rows[0][0], &rows[0][0] + 256, std::uint8_t(1));
        for (std::uint8_t msb : {0x05, 0x06, 0x07, 0x08, 0x5F, 0x60, 0x61, 0x62, 0x68, 0x76, 0x7C})
            rows[0][msb] = 2;
    }
};

const ParameterSizeTable &InsPrmSizeTbl()
{
    static const ParameterSizeTable table;
    return table;
}

VsfEffectVariationParameter::Record record(int parameter, int value)
{
    return {0x02, 0x01, static_cast<std::uint8_t>(0x40 + 2 * parameter), static_cast<std::uint8_t>((value / 128) & 0x7F),
            static_cast<std::uint8_t>(value & 0x7F)};
}

// Halves away from zero; both divisions truncate toward zero.
std::int32_t roundedSlopeStep(std::int32_t t)
{
    return t > 0 ? (t + 128) / 256 : (t - 128) / 256;
}

struct Limiter {
    int max;
    int operator()(int v) const { return v < 0 ? 0 : (v > max ? max : v); }
};

std::vector<VsfEffectVariationParameter::Record> compute(const MsbLsb_VariationParameterSets &set, bool useValue,
                                                          const std::int16_t *value, const Limiter &limit)
{
    const int a = useValue ? (value != nullptr ? *value : set.defaultValue) : set.pivot;
    std::vector<VsfEffectVariationParameter::Record> records;
    records.push_back(record(set.mainParameter, a));
    const int count = std::min<int>(set.count, 3);
    for (int j = 1; j < count; ++j) {
        const std::int32_t slope = j == 1 ? set.dependent1Slope : set.dependent2Slope;
        const std::int16_t base = j == 1 ? set.dependent1Base : set.dependent2Base;
        const int parameter = j == 1 ? set.dependent1Parameter : set.dependent2Parameter;
        const std::int32_t t = static_cast<std::int32_t>(a - set.pivot) * slope;
        const std::int32_t s = useValue ? roundedSlopeStep(t) : 0;
        const std::int16_t v = static_cast<std::int16_t>(base + s);
        records.push_back(record(parameter, limit(v)));
    }
    return records;
}

}  // namespace

int VsfEffectVariationParameterTable::getElementCountOfVariationParameterTable()
{
    return SetCount;
}

const MsbLsb_VariationParameterSets *VsfEffectVariationParameterTable::referVariationParameterTable(int index)
{
    if (index < 0 || index >= SetCount)
        return nullptr;
    return &VariationParameterTable[index];
}

const MsbLsb_VariationParameterSets *VsfEffectVariationParameterTable::findVariationParameterTable(std::uint8_t msb,
                                                                                                  std::uint8_t lsb)
{
    for (const MsbLsb_VariationParameterSets &set : VariationParameterTable) {
        if (set.msb == msb && set.lsb == lsb)
            return &set;
    }
    return nullptr;
}

int VsfEffectVariationParameterTable::getInsPrmSize(std::uint8_t msb, std::uint8_t lsb)
{
    if (msb >= 0x80 || lsb > 63)
        return 1;
    return InsPrmSizeTbl().rows[lsb / 32][msb];
}

int VsfEffectVariationParameter::getMax(std::uint8_t msb, std::uint8_t lsb) const
{
    return VsfEffectVariationParameterTable().getInsPrmSize(msb, lsb) == 2 ? 16383 : 127;
}

std::pair<int, int> VsfEffectVariationParameter::getMinMax(std::uint8_t msb, std::uint8_t lsb) const
{
    return {0, getMax(msb, lsb)};
}

std::vector<VsfEffectVariationParameter::Record>
VsfEffectVariationParameter::getParameters(std::uint8_t msb, std::uint8_t lsb, bool useValue, std::int16_t value) const
{
    const Limiter limit{getMax(msb, lsb)};
    const std::int16_t clamped = static_cast<std::int16_t>(limit(value));
    const MsbLsb_VariationParameterSets *set = VsfEffectVariationParameterTable().findVariationParameterTable(msb, lsb);
    if (set == nullptr)
        return {};
    return compute(*set, useValue, &clamped, limit);
}

std::vector<VsfEffectVariationParameter::Record> VsfEffectVariationParameter::referParameters(std::uint8_t msb,
                                                                                               std::uint8_t lsb) const
{
    const MsbLsb_VariationParameterSets *set = VsfEffectVariationParameterTable().findVariationParameterTable(msb, lsb);
    if (set == nullptr)
        return {};
    return compute(*set, true, nullptr, Limiter{getMax(msb, lsb)});
}

int VsfEffectVariationParameter::referDefaultValue(std::uint8_t msb, std::uint8_t lsb) const
{
    const std::vector<Record> records = referParameters(msb, lsb);
    if (records.empty())
        return 0;
    return records.front()[3] * 128 + records.front()[4];
}

}  // namespace Application
