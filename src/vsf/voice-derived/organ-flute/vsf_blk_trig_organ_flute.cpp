// The organ-flute trigger block.

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vcedata_organ_flute.h"

#define VSF_UNIT_FILE "vsf/voice_derived/organ_flute/vsf_blk_trig_organ_flute"

namespace VSF {

const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_ORGAN_FLUTE> &UVF_TRIGGER_BLOCK_ORGAN_FLUTE::Table()
{
    using R = UVF_TRIGGER_BLOCK_ORGAN_FLUTE;
    static const UVF_FIELD_TABLE<R> table({{"keyOnDelayTime", &R::keyOnDelayTime},
                                           {"noiseSound", &R::noiseSound},
                                           {"drawbarSound", &R::drawbarSound},
                                           {"drawbarWaveType", &R::drawbarWaveType}},
                                          MSGCODE_TRIGGER_BLOCK, VSF_UNIT_FILE);
    return table;
}

bool UVF_TRIGGER_BLOCK_ORGAN_FLUTE::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return Table().Equal(*this, static_cast<const UVF_TRIGGER_BLOCK_ORGAN_FLUTE &>(other));
}

std::string TRIGGER_BLOCK_ORGAN_FLUTE::TypeText() const
{
    return UvfTypeText<ORGAN_FLUTE_TYPE>("TRIGGER_BLOCK");
}

unsigned TRIGGER_BLOCK_ORGAN_FLUTE::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const UVF_TRIGGER_BLOCK_ORGAN_FLUTE &r = GetData();
    const std::uint16_t delay = LIB::_limitus_log(MSGCODE_TRIGGER_BLOCK, "keyOnDelayTime", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.keyOnDelayTime / 10.0), 0, 2000);
    sink.Put16(delay);
    sink.Put8(static_cast<std::uint8_t>((r.noiseSound ? 0x80 : 0) | (r.drawbarSound ? 0x40 : 0)));
    // The low byte, as it stands: no clamp.
    sink.Put8(static_cast<std::uint8_t>(r.drawbarWaveType & 0xFF));
    return 4;
}

}  // namespace VSF
