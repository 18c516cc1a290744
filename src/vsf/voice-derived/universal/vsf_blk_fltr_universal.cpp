#include "vsf/utility/vsf_convert.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf_blk_universal.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_blk_fltr_universal"

namespace VSF {

// 36 bytes: type code, gain, cutoff (cents above 0.1071 Hz, 2 bytes),
// resonance, six sensitivities (5-10), five time codes (11-15), five levels
// in cents (16-25), depth, zero, cutoff scaling (28-29), centre key, time
// scaling, centre key, zero, the cutoff scaling table's reference (34-35).
unsigned FILTER_BLOCK_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    UVF_FILTER_BLOCK_UNIVERSAL &r = GetData();
    constexpr std::uint32_t code = MSGCODE_FILTER_BLOCK;
    auto sens = [](const char *name, std::int64_t value, std::int8_t lo, std::int8_t hi) {
        return static_cast<std::uint8_t>(LIB::_limitsc_log(code, name, VSF_UNIT_FILE, __LINE__, value, lo, hi));
    };
    auto unsignedByte = [](const char *name, std::int64_t value, std::uint8_t hi) {
        return LIB::_limituc_log(code, name, VSF_UNIT_FILE, __LINE__, value, 0, hi);
    };
    auto cents = [](const char *name, double value) {
        return static_cast<std::uint16_t>(
            LIB::_limitss_log(code, name, VSF_UNIT_FILE, __LINE__, LIB::rint(value), -9600, 9600));
    };

    std::int32_t binType = setting.binType;
    if (binType >= BIN_TYPE_TGM3 && binType <= BIN_TYPE_TGM3_2)
        binType = 0;
    const std::uint8_t type = MakeBinPrmOfFltType(r.filterType, binType) & 0x1F;
    const std::uint8_t gain = unsignedByte("gain", LIB::rint((r.gain - 18.0) / -0.375), 255);
    const std::uint16_t cutoff =
        LIB::_limitus_log(code, "cutoffFrequency", VSF_UNIT_FILE, __LINE__,
                          LIB::rint(CONVERT_UVF_TO_TGM2::GetCent(r.cutoffFrequency)), 0, 24000);
    const std::uint8_t resonance = unsignedByte("resonance", LIB::rint((r.resonance + 6.0) / 0.1875), 255);
    unsigned char sensitivities[6];
    sensitivities[0] = sens("egTimeVelSens", r.egTimeVelSens, -100, 100);
    sensitivities[1] = unsignedByte("egTimeVelSensSegment", r.egTimeVelSensSegment, 4);
    sensitivities[2] = sens("egDepthVelSens", r.egDepthVelSens, -100, 100);
    sensitivities[3] = unsignedByte("egDepthVelSensCurve", r.egDepthVelSensCurve, 4);
    sensitivities[4] = sens("cutoffVelSens", r.cutoffVelSens, -100, 100);
    sensitivities[5] = sens("resonanceVelSens", r.resonanceVelSens, -100, 100);
    unsigned char times[5];
    times[0] = unsignedByte("holdTime", CONVERT_UVF_TO_TGM2::ConvertHoldTime(r.holdTime), 127);
    times[1] = unsignedByte("attackTime", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.attackTime), 127);
    times[2] = unsignedByte("decay1Time", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.decay1Time), 127);
    times[3] = unsignedByte("decay2Time", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.decay2Time), 127);
    times[4] = unsignedByte("releaseTime", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.releaseTime), 127);
    // The hold level is worked out after the others.
    const std::uint16_t attackLevel = cents("attackLevel", r.attackLevel);
    const std::uint16_t decay1Level = cents("decay1Level", r.decay1Level);
    const std::uint16_t decay2Level = cents("decay2Level", r.decay2Level);
    const std::uint16_t releaseLevel = cents("releaseLevel", r.releaseLevel);
    const std::uint16_t holdLevel = cents("holdLevel", r.holdLevel);
    const std::uint8_t depth = sens("egDepth", r.egDepth, -100, 100);
    const std::uint16_t scaling = static_cast<std::uint16_t>(
        LIB::_limitss_log(code, "cutoffScalingSens", VSF_UNIT_FILE, __LINE__, r.cutoffScalingSens, -200, 200));
    const std::uint16_t table = Calculate16bitTableNumber(&r.cutoffScalingTable);
    const std::uint8_t timeScaling = sens("egTimeScalingSens", r.egTimeScalingSens, -100, 100);

    sink.Put8(type);
    sink.Put8(gain);
    sink.Put16(cutoff);
    sink.Put8(resonance);
    sink.PutBytes(sensitivities, sizeof sensitivities);
    sink.PutBytes(times, sizeof times);
    for (std::uint16_t level : {holdLevel, attackLevel, decay1Level, decay2Level, releaseLevel})
        sink.Put16(level);
    sink.Put8(depth);
    sink.Put8(0);
    sink.Put16(scaling);
    sink.Put8(static_cast<std::uint8_t>(r.cutoffScalingCenterKey.value & 0x7F));
    sink.Put8(timeScaling);
    sink.Put8(static_cast<std::uint8_t>(r.egTimeScalingSensCenterKey.value & 0x7F));
    sink.Put8(0);
    sink.Put16(table);
    return RECORD_SIZE;
}

void FILTER_BLOCK_UNIVERSAL::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &) const
{
    if (NeedTABLEROMOut(GetData().cutoffScalingTable))
        tables.push_back(&GetData().cutoffScalingTable);
}

}  // namespace VSF
