#include "vsf/utility/vsf_convert.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf_blk_universal.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_blk_amp_universal"

namespace VSF {

// 24 bytes: level and velocity sensitivities (0-5), the five time codes
// (6-10), four levels (11-14), zero, level scaling (16-17), centre notes and
// time scaling (18-21), the level scaling table's reference (22-23).
unsigned AMPLITUDE_BLOCK_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    UVF_AMPLITUDE_BLOCK_UNIVERSAL &r = GetData();
    constexpr std::uint32_t code = MSGCODE_AMPLITUDE_BLOCK;
    auto sens = [](const char *name, std::int64_t value, std::int8_t lo, std::int8_t hi) {
        return static_cast<std::uint8_t>(LIB::_limitsc_log(code, name, VSF_UNIT_FILE, __LINE__, value, lo, hi));
    };
    auto unsignedByte = [](const char *name, std::int64_t value, std::uint8_t hi) {
        return LIB::_limituc_log(code, name, VSF_UNIT_FILE, __LINE__, value, 0, hi);
    };
    auto attenuation = [&unsignedByte](const char *name, double db) {
        return unsignedByte(name, LIB::rint(db / -0.375), 255);
    };

    unsigned char head[16];
    head[0] = attenuation("level", r.level);
    head[1] = sens("egTimeVelSens", r.egTimeVelSens, -100, 100);
    head[2] = unsignedByte("egTimeVelSensSegment", r.egTimeVelSensSegment, 4);
    head[3] = sens("levelVelSens", r.levelVelSens, -100, 100);
    head[4] = unsignedByte("levelVelSensCurve", r.levelVelSensCurve, 4);
    head[5] = unsignedByte("levelVelSensOffset", r.levelVelSensOffset, 100);
    head[6] = unsignedByte("attackTime", CONVERT_UVF_TO_TGM2::ConvertAttackTime(r.attackTime), 127);
    head[7] = unsignedByte("decay1Time", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.decay1Time), 127);
    head[8] = unsignedByte("decay2Time", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.decay2Time), 127);
    head[9] = unsignedByte("releaseTime", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.releaseTime), 127);
    head[10] = unsignedByte("halfDamperTime", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.halfDamperTime), 127);
    head[11] = attenuation("initialLevel", r.initialLevel);
    head[12] = attenuation("attackLevel", r.attackLevel);
    head[13] = attenuation("decay1Level", r.decay1Level);
    head[14] = attenuation("decay2Level", r.decay2Level);
    head[15] = 0;
    const std::uint16_t scaling = static_cast<std::uint16_t>(
        LIB::_limitss_log(code, "levelScalingSens", VSF_UNIT_FILE, __LINE__, r.levelScalingSens, -200, 200));
    unsigned char tail[4];
    tail[0] = unsignedByte("levelScalingSensCenterNote", r.levelScalingSensCenterNote, 127);
    tail[1] = sens("egTimeScalingSens", r.egTimeScalingSens, -100, 100);
    tail[2] = unsignedByte("egTimeScalingSensCenterNote", r.egTimeScalingSensCenterNote, 127);
    tail[3] = sens("egTimeScalingSensRlsAdj", r.egTimeScalingSensRlsAdj, -100, 100);
    const std::uint16_t table = Calculate16bitTableNumber(&r.levelScalingTable);

    sink.PutBytes(head, sizeof head);
    sink.Put16(scaling);
    sink.PutBytes(tail, sizeof tail);
    sink.Put16(table);
    return RECORD_SIZE;
}

void AMPLITUDE_BLOCK_UNIVERSAL::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                                const UVF_BINARY_SETTING &) const
{
    if (NeedTABLEROMOut(GetData().levelScalingTable))
        tables.push_back(&GetData().levelScalingTable);
}

}  // namespace VSF
