#pragma once
// The variation value of a voice's effect set drives one effect parameter
// directly for a few effect types, and up to two more that follow it along
// straight lines. The table holds those per-type sets and the width of each
// type's effect parameters; the calculator turns a type and a value into the
// parameter records to send (address 02 01 ll and two data bytes).

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Application {

// One set, 32 bytes as laid out in the table (little-endian).
struct MsbLsb_VariationParameterSets {
    std::uint8_t msb;
    std::uint8_t lsb;
    std::uint8_t count;          // parameters driven, 1 to 3 (more reads as 3)
    std::uint8_t reserved0;
    std::uint8_t mainParameter;  // 1-based number of the parameter given the value
    std::uint8_t reserved1;
    std::int16_t pivot;          // neutral value; the dependents turn around it
    std::int16_t defaultValue;   // used when no value is given
    std::uint8_t dependent1Parameter;
    std::uint8_t reserved2;
    std::int16_t dependent1Base;       // its value at the pivot
    std::int16_t dependent1AtDefault;  // its value at the default (not read)
    std::uint8_t dependent2Parameter;
    std::uint8_t reserved3;
    std::int16_t dependent2Base;
    std::int16_t dependent2AtDefault;
    std::uint8_t reserved4[2];
    std::int32_t dependent1Slope;  // per unit of the value, in 1/256
    std::int32_t dependent2Slope;
};

static_assert(sizeof(MsbLsb_VariationParameterSets) == 32, "a variation set is 32 bytes");

class VsfEffectVariationParameterTable {
public:
    virtual ~VsfEffectVariationParameterTable() = default;

    static int getElementCountOfVariationParameterTable();
    // The set at `index`; null past the last.
    static const MsbLsb_VariationParameterSets *referVariationParameterTable(int index);
    // The set of the type; null for a type without one.
    static const MsbLsb_VariationParameterSets *findVariationParameterTable(std::uint8_t msb, std::uint8_t lsb);
    // The width in bytes (1 or 2) of the type's effect parameters.
    static int getInsPrmSize(std::uint8_t msb, std::uint8_t lsb);
};

class VsfEffectVariationParameter {
public:
    // hh mm ll d1 d2 of one parameter change.
    using Record = std::array<std::uint8_t, 5>;

    virtual ~VsfEffectVariationParameter() = default;

    // 16383 for a type with two-byte parameters, else 127.
    int getMax(std::uint8_t msb, std::uint8_t lsb) const;
    std::pair<int, int> getMinMax(std::uint8_t msb, std::uint8_t lsb) const;
    // The records for the type at `value` (clamped to 0..getMax), or at the
    // pivot when `useValue` is false; empty for a type without a set.
    std::vector<Record> getParameters(std::uint8_t msb, std::uint8_t lsb, bool useValue, std::int16_t value) const;
    // The records at the set's default value.
    std::vector<Record> referParameters(std::uint8_t msb, std::uint8_t lsb) const;
    // The set's default value (from the first record); 0 without a set.
    int referDefaultValue(std::uint8_t msb, std::uint8_t lsb) const;
};

}  // namespace Application
