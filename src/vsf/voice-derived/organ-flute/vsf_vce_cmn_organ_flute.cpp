// The organ-flute voice common: its "organFluteSetup" section and its
// 32-byte record.

#include <string>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/vsf_common_record_head.h"
#include "vsf/voice-derived/vsf_field_section.h"

#define VSF_UNIT_FILE "vsf/voice_derived/organ_flute/vsf_vce_cmn_organ_flute"

namespace VSF {

// --- setup ----------------------------------------------------------------------------------

UVF_ORGAN_FLUTE_SETUP::~UVF_ORGAN_FLUTE_SETUP() = default;

bool UVF_ORGAN_FLUTE_SETUP::compare(const UVF_ORGAN_FLUTE_SETUP &other) const
{
    return Table().Equal(*this, other);
}

const UVF_FIELD_TABLE<UVF_ORGAN_FLUTE_SETUP> &UVF_ORGAN_FLUTE_SETUP::Table()
{
    using R = UVF_ORGAN_FLUTE_SETUP;
    static const UVF_FIELD_TABLE<R> table({{"drawbar1", &R::drawbar1},
                                           {"drawbar1_1_3", &R::drawbar1_1_3},
                                           {"drawbar1_3_5", &R::drawbar1_3_5},
                                           {"drawbar2", &R::drawbar2},
                                           {"drawbar2_2_3", &R::drawbar2_2_3},
                                           {"drawbar4", &R::drawbar4},
                                           {"drawbar5_1_3", &R::drawbar5_1_3},
                                           {"drawbar8", &R::drawbar8},
                                           {"drawbar16", &R::drawbar16},
                                           {"attack2", &R::attack2},
                                           {"attack2_2_3", &R::attack2_2_3},
                                           {"attack4", &R::attack4},
                                           {"attackLength", &R::attackLength},
                                           {"response", &R::response},
                                           {"attackMode", &R::attackMode},
                                           {"waveVariation", &R::waveVariation},
                                           {"volume", &R::volume},
                                           {"fixReleaseRate", &R::fixReleaseRate},
                                           {"toneWheelCountType", &R::toneWheelCountType},
                                           {"percussionLevelAdjustment", &R::percussionLevelAdjustment}},
                                          MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

bool UVF_VOICE_COMMON_ORGAN_FLUTE::compare(const UVF_VOICE_COMMON &other) const
{
    return UVF_VOICE_COMMON_KB<ORGAN_FLUTE_TYPE>::compare(other) &&
           organFluteSetup == static_cast<const UVF_VOICE_COMMON_ORGAN_FLUTE &>(other).organFluteSetup;
}

// --- voice file -----------------------------------------------------------------------------

VOICE_COMMON_ORGAN_FLUTE::~VOICE_COMMON_ORGAN_FLUTE() = default;

VOICE_COMMON_ORGAN_FLUTE *VOICE_COMMON_ORGAN_FLUTE::Clone() const
{
    return new VOICE_COMMON_ORGAN_FLUTE(*this);
}

DOM_DOCUMENT VOICE_COMMON_ORGAN_FLUTE::MakeUVF()
{
    DOM_DOCUMENT document = VOICE_COMMON_KB::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    DOM_ELEMENT setup = document.CreateElement(SETUP_ELEMENT);
    root.AppendChild(setup);
    UVF_ORGAN_FLUTE_SETUP::Table().Write(*this, setup, GetData().organFluteSetup);
    return document;
}

bool VOICE_COMMON_ORGAN_FLUTE::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return VOICE_COMMON::SetPrm(version, reader, [this, &version, reader]() {
        const std::string name = reader->Name();
        UVF_VOICE_COMMON_ORGAN_FLUTE &r = GetData();
        if (name == SETUP_ELEMENT) {
            FIELD_SECTION<UVF_ORGAN_FLUTE_SETUP> section(SETUP_ELEMENT, UVF_ORGAN_FLUTE_SETUP::Table(),
                                                         r.organFluteSetup);
            return section.Load(reader, version);
        }
        bool result = true;
        if (RECORD::Table().Read(*this, reader, r, name, result, version))
            return result;
        return SkipElement(reader);
    });
}

// --- instrument record ------------------------------------------------------------------------

unsigned VOICE_COMMON_ORGAN_FLUTE::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (RefusesForeignWaveform(setting, VSF_UNIT_FILE))
        return 0;
    UVF_VOICE_COMMON_ORGAN_FLUTE &r = GetData();
    const UVF_ORGAN_FLUTE_SETUP &s = r.organFluteSetup;
    const std::string file = VSF_UNIT_FILE;
    const std::uint32_t code = MSGCODE_VOICE_COMMON;
    const bool from1_2 = !(setting.version < UVF_BINARY_VERSION::Version1_2());

    // The one table is numbered before anything else is packed.
    const std::uint16_t velocityConvert = Calculate16bitTableNumber(&r.velocityConvertTable);
    const COMMON_RECORD_HEAD head = ConvertCommonRecordHead(r, code, file);
    // A step field is compared unsigned: 255 (read from "-1") packs as 8.
    auto step = [&](const char *name, UVF_MIDI_VALUE value) {
        return static_cast<std::uint8_t>(LIB::_limitsc_log(code, name, file, __LINE__, value, 0, 8));
    };
    const std::uint8_t steps[14] = {
        step("drawbar1", s.drawbar1),         step("drawbar1_1_3", s.drawbar1_1_3), step("drawbar1_3_5", s.drawbar1_3_5),
        step("drawbar2", s.drawbar2),         step("drawbar2_2_3", s.drawbar2_2_3), step("drawbar4", s.drawbar4),
        step("drawbar5_1_3", s.drawbar5_1_3), step("drawbar8", s.drawbar8),         step("drawbar16", s.drawbar16),
        step("attack2", s.attack2),           step("attack2_2_3", s.attack2_2_3),   step("attack4", s.attack4),
        step("attackLength", s.attackLength), step("response", s.response)};
    const std::uint8_t setupVolume = step("volume", s.volume);
    std::uint8_t wheelAndRelease = 0;
    std::int8_t percussion = 0;
    if (from1_2) {
        wheelAndRelease =
            static_cast<std::uint8_t>((s.toneWheelCountType & 1) | (s.fixReleaseRate ? 2 : 0));
        percussion = LIB::_limitsc_log(code, "percussionLevelAdjustment", file, __LINE__,
                                       LIB::rint(s.percussionLevelAdjustment.value / -0.375), 0, 16);
    }
    PutCommonRecordHead(*this, sink, setting, ORGAN_FLUTE_TYPE::COMMON_TYPE_BYTE, head, velocityConvert, code,
                        file);
    for (std::uint8_t value : steps)
        sink.Put8(value);
    sink.Put8(s.attackMode ? 1 : 0);
    sink.Put8(static_cast<std::uint8_t>(s.waveVariation & 3));
    sink.Put8(setupVolume);
    sink.Put8(wheelAndRelease);
    sink.Put8(static_cast<std::uint8_t>(percussion));
    sink.Put8(0);
    return ORGAN_FLUTE_TYPE::COMMON_RECORD_SIZE;
}

}  // namespace VSF
