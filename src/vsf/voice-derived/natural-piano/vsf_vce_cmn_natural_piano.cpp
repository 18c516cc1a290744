// The natural-piano voice common: its setup section, its 40-byte record and
// the search for the key-off table of the C3 key; and the piano's work for
// the updater's step to 1.4.

#include <string>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/vsf_common_record_head.h"
#include "vsf/voice-derived/vsf_field_section.h"

#define VSF_UNIT_FILE "vsf/voice_derived/natural_piano/vsf_vce_cmn_natural_piano"

namespace VSF {

namespace {

// A preset reference without a number: no reference (0xFFFF), no room in
// the table area.
UVF_TABLE DefaultTable()
{
    UVF_TABLE table;
    table.kind = UVF_TABLE::KIND_PRESET;
    table.SetPresetNumber(-1);
    return table;
}

bool Older(const UVF_BINARY_SETTING &setting, const UVF_BINARY_VERSION &version)
{
    return setting.version < version;
}

bool NeverWritten(const UVF_NATURAL_PIANO_SETUP &) { return false; }

// Whether a key range holds C3 (note 60), its limits taken unsigned.
bool HoldsC3(std::int32_t low, std::int32_t high)
{
    return static_cast<std::uint32_t>(low) <= 60u && static_cast<std::uint32_t>(high) >= 60u;
}

}  // namespace

// --- setup ----------------------------------------------------------------------------------

UVF_NATURAL_PIANO_SETUP::UVF_NATURAL_PIANO_SETUP()
    : stringResonanceNoteDifferenceTable(DefaultTable()),
      stringResonanceNoteDifferenceToVelocityTable(DefaultTable()),
      stringResonanceVelocityToOffsetVelocityTable(DefaultTable()),
      stringResonanceNoteToOffsetVelocityTable(DefaultTable()),
      damperReverbPedalToLevelTable(DefaultTable()),
      damperReverbTimeToLevelTable(DefaultTable()),
      keyOnTimeToKeyOffLevelTable(DefaultTable()),
      feltPositionToKeyOffLevelTable(DefaultTable()),
      assignerVelocityAdjustTable(DefaultTable()),
      assignerNoteAdjustTable(DefaultTable()),
      directTuningTable(DefaultTable())
{
}

UVF_NATURAL_PIANO_SETUP::~UVF_NATURAL_PIANO_SETUP() = default;

bool UVF_NATURAL_PIANO_SETUP::compare(const UVF_NATURAL_PIANO_SETUP &other) const
{
    return Table().Equal(*this, other);
}

const UVF_FIELD_TABLE<UVF_NATURAL_PIANO_SETUP> &UVF_NATURAL_PIANO_SETUP::Table()
{
    using R = UVF_NATURAL_PIANO_SETUP;
    using F = UVF_FIELD<R>;
    static const UVF_FIELD_TABLE<R> table(
        {{"stringResonanceNoteDifferenceTable", &R::stringResonanceNoteDifferenceTable},
         {"stringResonanceNoteDifferenceToVelocityTable", &R::stringResonanceNoteDifferenceToVelocityTable},
         {"stringResonanceVelocityToOffsetVelocityTable", &R::stringResonanceVelocityToOffsetVelocityTable},
         {"stringResonanceNoteToOffsetVelocityTable", &R::stringResonanceNoteToOffsetVelocityTable},
         {"damperReverbPedalToLevelTable", &R::damperReverbPedalToLevelTable},
         {"damperReverbTimeToLevelTable", &R::damperReverbTimeToLevelTable},
         F("keyOnTimeToKeyOffLevelTable", &R::keyOnTimeToKeyOffLevelTable, nullptr, false, UVF_FIELD_FORM::HEX16,
           NeverWritten),
         {"feltPositionToKeyOffLevelTable", &R::feltPositionToKeyOffLevelTable},
         {"assignerVelocityAdjustTable", &R::assignerVelocityAdjustTable},
         {"assignerNoteAdjustTable", &R::assignerNoteAdjustTable},
         {"damperSoundOffLevel", &R::damperSoundOffLevel},
         {"damperSoundOnRate", &R::damperSoundOnRate},
         {"damperSoundOffRate", &R::damperSoundOffRate},
         {"staccatoKeyOffSoundMaxKeyOnTime", &R::staccatoKeyOffSoundMaxKeyOnTime, "stacatoKeyOffSoundMaxKeyOnTime"},
         {"smoothRelease", &R::smoothRelease},
         {"directTuningTable", &R::directTuningTable},
         {"rznOn", &R::rznOn},
         {"myaSoundOn", &R::myaSoundOn},
         {"myaSoundVolumeAdjustment", &R::myaSoundVolumeAdjustment},
         {"myaSoundAttackRateAdjustment", &R::myaSoundAttackRateAdjustment},
         {"myaSoundTimeToLevelSensitivity", &R::myaSoundTimeToLevelSensitivity},
         {"keyOffSoundByDamperOff", &R::keyOffSoundByDamperOff}},
        MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

bool UVF_VOICE_COMMON_NATURAL_PIANO::compare(const UVF_VOICE_COMMON &other) const
{
    return UVF_VOICE_COMMON_KB<NATURAL_PIANO_TYPE>::compare(other) &&
           naturalPianoSetup == static_cast<const UVF_VOICE_COMMON_NATURAL_PIANO &>(other).naturalPianoSetup;
}

// --- voice file -----------------------------------------------------------------------------

VOICE_COMMON_NATURAL_PIANO::~VOICE_COMMON_NATURAL_PIANO() = default;

VOICE_COMMON_NATURAL_PIANO *VOICE_COMMON_NATURAL_PIANO::Clone() const
{
    return new VOICE_COMMON_NATURAL_PIANO(*this);
}

DOM_DOCUMENT VOICE_COMMON_NATURAL_PIANO::MakeUVF()
{
    DOM_DOCUMENT document = VOICE_COMMON_KB::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    DOM_ELEMENT setup = document.CreateElement(SETUP_ELEMENT);
    root.AppendChild(setup);
    UVF_NATURAL_PIANO_SETUP::Table().Write(*this, setup, GetData().naturalPianoSetup);
    return document;
}

bool VOICE_COMMON_NATURAL_PIANO::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return VOICE_COMMON::SetPrm(version, reader, [this, &version, reader]() {
        const std::string name = reader->Name();
        UVF_VOICE_COMMON_NATURAL_PIANO &r = GetData();
        if (name == SETUP_ELEMENT) {
            // "harpsichord" is smooth release the other way round.
            FIELD_SECTION<UVF_NATURAL_PIANO_SETUP> section(
                SETUP_ELEMENT, UVF_NATURAL_PIANO_SETUP::Table(), r.naturalPianoSetup,
                [this, &r](const std::string &child, XML_STREAM_READER *in, bool &result) {
                    if (child != "harpsichord")
                        return false;
                    UVF_FLAG harpsichord = 0;
                    this->ReadElement(in, harpsichord);
                    r.naturalPianoSetup.smoothRelease = harpsichord ? 0 : 1;
                    result = true;
                    return true;
                });
            return section.Load(reader, version);
        }
        bool result = true;
        if (RECORD::Table().Read(*this, reader, r, name, result, version))
            return result;
        return SkipElement(reader);
    });
}

// --- instrument record ------------------------------------------------------------------------

const UVF_TABLE_SENS &VOICE_COMMON_NATURAL_PIANO::KeyOffTableOfC3Key() const
{
    for (const auto &entry : VoiceElements()) {
        const VOICE_ELEMENT &element = *entry.second;
        const UVF_VOICE_ELEMENT &e = element.GetData();
        if (e.triggerBankEnable) {
            for (unsigned index = 0; index < VOICE_ELEMENT::BANK_SLOTS; ++index) {
                if (!element.HasElementBank(index))
                    continue;
                const ELEMENT_BANK &bank = *element.GetpElmBnk(index);
                if (bank.Composition().HasBlock(BLOCK_KIND::TRG) &&
                    HoldsC3(bank.GetData().noteLimitLo, bank.GetData().noteLimitHi))
                    return bank.Composition()
                        .BlockRecord<UVF_TRIGGER_BLOCK_NATURAL_PIANO>(BLOCK_KIND::TRG)
                        .keyOffTimeToLevelTable;
            }
        } else if (element.Composition().HasBlock(BLOCK_KIND::TRG) && HoldsC3(e.noteLimitLo, e.noteLimitHi)) {
            return element.Composition()
                .BlockRecord<UVF_TRIGGER_BLOCK_NATURAL_PIANO>(BLOCK_KIND::TRG)
                .keyOffTimeToLevelTable;
        }
    }
    LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_VOICE_COMMON, "C3 KeyOffTimeToLevelTable is not found.", VSF_UNIT_FILE,
             __LINE__);
    static const UVF_TABLE_SENS none = RATE_FAMILY_DETAIL::DefaultTable();
    return none;
}

unsigned VOICE_COMMON_NATURAL_PIANO::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (RefusesForeignWaveform(setting, VSF_UNIT_FILE))
        return 0;
    UVF_VOICE_COMMON_NATURAL_PIANO &r = GetData();
    UVF_NATURAL_PIANO_SETUP &s = r.naturalPianoSetup;
    const std::string file = VSF_UNIT_FILE;
    const std::uint32_t code = MSGCODE_VOICE_COMMON;
    const bool before1_0 = Older(setting, UVF_BINARY_VERSION::Version1_0());
    const bool before1_2 = Older(setting, UVF_BINARY_VERSION::Version1_2());

    const std::uint8_t type = before1_0 ? 0x60 : NATURAL_PIANO_TYPE::COMMON_TYPE_BYTE;
    const COMMON_RECORD_HEAD head = ConvertCommonRecordHead(r, code, file);
    // The tables are numbered in the order of this list.
    const std::uint16_t velocityConvert = Calculate16bitTableNumber(&r.velocityConvertTable);
    const std::uint16_t resonance[4] = {Calculate16bitTableNumber(&s.stringResonanceNoteDifferenceTable),
                                        Calculate16bitTableNumber(&s.stringResonanceNoteDifferenceToVelocityTable),
                                        Calculate16bitTableNumber(&s.stringResonanceVelocityToOffsetVelocityTable),
                                        Calculate16bitTableNumber(&s.stringResonanceNoteToOffsetVelocityTable)};
    const std::uint16_t keyOffC3 =
        before1_0 ? Calculate16bitTableNumber(const_cast<UVF_TABLE_SENS *>(&KeyOffTableOfC3Key())) : 0;
    const std::uint16_t assignerVelocity = Calculate16bitTableNumber(&s.assignerVelocityAdjustTable);
    const std::uint16_t assignerNote = Calculate16bitTableNumber(&s.assignerNoteAdjustTable);
    // Every value is converted, with its messages, whatever the version writes.
    const std::int8_t myaVolume = LIB::_limitsc_log(code, "myaSoundVolumeAdjustment", file, __LINE__,
                                                    LIB::rint(s.myaSoundVolumeAdjustment.value / -0.375), -127, 127);
    const std::uint8_t myaAttack =
        LIB::_limituc_log(code, "myaSoundAttackRateAdjustment", file, __LINE__, s.myaSoundAttackRateAdjustment, 0, 127);
    const std::uint8_t myaSens = Get4bitSensitivity(s.myaSoundTimeToLevelSensitivity);
    const std::uint8_t damperOffLevel = LIB::_limituc_log(code, "damperSoundOffLevel", file, __LINE__,
                                                          LIB::rint(s.damperSoundOffLevel.value / -0.75), 0, 127);
    const std::uint8_t damperOnRate =
        LIB::_limituc_log(code, "damperSoundOnRate", file, __LINE__, s.damperSoundOnRate, 2, 32);
    const std::uint8_t damperOffRate =
        LIB::_limituc_log(code, "damperSoundOffRate", file, __LINE__, s.damperSoundOffRate, 2, 32);
    const std::uint8_t staccato = LIB::_limituc_log(code, "stacatoKeyOffSoundMaxKeyOnTime", file, __LINE__,
                                                    LIB::rint(s.staccatoKeyOffSoundMaxKeyOnTime / 10.0), 0, 127);
    const std::uint16_t directTuning = Calculate16bitTableNumber(&s.directTuningTable);
    std::uint16_t damperPedal = 0, damperTime = 0, feltPosition = 0;
    if (before1_2) {
        damperPedal = Calculate16bitTableNumber(&s.damperReverbPedalToLevelTable);
        damperTime = Calculate16bitTableNumber(&s.damperReverbTimeToLevelTable);
        feltPosition = Calculate16bitTableNumber(&s.feltPositionToKeyOffLevelTable);
    }
    PutCommonRecordHead(*this, sink, setting, type, head, velocityConvert, code, file);
    for (std::uint16_t ref : resonance)
        sink.Put16(ref);
    sink.Put16(damperPedal);
    sink.Put16(damperTime);
    sink.Put16(keyOffC3);
    sink.Put16(feltPosition);
    sink.Put16(assignerVelocity);
    sink.Put16(assignerNote);
    if (before1_2) {
        sink.Put8(static_cast<std::uint8_t>(127 - damperOffLevel));
        sink.Put8(damperOnRate);
        sink.Put8(damperOffRate);
    } else {
        sink.Put8(static_cast<std::uint8_t>(myaVolume));
        sink.Put8(myaAttack);
        sink.Put8(0);
    }
    sink.Put8(staccato);
    sink.Put8(static_cast<std::uint8_t>((s.smoothRelease ? 0 : 1) |
                                        (!before1_2 && s.keyOffSoundByDamperOff ? 2 : 0)));
    sink.Put8(static_cast<std::uint8_t>((s.rznOn ? 1 : 0) | (s.myaSoundOn ? 2 : 0) | (before1_2 ? 0 : myaSens << 4)));
    sink.Put16(directTuning);
    return NATURAL_PIANO_TYPE::COMMON_RECORD_SIZE;
}

void VOICE_COMMON_NATURAL_PIANO::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                                 const UVF_BINARY_SETTING &setting) const
{
    VOICE_COMMON::SetValidTableTo(tables, setting);
    const UVF_NATURAL_PIANO_SETUP &s = GetData().naturalPianoSetup;
    auto add = [&](const UVF_TABLE &table) {
        if (NeedTABLEROMOut(table))
            tables.push_back(&table);
    };
    add(s.stringResonanceNoteDifferenceTable);
    add(s.stringResonanceNoteDifferenceToVelocityTable);
    add(s.stringResonanceVelocityToOffsetVelocityTable);
    add(s.stringResonanceNoteToOffsetVelocityTable);
    if (Older(setting, UVF_BINARY_VERSION::Version1_2())) {
        add(s.damperReverbPedalToLevelTable);
        add(s.damperReverbTimeToLevelTable);
        add(s.feltPositionToKeyOffLevelTable);
    }
    if (Older(setting, UVF_BINARY_VERSION::Version1_0()))
        add(KeyOffTableOfC3Key());
    add(s.assignerVelocityAdjustTable);
    add(s.assignerNoteAdjustTable);
    add(s.directTuningTable);
}

// --- updater ----------------------------------------------------------------------------------

VOICE_TYPE_REGISTRY::VERSION_STEP NaturalPianoKeyOffTableStep()
{
    return {UVF_VERSION_UPDATER::STEP::TO_1_4, [](VOICEDATA &voice) {
                auto *piano = dynamic_cast<VOICEDATA_NATURAL_PIANO *>(&voice);
                if (!piano) {
                    LIB::Log(VMSG::LEVEL_FAILURE, 0x10100u, "Bad cast.", "vsf/voice_base/vsf_version_updater",
                             __LINE__);
                    return false;
                }
                const UVF_TABLE &source = piano->VoiceCommon().naturalPianoSetup.keyOnTimeToKeyOffLevelTable;
                auto copyInto = [&source](BLOCK_COMPOSITION &composition) {
                    if (!composition.HasBlock(BLOCK_KIND::TRG))
                        return;
                    UVF_TABLE_SENS &target =
                        composition.BlockRecord<UVF_TRIGGER_BLOCK_NATURAL_PIANO>(BLOCK_KIND::TRG).keyOffTimeToLevelTable;
                    const std::int32_t packaged = target.packagedNumber;
                    static_cast<UVF_TABLE &>(target) = source;
                    target.packagedNumber = packaged;
                    target.sens = 100;
                };
                for (const auto &entry : piano->GetpVcCmn()->VoiceElements()) {
                    VOICE_ELEMENT &element = *entry.second;
                    copyInto(element.Composition());
                    for (unsigned index = 0; index < VOICE_ELEMENT::BANK_SLOTS; ++index) {
                        if (element.HasElementBank(index))
                            copyInto(element.GetpElmBnk(index)->Composition());
                    }
                }
                return true;
            }};
}

}  // namespace VSF
