// The articulation-element amplitude block: one level and four level tables.

#include <typeinfo>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_blk_dravo.h"

#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_blk_amp_dravo"

namespace VSF {

UVF_AMPLITUDE_BLOCK_DRAVO::~UVF_AMPLITUDE_BLOCK_DRAVO() = default;

const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_DRAVO> &UVF_AMPLITUDE_BLOCK_DRAVO::Table()
{
    using R = UVF_AMPLITUDE_BLOCK_DRAVO;
    static const UVF_FIELD_TABLE<R> table({{"volume", &R::volume},
                                           {"touchCurveTable", &R::touchCurveTable},
                                           {"levelScalingTable", &R::levelScalingTable},
                                           {"softPedalLevelScalingTable", &R::softPedalLevelScalingTable},
                                           {"softPedalVelToLevelTable", &R::softPedalVelToLevelTable}},
                                          MSGCODE_AMPLITUDE_BLOCK, VSF_UNIT_FILE);
    return table;
}

bool UVF_AMPLITUDE_BLOCK_DRAVO::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return typeid(other) == typeid(UVF_AMPLITUDE_BLOCK_DRAVO) &&
           derivedCompare(static_cast<const UVF_AMPLITUDE_BLOCK_DRAVO &>(other));
}

bool UVF_AMPLITUDE_BLOCK_DRAVO::derivedCompare(const UVF_AMPLITUDE_BLOCK_DRAVO &other) const
{
    return Table().Equal(*this, other);
}

AMPLITUDE_BLOCK_DRAVO::~AMPLITUDE_BLOCK_DRAVO() = default;

std::string AMPLITUDE_BLOCK_DRAVO::TypeText() const
{
    return UvfTypeText<DRAVO_TYPE>("AMPLITUDE_BLOCK");
}

unsigned AMPLITUDE_BLOCK_DRAVO::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    UVF_AMPLITUDE_BLOCK_DRAVO &r = GetData();
    // Numbered in the order of the references in the record.
    const std::uint16_t levelScaling = Ref(r.levelScalingTable);
    const std::uint16_t touchCurve = Ref(r.touchCurveTable);
    const std::uint16_t softPedalLevel = Ref(r.softPedalLevelScalingTable);
    const std::uint16_t softPedalVelocity = Ref(r.softPedalVelToLevelTable);
    const std::uint8_t volume = LIB::_limituc_log(MSGCODE_AMPLITUDE_BLOCK, "volume", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.volume.value / -0.375), 0, 255);
    sink.Put8(volume);
    sink.Put8(0);
    sink.Put16(levelScaling);
    sink.Put16(0xFFFF);
    sink.Put16(touchCurve);
    sink.Put16(softPedalLevel);
    sink.Put16(softPedalVelocity);
    sink.Put8(static_cast<std::uint8_t>(Sens(r.levelScalingTable) << 4));
    sink.Put8(static_cast<std::uint8_t>(Sens(r.touchCurveTable) << 4));
    sink.Put8(0);
    sink.Put8(static_cast<std::uint8_t>((Sens(r.softPedalLevelScalingTable) << 4) | Sens(r.softPedalVelToLevelTable)));
    return 16;
}

void AMPLITUDE_BLOCK_DRAVO::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const
{
    const UVF_AMPLITUDE_BLOCK_DRAVO &r = GetData();
    for (const UVF_TABLE_SENS *table :
         {&r.touchCurveTable, &r.levelScalingTable, &r.softPedalLevelScalingTable, &r.softPedalVelToLevelTable})
        AddTable(tables, *table);
}

}  // namespace VSF
