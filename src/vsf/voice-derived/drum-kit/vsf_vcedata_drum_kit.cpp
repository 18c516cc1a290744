// The drum kit's steps before its voice ROM is written: the wave-cycle
// maximum of each key and the pitch reading that decides which user waves
// are pitched up.

#include "vsf_vcedata_drum_kit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-derived/vsf_common_record_head.h"
#include "vsf/voice-derived/vsf_pitchup_parts.h"

namespace VSF {

namespace {

const char *const UNIT_FILE = "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit";

int TriggerCycles(const BLOCK_COMPOSITION &composition)
{
    if (!composition.HasBlock(BLOCK_KIND::TRG))
        return 0;  // the record writes a default trigger: no cycle flag on
    return composition.BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG).MaxWaveCycle();
}

// The pitch reading of one sounding part: an element, or one bank of it.
bool ReadPart(const VOICE_ELEMENT &element, const ELEMENT_BANK *bank, PITCHUP_ELEMENT &item)
{
    const UVF_VOICE_ELEMENT &r = element.GetData();
    const BLOCK_COMPOSITION &own = element.Composition();
    const BLOCK_COMPOSITION &oscillators = bank && r.oscillatorBankEnable ? bank->Composition() : own;
    if (!oscillators.HasBlock(BLOCK_KIND::OSC) || oscillators.GetWaveformType(std::string()) != 0)
        return false;
    const auto &osc = oscillators.BlockRecord<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(BLOCK_KIND::OSC);
    if (osc.waveformNum < 0)
        return false;
    const BLOCK_COMPOSITION &pitches = bank && r.pitchBankEnable ? bank->Composition() : own;
    const UVF_PITCH_BLOCK_DRUM_KIT defaults;
    const UVF_PITCH_BLOCK_DRUM_KIT &pitch = pitches.HasBlock(BLOCK_KIND::PIT)
                                                ? pitches.BlockRecord<UVF_PITCH_BLOCK_DRUM_KIT>(BLOCK_KIND::PIT)
                                                : defaults;
    item = PITCHUP_ELEMENT();
    item.waveform = static_cast<std::uint32_t>(osc.waveformNum);
    item.noteLimitLo = r.noteLimitLo;
    item.noteLimitHi = r.noteLimitHi;
    item.velocityLimitLo = r.velocityLimitLo;
    item.velocityLimitHi = r.velocityLimitHi;
    if (!PITCHUP_PARTS::NarrowToBank(item, bank))
        return false;
    item.tuneCoarse = pitch.tuneCoarse;
    item.tuneFine = pitch.tuneFine.value;
    // The depth as the record holds it (64 steps, no clamp); each level
    // counts times that depth, the highest product in whole cents.
    const double depth = static_cast<double>(LIB::rint(pitch.EGDepth * 64.0 / 100.0)) / 64.0;
    double highest = -HUGE_VAL;
    for (double level : {pitch.pegInitialLevel.value, pitch.peg1stLevel.value, pitch.peg2ndLevel.value,
                         pitch.peg3rdLevel.value, pitch.pegReleaseLevel.value})
        highest = std::max(highest, level * depth);
    item.pitchEgHighest = std::isfinite(highest) ? std::trunc(highest) : 0.0;
    item.keyFollowCentre = 60;
    item.keyFollow = 1.0;
    return true;
}

}  // namespace

int VOICEDATA_DRUM_KIT::WaveCycleCount(const VOICE_ELEMENT &element)
{
    if (!element.GetData().triggerBankEnable)
        return TriggerCycles(element.Composition());
    int count = 0;
    for (unsigned index = 0; index < VOICE_ELEMENT::BANK_SLOTS; ++index) {
        if (element.HasElementBank(index) && element.GetpElmBnk(index)->GetData().bankEnable)
            count = std::max(count, TriggerCycles(element.GetpElmBnk(index)->Composition()));
    }
    return count;
}

void VOICEDATA_DRUM_KIT::SetWaveCycleMaxNumber()
{
    if (!HasVoiceCommon())
        return;
    const auto &elements = GetpVcCmn()->VoiceElements();
    std::map<std::int32_t, int> highest;  // noteLimitHi -> the key's largest count
    for (const auto &entry : elements) {
        const VOICE_ELEMENT &element = *entry.second;
        const UVF_VOICE_ELEMENT &r = element.GetData();
        if (r.noteLimitHi != r.noteLimitLo)
            LIB::Log(VMSG::LEVEL_WARNING, MSGCODE_VOICEROM, NOTE_RANGE_WARNING, UNIT_FILE, __LINE__);
        if (!element.NeedBinaryROMOut())
            continue;
        int &count = highest[r.noteLimitHi];
        count = std::max(count, WaveCycleCount(element));
    }
    for (const auto &entry : elements) {
        auto &r = static_cast<UVF_VOICE_ELEMENT_DRUM_KIT &>(entry.second->GetData());
        const auto found = highest.find(r.noteLimitHi);
        r.waveCycleMaxNumber = found == highest.end() ? 0 : found->second;
    }
}

bool VOICEDATA_DRUM_KIT::GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const
{
    elements.clear();
    if (!HasVoiceCommon())
        return true;
    PITCHUP_PARTS::ForEachPart(*GetpVcCmn(), [&elements](const VOICE_ELEMENT &element, const ELEMENT_BANK *bank) {
        PITCHUP_ELEMENT item;
        if (ReadPart(element, bank, item))
            elements.push_back(item);
    });
    return true;
}

// --- voice common and voice ------------------------------------------------------------

bool UVF_VOICE_COMMON_DRUM_KIT::compare(const UVF_VOICE_COMMON &other) const
{
    return UVF_VOICE_COMMON::compare(other) &&
           Table().Equal(*this, static_cast<const UVF_VOICE_COMMON_DRUM_KIT &>(other));
}

const UVF_FIELD_TABLE<UVF_VOICE_COMMON_DRUM_KIT> &UVF_VOICE_COMMON_DRUM_KIT::Table()
{
    using R = UVF_VOICE_COMMON_DRUM_KIT;
    static const UVF_FIELD_TABLE<R> table({{"gs", &R::gs}}, 0x10600u, nullptr);
    return table;
}

VOICE_COMMON_DRUM_KIT::~VOICE_COMMON_DRUM_KIT() = default;

VOICE_COMMON_DRUM_KIT *VOICE_COMMON_DRUM_KIT::Clone() const
{
    return new VOICE_COMMON_DRUM_KIT(*this);
}

DOM_DOCUMENT VOICE_COMMON_DRUM_KIT::MakeUVF()
{
    DOM_DOCUMENT document = COMMON_DERIVED<DRUM_KIT_TRAITS>::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    RECORD::Table().Write(*this, root, GetData());
    return document;
}

bool VOICE_COMMON_DRUM_KIT::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return SetPrm(version, reader, [this, &version, reader]() {
        bool result = true;
        if (RECORD::Table().Read(*this, reader, GetData(), reader->Name(), result, version))
            return result;
        return SkipElement(reader);
    });
}

unsigned VOICE_COMMON_DRUM_KIT::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    static const std::string file = std::string(DRUM_KIT_TYPE::UNIT_DIR) + "/vsf_vce_cmn_drum_kit";
    if (RefusesForeignWaveform(setting, file))
        return 0;
    RECORD &r = GetData();
    const bool current = !(setting.version < UVF_BINARY_VERSION::Version1_1());
    const std::uint16_t table = Calculate16bitTableNumber(&r.velocityConvertTable);
    const std::uint8_t volume =
        LIB::_limituc_log(0x10600u, "volume", file, __LINE__, LIB::rint(r.volume.value / -0.375), 0, 255);
    const std::uint8_t chip = r.chipCompatibility == CHIP_TYPE_TGM2_FAMILY ? 1
                              : r.chipCompatibility == CHIP_TYPE_TGL4     ? 2
                                                                          : 0;
    // The element count is checked before any byte goes out.
    CheckWrittenElementCount(*this, setting, 0x10600u, file);
    sink.Put8(static_cast<std::uint8_t>(0x20 | (current ? 0x02 : 0) | (r.gs ? 0x01 : 0)));
    sink.Put8(volume);
    sink.Put8(0x30);
    sink.Put8(chip);
    sink.Put16(0);
    sink.Put16(table);
    sink.Put16(0);
    PutElementCount(sink, setting);
    return 12;
}

VOICEDATA_DRUM_KIT::~VOICEDATA_DRUM_KIT() = default;

VOICEDATA_DRUM_KIT *VOICEDATA_DRUM_KIT::Clone() const
{
    auto *copy = new VOICEDATA_DRUM_KIT(StreamFactory());
    *copy = *this;
    return copy;
}

template class COMMON_DERIVED<DRUM_KIT_TRAITS>;
template class VOICE_DERIVED<DRUM_KIT_TRAITS>;

}  // namespace VSF
