#include "vsf/utility/vsf_lib.h"
#include "vsf_blk_universal.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_blk_osc_universal"

namespace VSF {

int OSCILLATOR_BLOCK_UNIVERSAL::GetWaveformType(const std::string &product) const
{
    const UVF_TEXT_AND_NUMBER &preset = GetData().presetWaveformProduct;
    if (!preset.present)
        return 0;
    if (product.empty() || preset.text == product)
        return 1;
    return 2;
}

std::uint32_t OSCILLATOR_BLOCK_UNIVERSAL::GetPresetWaveformNum(const std::string &product) const
{
    if (GetWaveformType(product) != 1)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(GetData().presetWaveformProduct.number);
}

// Bytes 0-1 the waveform number (own or preset), byte 2 bit 7 releaseOnlyAEG
// and bit 6 "preset", byte 3 zero.
unsigned OSCILLATOR_BLOCK_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const UVF_OSCILLATOR_BLOCK_UNIVERSAL &r = GetData();
    const int type = GetWaveformType(setting.product);
    if (type == 2) {
        LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_OSCILLATOR_BLOCK, "presetWaveformProduct: Unknown product.",
                 VSF_UNIT_FILE, __LINE__);
        return 0;
    }
    std::uint16_t number = 0;
    if (type == 1) {
        number = LIB::_limitus_log(MSGCODE_OSCILLATOR_BLOCK, "presetWaveformProduct", VSF_UNIT_FILE, __LINE__,
                                   static_cast<std::int64_t>(GetPresetWaveformNum(setting.product)), 0, 32767);
    } else {
        number = LIB::_limitus_log(MSGCODE_OSCILLATOR_BLOCK, "waveformNum", VSF_UNIT_FILE, __LINE__, r.waveformNum,
                                   0, 32767);
    }
    std::uint8_t flags = 0;
    if (r.releaseOnlyAEG)
        flags |= 0x80;
    if (type == 1)
        flags |= 0x40;
    sink.Put16(number);
    sink.Put8(flags);
    sink.Put8(0);
    return RECORD_SIZE;
}

}  // namespace VSF
