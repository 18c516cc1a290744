#pragma once
// What opens the common record of the voice types: the element-count check
// made before any byte goes out, and for the keyboard family the twelve
// bytes of type, volume, sustain mode, chip compatibility, insertion
// volumes, velocity-convert table number, a zero word and element count.

#include <cstdint>
#include <string>

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/utility/vsf_version.h"
#include "vsf/voice-base/vsf_vce_cmn.h"

namespace VSF {

// Above 255 written elements a record before version 1.1 cannot count them:
// logged under `code` for `file`, then MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE
// thrown as a std::string.
inline void CheckWrittenElementCount(const VOICE_COMMON &common, const UVF_BINARY_SETTING &setting,
                                     std::uint32_t code, const std::string &file)
{
    if (setting.version < UVF_BINARY_VERSION::Version1_1() && common.WrittenVoiceElementCount() > 255) {
        LIB::Log(VMSG::LEVEL_ERROR, code, VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE, file.c_str(),
                 __LINE__);
        throw std::string(VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE);
    }
}

// The converted values of a keyboard-family common's head.
struct COMMON_RECORD_HEAD {
    std::uint8_t volume = 0;
    std::uint8_t mode = 0;  // sustain mode, the low bit set unless portamento is fingered
    std::uint8_t chip = 0;
    std::int8_t input = 0;
    std::int8_t output = 0;
};

// The head's values of the common record `r`: the volume, then the insertion
// volumes, each clamp logged under `code` for `file`.
template <class R>
COMMON_RECORD_HEAD ConvertCommonRecordHead(const R &r, std::uint32_t code, const std::string &file)
{
    COMMON_RECORD_HEAD head;
    head.volume = LIB::_limituc_log(code, "volume", file, __LINE__, LIB::rint(r.volume.value / -0.375), 0, 255);
    head.mode = static_cast<std::uint8_t>((r.sustainMode >= 0 && r.sustainMode <= 3 ? (r.sustainMode << 4) : 0) |
                                          (r.portamentoFingered ? 0 : 1));
    head.chip = r.chipCompatibility == CHIP_TYPE_TGM2_FAMILY ? 1 : r.chipCompatibility == CHIP_TYPE_TGL4 ? 2 : 0;
    head.input = LIB::_limitsc_log(code, "insertionInputVolume", file, __LINE__,
                                   LIB::rint(r.insertionInputVolume.value / -0.375), -127, 127);
    head.output = LIB::_limitsc_log(code, "insertionOutputVolume", file, __LINE__,
                                    LIB::rint(r.insertionOutputVolume.value / -0.375), -127, 127);
    return head;
}

// Checks the element count, then writes the twelve bytes.
inline void PutCommonRecordHead(const VOICE_COMMON &common, BIN_SINK &sink, const UVF_BINARY_SETTING &setting,
                                std::uint8_t type, const COMMON_RECORD_HEAD &head, std::uint16_t velocityConvert,
                                std::uint32_t code, const std::string &file)
{
    CheckWrittenElementCount(common, setting, code, file);
    sink.Put8(type);
    sink.Put8(head.volume);
    sink.Put8(head.mode);
    sink.Put8(head.chip);
    sink.Put8(static_cast<std::uint8_t>(head.input));
    sink.Put8(static_cast<std::uint8_t>(head.output));
    sink.Put16(velocityConvert);
    sink.Put16(0);
    common.PutElementCount(sink, setting);
}

}  // namespace VSF
