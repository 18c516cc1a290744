// The organ-instrument absolute voice's element and its setup section.

#include <string>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice-derived/vsf_field_section.h"

#define VSF_UNIT_FILE "vsf/voice_derived/ox_absolute_voice/vsf_vce_elm_ox_absolute_voice"

namespace VSF {

UVF_OX_ABSOLUTE_VOICE_SETUP::~UVF_OX_ABSOLUTE_VOICE_SETUP() = default;

bool UVF_OX_ABSOLUTE_VOICE_SETUP::compare(const UVF_OX_ABSOLUTE_VOICE_SETUP &other) const
{
    return Table().Equal(*this, other);
}

const UVF_FIELD_TABLE<UVF_OX_ABSOLUTE_VOICE_SETUP> &UVF_OX_ABSOLUTE_VOICE_SETUP::Table()
{
    using R = UVF_OX_ABSOLUTE_VOICE_SETUP;
    static const UVF_FIELD_TABLE<R> table(
        {{"velocityToAmpInitialTableSens", &R::velocityToAmpInitialTableSens},
         {"ampAttackOffset", &R::ampAttackOffset},
         {"velocityToAmpAttackTableSens", &R::velocityToAmpAttackTableSens},
         {"catToAmpAfterTableSens", &R::catToAmpAfterTableSens},
         {"velocityToCutoffInitialTableSens", &R::velocityToCutoffInitialTableSens, "velocityToCufoffInitialTableSens"},
         {"cutoffAttackOffset", &R::cutoffAttackOffset},
         {"velocityToCutoffAttackTableSens", &R::velocityToCutoffAttackTableSens},
         {"catToCutoffAfterTableSens", &R::catToCutoffAfterTableSens}},
        MSGCODE_VOICE_ELEMENT, VSF_UNIT_FILE);
    return table;
}

std::vector<UVF_TABLE_SENS *> UVF_OX_ABSOLUTE_VOICE_SETUP::Tables()
{
    return {&velocityToAmpInitialTableSens,    &velocityToAmpAttackTableSens,    &catToAmpAfterTableSens,
            &velocityToCutoffInitialTableSens, &velocityToCutoffAttackTableSens, &catToCutoffAfterTableSens};
}

std::vector<const UVF_TABLE_SENS *> UVF_OX_ABSOLUTE_VOICE_SETUP::Tables() const
{
    return {&velocityToAmpInitialTableSens,    &velocityToAmpAttackTableSens,    &catToAmpAfterTableSens,
            &velocityToCutoffInitialTableSens, &velocityToCutoffAttackTableSens, &catToCutoffAfterTableSens};
}

bool UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE::compare(const UVF_VOICE_ELEMENT &other) const
{
    const auto &o = static_cast<const UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE &>(other);
    return UVF_VOICE_ELEMENT::compare(other) && oxAbsoluteVoiceSetup == o.oxAbsoluteVoiceSetup;
}

VOICE_ELEMENT_OX_ABSOLUTE_VOICE::~VOICE_ELEMENT_OX_ABSOLUTE_VOICE() = default;

VOICE_ELEMENT_OX_ABSOLUTE_VOICE *VOICE_ELEMENT_OX_ABSOLUTE_VOICE::Clone() const
{
    return new VOICE_ELEMENT_OX_ABSOLUTE_VOICE(*this);
}

bool VOICE_ELEMENT_OX_ABSOLUTE_VOICE::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader,
                                              const FALLBACK &fallback)
{
    if (reader->Name() == SETUP_ELEMENT) {
        FIELD_SECTION<UVF_OX_ABSOLUTE_VOICE_SETUP> section(SETUP_ELEMENT, UVF_OX_ABSOLUTE_VOICE_SETUP::Table(),
                                                           GetData().oxAbsoluteVoiceSetup);
        return section.Load(reader, version);
    }
    return VOICE_ELEMENT::SetPrm(version, reader, fallback);
}

DOM_DOCUMENT VOICE_ELEMENT_OX_ABSOLUTE_VOICE::MakeUVF()
{
    DOM_DOCUMENT document = ELEMENT_DERIVED::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    DOM_ELEMENT setup = document.CreateElement(SETUP_ELEMENT);
    root.AppendChild(setup);
    UVF_OX_ABSOLUTE_VOICE_SETUP::Table().Write(*this, setup, GetData().oxAbsoluteVoiceSetup);
    return document;
}

unsigned VOICE_ELEMENT_OX_ABSOLUTE_VOICE::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (!NeedBinaryROMOut())
        return 0;
    UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE &r = GetData();
    UVF_OX_ABSOLUTE_VOICE_SETUP &s = r.oxAbsoluteVoiceSetup;
    const std::uint32_t code = MSGCODE_VOICE_ELEMENT;
    const std::string file = VSF_UNIT_FILE;
    // Clamped in this order, so the range messages come in it.
    const std::uint8_t noteLo = LIB::_limituc_log(code, "noteLimitLo", file, __LINE__, r.noteLimitLo, 0, 127);
    const std::uint8_t noteHi = LIB::_limituc_log(code, "noteLimitHi", file, __LINE__, r.noteLimitHi, 0, 127);
    const std::uint8_t velocityLo =
        LIB::_limituc_log(code, "velocityLimitLo", file, __LINE__, r.velocityLimitLo, 1, 127);
    const std::uint8_t velocityHi =
        LIB::_limituc_log(code, "velocityLimitHi", file, __LINE__, r.velocityLimitHi, 1, 127);
    const std::uint8_t volume =
        LIB::_limituc_log(code, "volume", file, __LINE__, LIB::rint(r.volume.value / -0.375), 0, 255);
    const std::uint8_t pan =
        LIB::_limituc_log(code, "pan", file, __LINE__, LIB::rint((r.pan + 1.0) * 63.0 + 1.0), 1, 127);
    std::uint16_t refs[6];
    std::uint8_t sens[6];
    const std::vector<UVF_TABLE_SENS *> tables = s.Tables();
    for (unsigned i = 0; i < 6; ++i) {
        refs[i] = Calculate16bitTableNumber(tables[i]);
        sens[i] = Get4bitSensitivity(tables[i]->sens);
    }
    const std::uint8_t ampOffset = LIB::_limituc_log(code, "ampAttackOffset", file, __LINE__,
                                                     LIB::rint(s.ampAttackOffset.value / -0.375), 0, 255);
    const std::int16_t cutoffOffset = LIB::_limitss_log(code, "cutoffAttackOffset", file, __LINE__,
                                                        LIB::rint(s.cutoffAttackOffset.value), -9600, 9600);
    const std::int8_t shift = LIB::_limitsc_log(code, "noteShift", file, __LINE__, r.noteShift, -64, 63);

    std::uint8_t bankBits = 0;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        if (r.BankEnable(kind))
            bankBits |= static_cast<std::uint8_t>(0x80u >> BlockIndex(kind));
    }
    unsigned enabledBanks = 0;
    for (unsigned index = 0; index < BANK_SLOTS; ++index) {
        if (HasElementBank(index) && GetpElmBnk(index)->GetData().bankEnable)
            ++enabledBanks;
    }
    const std::uint8_t header[12] = {volume,     pan,        static_cast<std::uint8_t>(static_cast<std::uint8_t>(shift) & 0x7F),
                                     0,          noteHi,     noteLo,
                                     velocityHi, velocityLo, bankBits,
                                     0,          0,          static_cast<std::uint8_t>(enabledBanks)};
    for (std::uint8_t byte : header)
        sink.Put8(byte);
    sink.Put16(refs[0]);
    sink.Put16(refs[1]);
    sink.Put16(refs[2]);
    sink.Put8(ampOffset);
    sink.Put8(sens[0]);
    sink.Put8(sens[1]);
    sink.Put8(sens[2]);
    sink.Put16(refs[3]);
    sink.Put16(refs[4]);
    sink.Put16(refs[5]);
    sink.Put16(static_cast<std::uint16_t>(cutoffOffset));
    sink.Put8(static_cast<std::uint8_t>((sens[3] << 4) | sens[4]));
    sink.Put8(sens[5]);
    const unsigned compositionSize = EncodeBlockComposition(sink, setting);
    return RECORD_SIZE + compositionSize + EncodeBanks(sink, setting);
}

void VOICE_ELEMENT_OX_ABSOLUTE_VOICE::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                                      const UVF_BINARY_SETTING &) const
{
    for (const UVF_TABLE_SENS *table : GetData().oxAbsoluteVoiceSetup.Tables()) {
        if (NeedTABLEROMOut(*table))
            tables.push_back(table);
    }
}

}  // namespace VSF
