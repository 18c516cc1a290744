// The articulation-element pitch block: tuning and pitch scaling.

#include <typeinfo>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_blk_dravo.h"

#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_blk_pit_dravo"

namespace VSF {

std::uint8_t PITCH_BLOCK_DRAVO::ScalingCode(UVF_SENS sens)
{
    if (sens > 74)
        return 0;
    if (sens > 34)
        return 1;
    if (sens > 14)
        return 2;
    if (sens + 2.5 >= 10.0)
        return 3;
    if (sens + 2.5 >= 5.0)
        return 4;
    return 5;
}

UVF_PITCH_BLOCK_DRAVO::~UVF_PITCH_BLOCK_DRAVO() = default;

const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_DRAVO> &UVF_PITCH_BLOCK_DRAVO::Table()
{
    using R = UVF_PITCH_BLOCK_DRAVO;
    static const UVF_FIELD_TABLE<R> table({{"tuneFine", &R::tuneFine},
                                           {"tuneCoarse", &R::tuneCoarse},
                                           {"tuningCurveTable", &R::tuningCurveTable},
                                           {"pitchScalingCenterNote", &R::pitchScalingCenterNote},
                                           {"pitchScalingSens", &R::pitchScalingSens}},
                                          MSGCODE_PITCH_BLOCK, VSF_UNIT_FILE);
    return table;
}

bool UVF_PITCH_BLOCK_DRAVO::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return typeid(other) == typeid(UVF_PITCH_BLOCK_DRAVO) &&
           Table().Equal(*this, static_cast<const UVF_PITCH_BLOCK_DRAVO &>(other));
}

PITCH_BLOCK_DRAVO::~PITCH_BLOCK_DRAVO() = default;

std::string PITCH_BLOCK_DRAVO::TypeText() const
{
    return UvfTypeText<DRAVO_TYPE>("PITCH_BLOCK");
}

unsigned PITCH_BLOCK_DRAVO::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    UVF_PITCH_BLOCK_DRAVO &r = GetData();
    const std::uint16_t tuning = Ref(r.tuningCurveTable);
    const std::int8_t coarse =
        LIB::_limitsc_log(MSGCODE_PITCH_BLOCK, "tuneCoarse", VSF_UNIT_FILE, __LINE__, r.tuneCoarse, -64, 63);
    const std::int8_t fine = LIB::_limitsc_log(MSGCODE_PITCH_BLOCK, "tuneFine", VSF_UNIT_FILE, __LINE__,
                                               LIB::rint(r.tuneFine.value), -100, 100);
    const std::uint8_t center = LIB::_limituc_log(MSGCODE_PITCH_BLOCK, "pitchScalingCenterNote", VSF_UNIT_FILE,
                                                  __LINE__, r.pitchScalingCenterNote.value, 0, 127);
    sink.Put8(static_cast<std::uint8_t>(coarse));
    sink.Put8(static_cast<std::uint8_t>(fine));
    sink.Put16(tuning);
    sink.Put8(center);
    sink.Put8(ScalingCode(r.pitchScalingSens));
    sink.Put16(0);
    return 8;
}

void PITCH_BLOCK_DRAVO::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const
{
    AddTable(tables, GetData().tuningCurveTable);
}

}  // namespace VSF
