#include "vsf/utility/vsf_lib.h"
#include "vsf_blk_universal.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_blk_pan_universal"

namespace VSF {

namespace {

// -1.0 .. +1.0 onto 1 .. 127 (centre 64).
std::int64_t PanCode(double pan)
{
    return LIB::rint((pan + 1.0) * 63.0 + 1.0);
}

}  // namespace

unsigned PAN_BLOCK_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const UVF_PAN_BLOCK_UNIVERSAL &r = GetData();
    const std::uint8_t pan =
        LIB::_limituc_log(MSGCODE_PAN_BLOCK, "pan", VSF_UNIT_FILE, __LINE__, PanCode(r.pan), 1, 127);
    const std::uint8_t alternate =
        LIB::_limituc_log(MSGCODE_PAN_BLOCK, "altPan", VSF_UNIT_FILE, __LINE__, PanCode(r.alternatePan), 1, 127);
    const std::uint8_t random =
        LIB::_limituc_log(MSGCODE_PAN_BLOCK, "rndPan", VSF_UNIT_FILE, __LINE__, r.randomPan, 0, 100);
    const std::int8_t scaling =
        LIB::_limitsc_log(MSGCODE_PAN_BLOCK, "sclPan", VSF_UNIT_FILE, __LINE__, r.scalingPan, -100, 100);
    sink.Put8(pan);
    sink.Put8(alternate);
    sink.Put8(random);
    sink.Put8(static_cast<std::uint8_t>(scaling));
    return RECORD_SIZE;
}

}  // namespace VSF
