#include "vsf/utility/vsf_convert.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf_blk_universal.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_blk_pit_universal"

namespace VSF {

// 32 bytes: tuning and sensitivities (0-7), the five time codes (8-12), zero,
// the five levels in cents (14-23), pitch scaling (24-25), half the depth
// (26), the centre notes and time scaling (27-29), two zero bytes.
unsigned PITCH_BLOCK_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const UVF_PITCH_BLOCK_UNIVERSAL &r = GetData();
    constexpr std::uint32_t code = MSGCODE_PITCH_BLOCK;
    auto sens = [](const char *name, std::int64_t value, std::int8_t lo, std::int8_t hi) {
        return static_cast<std::uint8_t>(LIB::_limitsc_log(code, name, VSF_UNIT_FILE, __LINE__, value, lo, hi));
    };
    auto unsignedByte = [](const char *name, std::int64_t value, std::uint8_t hi) {
        return LIB::_limituc_log(code, name, VSF_UNIT_FILE, __LINE__, value, 0, hi);
    };
    auto cents = [](const char *name, double value) {
        return static_cast<std::uint16_t>(
            LIB::_limitss_log(code, name, VSF_UNIT_FILE, __LINE__, LIB::rint(value), -2400, 2400));
    };

    unsigned char head[14];
    head[0] = sens("tuneCoarse", r.tuneCoarse, -24, 24);
    head[1] = sens("tuneFine", LIB::rint(r.tuneFine), -100, 100);
    head[2] = sens("tuneFineScalingSens", r.tuneFineScalingSens, -100, 100);
    head[3] = sens("egTimeVelSens", r.egTimeVelSens, -100, 100);
    head[4] = unsignedByte("egTimeVelSensSegment", r.egTimeVelSensSegment, 4);
    head[5] = sens("egDepthVelSens", r.egDepthVelSens, -100, 100);
    head[6] = unsignedByte("egDepthVelCurve", r.egDepthVelCurve, 4);
    head[7] = sens("pitchVelSens", r.pitchVelSens, -100, 100);
    head[8] = unsignedByte("holdTime", CONVERT_UVF_TO_TGM2::ConvertHoldTime(r.holdTime), 127);
    head[9] = unsignedByte("attackTime", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.attackTime), 127);
    head[10] = unsignedByte("decay1Time", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.decay1Time), 127);
    head[11] = unsignedByte("decay2Time", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.decay2Time), 127);
    head[12] = unsignedByte("releaseTime", CONVERT_UVF_TO_TGM2::ConvertNormalTime(r.releaseTime), 127);
    head[13] = 0;
    const std::uint16_t levels[5] = {cents("holdLevel", r.holdLevel), cents("attackLevel", r.attackLevel),
                                     cents("decay1Level", r.decay1Level), cents("decay2Level", r.decay2Level),
                                     cents("releaseLevel", r.releaseLevel)};
    const std::uint16_t scaling = static_cast<std::uint16_t>(
        LIB::_limitss_log(code, "pitchScalingSens", VSF_UNIT_FILE, __LINE__, r.pitchScalingSens, -200, 200));
    const std::uint8_t depth = sens("egDepth", LIB::rint(r.egDepth * 0.5), -100, 100);
    const std::uint8_t pitchCentre = unsignedByte("pitchScalingSensCenterNote", r.pitchScalingSensCenterNote, 127);
    const std::uint8_t timeScaling = sens("egTimeScalingSens", r.egTimeScalingSens, -100, 100);
    const std::uint8_t timeCentre = unsignedByte("egTimeScalingSensCenterNote", r.egTimeScalingSensCenterNote, 127);

    sink.PutBytes(head, sizeof head);
    for (std::uint16_t level : levels)
        sink.Put16(level);
    sink.Put16(scaling);
    sink.Put8(depth);
    sink.Put8(pitchCentre);
    sink.Put8(timeScaling);
    sink.Put8(timeCentre);
    sink.PutZeros(2);
    return RECORD_SIZE;
}

}  // namespace VSF
