#include "vsf/utility/vsf_lib.h"
#include "vsf_blk_universal.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_blk_lfo_universal"

namespace VSF {

// Byte 0 key-on reset (bit 6) and the wave's code, 1 the speed in 0.1 Hz,
// 2-3 pitch depth (cents), 4-5 filter depth (cents), 6 amplitude depth
// (0.375 dB steps), 7 zero, 8-9 delay and 10-11 fade-in (10 ms steps).
unsigned LFO_BLOCK_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const UVF_LFO_BLOCK_UNIVERSAL &r = GetData();
    const std::uint32_t code = MSGCODE_LFO_BLOCK;
    const std::uint8_t speed =
        LIB::_limituc_log(code, "frequency", VSF_UNIT_FILE, __LINE__, LIB::rint(r.frequency / 0.1), 0, 255);
    const std::uint16_t pitch = LIB::_limitus_log(code, "pitchModulationDepth", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.pitchModulationDepth), 0, 2400);
    const std::uint16_t filter = LIB::_limitus_log(code, "filterModulationDepth", VSF_UNIT_FILE, __LINE__,
                                                   LIB::rint(r.filterModulationDepth), 0, 9600);
    const std::uint8_t amplitude = LIB::_limituc_log(code, "amplitudeModulationDepth", VSF_UNIT_FILE, __LINE__,
                                                     LIB::rint(r.amplitudeModulationDepth / -0.375), 0, 255);
    const std::uint16_t delay =
        LIB::_limitus_log(code, "delayTime", VSF_UNIT_FILE, __LINE__, LIB::rint(r.delayTime / 10.0), 0, 2000);
    const std::uint16_t fadeIn =
        LIB::_limitus_log(code, "fadeInTime", VSF_UNIT_FILE, __LINE__, LIB::rint(r.fadeInTime / 10.0), 0, 2000);
    if (setting.binType == BIN_TYPE_TGL4 && r.waveType != LFO_WAVE_SAW && r.waveType != LFO_WAVE_TRI)
        LIB::Log(VMSG::LEVEL_WARNING, code, "waveType: Unsupported type with TGL4. (treated as SAW)", VSF_UNIT_FILE,
                 __LINE__);
    std::uint8_t wave = MakeBinPrmOfLfoWaveType(r.waveType);
    if (r.keyOnReset)
        wave |= 0x40;
    sink.Put8(wave);
    sink.Put8(speed);
    sink.Put16(pitch);
    sink.Put16(filter);
    sink.Put8(amplitude);
    sink.Put8(0);
    sink.Put16(delay);
    sink.Put16(fadeIn);
    return RECORD_SIZE;
}

}  // namespace VSF
