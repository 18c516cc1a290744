#include "vsf/utility/vsf_lib.h"
#include "vsf_blk_universal.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_blk_trig_universal"

namespace VSF {

// Bytes 0-1 the key-on delay in steps of 10 ms, byte 2 the six trigger
// conditions from bit 7 down, byte 3 zero.
unsigned TRIGGER_BLOCK_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const UVF_TRIGGER_BLOCK_UNIVERSAL &r = GetData();
    const std::uint16_t delay = LIB::_limitus_log(MSGCODE_TRIGGER_BLOCK, "keyOnDelayTime", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.keyOnDelayTime / 10.0), 0, 2000);
    const UVF_FLAG conditions[] = {r.keyOffSound, r.legato, r.waveCycle, r.waveRandom, r.controller1On, r.controller2On};
    std::uint8_t bits = 0;
    for (unsigned i = 0; i < 6; ++i) {
        if (conditions[i])
            bits |= static_cast<std::uint8_t>(0x80u >> i);
    }
    sink.Put16(delay);
    sink.Put8(bits);
    sink.Put8(0);
    return RECORD_SIZE;
}

}  // namespace VSF
