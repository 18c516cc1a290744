#include "vsf/voicerom/vsf_checker.h"

#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_smpl.h"

#include <vector>

#define VSF_UNIT_FILE "vsf/voicerom/vsf_checker"

namespace VSF {

namespace {

std::vector<UVF_WAVE_TYPE> Supported(BIN_TYPE bin)
{
    switch (bin) {
    case BIN_TYPE_TGM2:
        return {WAVE_TYPE_LINEAR8, WAVE_TYPE_LINEAR16, WAVE_TYPE_WXC, WAVE_TYPE_LPC};
    case BIN_TYPE_TGL4:
        return {WAVE_TYPE_LINEAR8, WAVE_TYPE_LINEAR16, WAVE_TYPE_LINEAR16_FRAME, WAVE_TYPE_WXC};
    case BIN_TYPE_TGM3:
    case BIN_TYPE_TGM3_NAND:
        return {WAVE_TYPE_LINEAR16, WAVE_TYPE_LINEAR16_FRAME, WAVE_TYPE_WXC};
    case BIN_TYPE_SOFT_SYNTH:
        return {WAVE_TYPE_LINEAR8, WAVE_TYPE_LINEAR16};
    default:
        return {};
    }
}

}  // namespace

bool CHECKER::IsConvertible(const UVF_SAMPLE &sample, BIN_TYPE bin)
{
    const std::vector<UVF_WAVE_TYPE> supported = Supported(bin);
    for (UVF_WAVE_TYPE type : supported) {
        if (type == sample.waveType)
            return true;
    }
    std::string list;
    for (UVF_WAVE_TYPE type : supported)
        list += (list.empty() ? "" : ", ") + uvf_ConvertNumToWaveType(type);
    if (list.empty())
        list = "Nothing";
    VSF_LOG(VMSG::LEVEL_ERROR, MSGCODE_SAMPLE,
            "waveType: Unsupported type. (" + sample.waveFile + ")\n  >>  Supported: " + list +
                "\n  >>  Actual: " + uvf_ConvertNumToWaveType(sample.waveType));
    return false;
}

}  // namespace VSF
