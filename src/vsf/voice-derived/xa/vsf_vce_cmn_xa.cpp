// The articulation voice common: its "xaSetup" section with the four
// condition sets, and its 40-byte record.

#include <array>
#include <type_traits>
#include <string>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-derived/vsf_common_record_head.h"
#include "vsf/voice-derived/vsf_field_section.h"
#include "vsf_vcedata_xa.h"

#define VSF_UNIT_FILE "vsf/voice_derived/xa/vsf_vce_cmn_xa"

namespace VSF {

// --- setup records ---------------------------------------------------------------------------

UVF_XA_CONTROLLER::~UVF_XA_CONTROLLER() = default;
UVF_XA_PORTAMENTO::~UVF_XA_PORTAMENTO() = default;
UVF_XA_LEGATO::~UVF_XA_LEGATO() = default;
UVF_XA_WAVE_CYCLE::~UVF_XA_WAVE_CYCLE() = default;
UVF_XA_SETUP::~UVF_XA_SETUP() = default;

const char *const UVF_XA_SETUP::BASIC_MODE_WARNING = "xaBasicMode: Out of range. (0-4)\n";

const UVF_FIELD_TABLE<UVF_XA_CONTROLLER> &UVF_XA_CONTROLLER::Table()
{
    using R = UVF_XA_CONTROLLER;
    static const UVF_FIELD_TABLE<R> table({{"controller", &R::controller},
                                           {"noteCondition", &R::noteCondition},
                                           {"controllerSw1Table", &R::controllerSw1Table},
                                           {"controllerSw2Table", &R::controllerSw2Table},
                                           {"controllerSw3Table", &R::controllerSw3Table}},
                                          MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

const UVF_FIELD_TABLE<UVF_XA_PORTAMENTO> &UVF_XA_PORTAMENTO::Table()
{
    using R = UVF_XA_PORTAMENTO;
    static const UVF_FIELD_TABLE<R> table({{"modeType", &R::modeType},
                                           {"monoType", &R::monoType},
                                           {"noteInterval", &R::noteInterval},
                                           {"lessThanVel", &R::lessThanVel},
                                           {"triggerAvailable", &R::triggerAvailable}},
                                          MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

const UVF_FIELD_TABLE<UVF_XA_LEGATO> &UVF_XA_LEGATO::Table()
{
    using R = UVF_XA_LEGATO;
    static const UVF_FIELD_TABLE<R> table({{"modeType", &R::modeType},
                                           {"timeFrame", &R::timeFrame},
                                           {"direction", &R::direction},
                                           {"noteInterval", &R::noteInterval},
                                           {"noteIntervalBelowAbove", &R::noteIntervalBelowAbove},
                                           {"velocity", &R::velocity},
                                           {"velocityBelowAbove", &R::velocityBelowAbove},
                                           {"retriggerTime", &R::retriggerTime},
                                           {"holdTime", &R::holdTime},
                                           {"holdRate", &R::holdRate},
                                           {"decayRate", &R::decayRate}},
                                          MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

const UVF_FIELD_TABLE<UVF_XA_WAVE_CYCLE> &UVF_XA_WAVE_CYCLE::Table()
{
    using R = UVF_XA_WAVE_CYCLE;
    static const UVF_FIELD_TABLE<R> table({{"modeType", &R::modeType}, {"maxNumber", &R::maxNumber}},
                                          MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

const UVF_FIELD_TABLE<UVF_XA_SETUP> &UVF_XA_SETUP::BasicModeTable()
{
    using R = UVF_XA_SETUP;
    static const UVF_FIELD_TABLE<R> table({{"xaBasicMode", &R::xaBasicMode}}, MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

const UVF_FIELD_TABLE<UVF_XA_SETUP> &UVF_XA_SETUP::Table()
{
    using R = UVF_XA_SETUP;
    static const UVF_FIELD_TABLE<R> table({{"keyOffSoundModeType", &R::keyOffSoundModeType},
                                           {"keyOffSoundLessThanVel", &R::keyOffSoundLessThanVel},
                                           {"chordTriggerModeType", &R::chordTriggerModeType},
                                           {"pitchBendModeType", &R::pitchBendModeType},
                                           {"footSwTriggerModeType", &R::footSwTriggerModeType},
                                           {"footSwTriggerControllerNum", &R::footSwTriggerControllerNum},
                                           {"footSwTriggerNoteKeyOnNote", &R::footSwTriggerNoteKeyOnNote},
                                           {"footSwTrigger2Enable", &R::footSwTrigger2Enable}},
                                          MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

bool UVF_XA_CONTROLLER::compare(const UVF_XA_CONTROLLER &other) const
{
    return Table().Equal(*this, other);
}

bool UVF_XA_PORTAMENTO::compare(const UVF_XA_PORTAMENTO &other) const
{
    return Table().Equal(*this, other);
}

bool UVF_XA_LEGATO::compare(const UVF_XA_LEGATO &other) const
{
    return Table().Equal(*this, other);
}

bool UVF_XA_WAVE_CYCLE::compare(const UVF_XA_WAVE_CYCLE &other) const
{
    return Table().Equal(*this, other);
}

// Every set takes part, whatever the basic mode.
bool UVF_XA_SETUP::compare(const UVF_XA_SETUP &other) const
{
    return BasicModeTable().Equal(*this, other) && controller == other.controller && portamento == other.portamento &&
           legato == other.legato && waveCycle == other.waveCycle && Table().Equal(*this, other);
}

bool UVF_VOICE_COMMON_XA::compare(const UVF_VOICE_COMMON &other) const
{
    return UVF_VOICE_COMMON_KB<XA_TYPE>::compare(other) &&
           xaSetup == static_cast<const UVF_VOICE_COMMON_XA &>(other).xaSetup;
}

// --- voice file -------------------------------------------------------------------------------

namespace {

// One condition set: its element inside "xaSetup" and its part of the setup.
template <class SET>
struct XA_SET {
    const char *element;
    SET UVF_XA_SETUP::*member;
};

const XA_SET<UVF_XA_CONTROLLER> CONTROLLER_SET{"controller", &UVF_XA_SETUP::controller};
const XA_SET<UVF_XA_PORTAMENTO> PORTAMENTO_SET{"portamento", &UVF_XA_SETUP::portamento};
const XA_SET<UVF_XA_LEGATO> LEGATO_SET{"legato", &UVF_XA_SETUP::legato};
const XA_SET<UVF_XA_WAVE_CYCLE> WAVE_CYCLE_SET{"waveCycle", &UVF_XA_SETUP::waveCycle};

// Calls f(set) for each of the four sets, in the order they are written.
template <class F>
void EachSet(F &&f)
{
    f(CONTROLLER_SET);
    f(PORTAMENTO_SET);
    f(LEGATO_SET);
    f(WAVE_CYCLE_SET);
}

void WarnBasicMode()
{
    LIB::Log(VMSG::LEVEL_WARNING, MSGCODE_VOICE_COMMON, UVF_XA_SETUP::BASIC_MODE_WARNING, VSF_UNIT_FILE, __LINE__);
}

}  // namespace

VOICE_COMMON_XA::~VOICE_COMMON_XA() = default;

VOICE_COMMON_XA *VOICE_COMMON_XA::Clone() const
{
    return new VOICE_COMMON_XA(*this);
}

DOM_DOCUMENT VOICE_COMMON_XA::MakeUVF()
{
    DOM_DOCUMENT document = VOICE_COMMON_KB::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    DOM_ELEMENT setupElement = document.CreateElement(SETUP_ELEMENT);
    root.AppendChild(setupElement);
    const UVF_XA_SETUP &setup = GetData().xaSetup;
    UVF_XA_SETUP::BasicModeTable().Write(*this, setupElement, setup);
    if (!setup.BasicModeValid())
        WarnBasicMode();
    // Every set is written back: each may hold edits, and the reader takes
    // all four whatever the basic mode.
    EachSet([&](const auto &set) {
        DOM_ELEMENT element = document.CreateElement(set.element);
        setupElement.AppendChild(element);
        using SET = std::decay_t<decltype(setup.*set.member)>;
        SET::Table().Write(*this, element, setup.*set.member);
    });
    UVF_XA_SETUP::Table().Write(*this, setupElement, setup);
    return document;
}

bool VOICE_COMMON_XA::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return VOICE_COMMON::SetPrm(version, reader, [this, &version, reader]() {
        const std::string name = reader->Name();
        UVF_VOICE_COMMON_XA &r = GetData();
        if (name == SETUP_ELEMENT) {
            UVF_XA_SETUP &setup = r.xaSetup;
            // The basic mode (kept as read, with a warning outside 0..4) and
            // the four sets, whatever the mode; the table takes the rest.
            const auto sets = [this, &setup, &version](const std::string &child, XML_STREAM_READER *in,
                                                       bool &result) {
                if (UVF_XA_SETUP::BasicModeTable().Read(*this, in, setup, child, result, version)) {
                    if (!setup.BasicModeValid())
                        WarnBasicMode();
                    return true;
                }
                bool taken = false;
                EachSet([&](const auto &set) {
                    if (taken || child != set.element)
                        return;
                    using SET = std::decay_t<decltype(setup.*set.member)>;
                    FIELD_SECTION<SET> section(set.element, SET::Table(), setup.*set.member);
                    taken = true;
                    result = section.Load(in, version);
                });
                return taken;
            };
            FIELD_SECTION<UVF_XA_SETUP> section(SETUP_ELEMENT, UVF_XA_SETUP::Table(), setup, sets);
            return section.Load(reader, version);
        }
        bool result = true;
        if (RECORD::Table().Read(*this, reader, r, name, result, version))
            return result;
        return SkipElement(reader);
    });
}

// --- instrument record ------------------------------------------------------------------------

namespace {

// Bytes 16-27 of the record, written by the layout of the basic mode.
struct SET_BYTES {
    std::array<std::uint8_t, 12> bytes{};
    const IWORD_ENDIAN &endian;

    void Put(unsigned offset, std::uint8_t value) { bytes[offset - 16] = value; }
    void Put16(unsigned offset, std::uint16_t value)
    {
        bytes[offset - 16] = endian.Get1st16(value);
        bytes[offset + 1 - 16] = endian.Get2nd16(value);
    }
};

using SET_LAYOUT = void (*)(VOICE_COMMON_XA &common, UVF_XA_SETUP &setup, SET_BYTES &out);

const std::string &UnitFile()
{
    static const std::string file = VSF_UNIT_FILE;
    return file;
}

void NoSet(VOICE_COMMON_XA &, UVF_XA_SETUP &, SET_BYTES &) {}

// Mode 1: its three tables are numbered here, after the velocity table.
void ControllerSet(VOICE_COMMON_XA &common, UVF_XA_SETUP &setup, SET_BYTES &out)
{
    UVF_XA_CONTROLLER &c = setup.controller;
    out.Put(16, static_cast<std::uint8_t>(c.controller & 0x01));
    out.Put(17, static_cast<std::uint8_t>(c.noteCondition & 0xFF));
    out.Put16(18, common.Calculate16bitTableNumber(&c.controllerSw1Table));
    out.Put16(20, common.Calculate16bitTableNumber(&c.controllerSw2Table));
    out.Put16(22, common.Calculate16bitTableNumber(&c.controllerSw3Table));
}

void PortamentoSet(VOICE_COMMON_XA &, UVF_XA_SETUP &setup, SET_BYTES &out)
{
    const UVF_XA_PORTAMENTO &p = setup.portamento;
    const std::uint32_t code = MSGCODE_VOICE_COMMON;
    out.Put(16, static_cast<std::uint8_t>(p.modeType & 0x01));
    out.Put(17, static_cast<std::uint8_t>(p.monoType & 0xFF));
    out.Put(18, LIB::_limituc_log(code, "noteInterval", UnitFile(), __LINE__, p.noteInterval, 1, 127));
    out.Put(19, LIB::_limituc_log(code, "lessThanVel", UnitFile(), __LINE__, p.lessThanVel, 1, 127));
    out.Put(21, p.triggerAvailable ? 1 : 0);
}

void LegatoSet(VOICE_COMMON_XA &, UVF_XA_SETUP &setup, SET_BYTES &out)
{
    const UVF_XA_LEGATO &l = setup.legato;
    const std::uint32_t code = MSGCODE_VOICE_COMMON;
    const std::string &file = UnitFile();
    const std::uint8_t velocity =
        LIB::_limituc_log(code, "velocity", file, __LINE__, static_cast<UVF_VELOCITY>(l.velocity & 0x7F), 1, 127);
    const std::uint8_t timeFrame =
        LIB::_limituc_log(code, "timeFrame", file, __LINE__, LIB::rint(l.timeFrame / 10.0), 0, 255);
    const std::uint8_t retrigger =
        LIB::_limituc_log(code, "retriggerTime", file, __LINE__, LIB::rint(l.retriggerTime / 100.0), 0, 255);
    const std::uint8_t decayRate = LIB::_limituc_log(code, "decayRate", file, __LINE__, l.decayRate, 0, 127);
    const std::uint8_t holdTime =
        LIB::_limituc_log(code, "holdTime", file, __LINE__, LIB::rint(l.holdTime / 100.0), 0, 255);
    const std::uint8_t holdRate = LIB::_limituc_log(code, "holdRate", file, __LINE__, l.holdRate, 0, 127);
    out.Put(16, static_cast<std::uint8_t>(l.modeType & 0x01));
    out.Put(17, timeFrame);
    out.Put(18, static_cast<std::uint8_t>(l.direction & 0x03));
    out.Put(19, static_cast<std::uint8_t>((l.noteIntervalBelowAbove ? 0x80 : 0) | (l.noteInterval & 0x7F)));
    out.Put(20, static_cast<std::uint8_t>((l.velocityBelowAbove ? 0x80 : 0) | velocity));
    out.Put(21, retrigger);
    out.Put(22, decayRate);
    out.Put(23, holdTime);
    out.Put(24, holdRate);
}

void WaveCycleSet(VOICE_COMMON_XA &, UVF_XA_SETUP &setup, SET_BYTES &out)
{
    out.Put(16, static_cast<std::uint8_t>(setup.waveCycle.modeType & 0x03));
    out.Put(17, static_cast<std::uint8_t>(setup.waveCycle.maxNumber & 0x07));
}

// By basic mode 0..4.
constexpr SET_LAYOUT SET_LAYOUTS[] = {NoSet, ControllerSet, PortamentoSet, LegatoSet, WaveCycleSet};

}  // namespace

unsigned VOICE_COMMON_XA::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (RefusesForeignWaveform(setting, VSF_UNIT_FILE))
        return 0;
    UVF_VOICE_COMMON_XA &r = GetData();
    UVF_XA_SETUP &s = r.xaSetup;
    const std::string &file = UnitFile();
    const std::uint32_t code = MSGCODE_VOICE_COMMON;

    const std::uint16_t velocityConvert = Calculate16bitTableNumber(&r.velocityConvertTable);
    const COMMON_RECORD_HEAD head = ConvertCommonRecordHead(r, code, file);
    const std::uint8_t lessThanVel =
        LIB::_limituc_log(code, "keyOffSoundLessThanVel", file, __LINE__, s.keyOffSoundLessThanVel, 1, 127);
    const std::uint8_t keyOnNote =
        LIB::_limituc_log(code, "footSwTriggerNoteKeyOnNote", file, __LINE__, s.footSwTriggerNoteKeyOnNote, 0, 127);
    SET_BYTES set{{}, sink.Endian()};
    if (s.BasicModeValid())
        SET_LAYOUTS[s.xaBasicMode](*this, s, set);
    else
        WarnBasicMode();
    PutCommonRecordHead(*this, sink, setting, XA_TYPE::COMMON_TYPE_BYTE, head, velocityConvert, code, file);
    sink.Put8(static_cast<std::uint8_t>(s.xaBasicMode & 0xFF));
    sink.PutZeros(3);
    sink.PutBytes(set.bytes.data(), set.bytes.size());
    sink.Put8(static_cast<std::uint8_t>(s.keyOffSoundModeType & 0x03));
    sink.Put8(lessThanVel);
    sink.Put8(static_cast<std::uint8_t>(s.chordTriggerModeType & 0x07));
    sink.Put8(0);
    sink.Put8(static_cast<std::uint8_t>(s.pitchBendModeType & 0x07));
    sink.Put8(0);
    sink.Put8(static_cast<std::uint8_t>(s.footSwTriggerModeType & 0x0F));
    sink.Put8(s.footSwTriggerControllerNum);
    sink.Put8(0);
    sink.Put8(keyOnNote);
    sink.Put8(s.footSwTrigger2Enable ? 1 : 0);
    sink.Put8(0);
    return XA_TYPE::COMMON_RECORD_SIZE;
}

void VOICE_COMMON_XA::SetValidTableTo(std::vector<const UVF_TABLE *> &tables, const UVF_BINARY_SETTING &setting) const
{
    VOICE_COMMON::SetValidTableTo(tables, setting);
    const UVF_XA_SETUP &s = GetData().xaSetup;
    if (s.xaBasicMode != 1)
        return;
    for (const UVF_TABLE *table :
         {&s.controller.controllerSw1Table, &s.controller.controllerSw2Table, &s.controller.controllerSw3Table}) {
        if (NeedTABLEROMOut(*table))
            tables.push_back(table);
    }
}

}  // namespace VSF
