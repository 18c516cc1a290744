#include "vsf_vcedata_universal.h"

#include <algorithm>
#include <cmath>

#include "vsf/utility/vsf_convert.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/voice-base/vsf_uvf_read_util.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_vcedata_universal"

namespace VSF {

// --- element bank ---------------------------------------------------------------------------

DOM_DOCUMENT ELEMENT_BANK_UNIVERSAL::MakeUVF()
{
    return Document();
}

bool ELEMENT_BANK_UNIVERSAL::SetPrm(const UVF_VERSION &, XML_STREAM_READER *)
{
    LIB::Log(VMSG::LEVEL_ERROR, MSGCODE_ELEMENT_BANK, "Invalid element with universal voice.", VSF_UNIT_FILE,
             __LINE__);
    return false;
}

// --- element --------------------------------------------------------------------------------

DOM_DOCUMENT VOICE_ELEMENT_UNIVERSAL::MakeUVF()
{
    const UVF_VOICE_ELEMENT_UNIVERSAL &r = GetData();
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("voiceElement");
    root.SetAttribute("xsi:type", UvfTypeText<UNIVERSAL_TRAITS>("VOICE_ELEMENT"));
    root.SetAttribute("number", static_cast<std::uint32_t>(r.number));
    document.AppendChild(root);
    UVF_VOICE_ELEMENT_UNIVERSAL::LeadingFields().Write(*this, root, r);
    DOM_ELEMENT composition = Composition().MakeUVF().FirstChildElement();
    if (!composition.IsNullNode())
        root.AppendChild(composition);
    UVF_VOICE_ELEMENT_UNIVERSAL::TrailingFields().Write(*this, root, r);
    return document;
}

bool VOICE_ELEMENT_UNIVERSAL::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    UVF_VOICE_ELEMENT_UNIVERSAL &r = GetData();
    const std::string name = reader->Name();
    if (name == "voiceElement") {
        // The common refuses a number above 0xFFFE.
        std::int32_t number = 0;
        if (ReadNumberAttribute(reader, NUMBER_ATTRIBUTE(), MSGCODE_VOICE_ELEMENT, number))
            r.number = RecordNumber(number);
        return true;
    }
    if (name == "blockComposition")
        return LoadBlockComposition(version, reader);
    bool result = true;
    if (UVF_VOICE_ELEMENT_UNIVERSAL::LeadingFields().Read(*this, reader, r, name, result, version) ||
        UVF_VOICE_ELEMENT_UNIVERSAL::TrailingFields().Read(*this, reader, r, name, result, version))
        return result;
    // The generic element's keys (name, volume, pan, bank flags, banks) are
    // not the universal file's: skipped like any other child.
    return SkipElement(reader);
}

unsigned VOICE_ELEMENT_UNIVERSAL::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    if (!NeedBinaryROMOut())
        return 0;
    const UVF_VOICE_ELEMENT_UNIVERSAL &r = GetData();
    const std::uint32_t code = MSGCODE_VOICE_ELEMENT;
    const std::uint8_t noteLo = LIB::_limituc_log(code, "noteLimitLo", VSF_UNIT_FILE, __LINE__, r.noteLimitLo, 0, 127);
    const std::uint8_t noteHi = LIB::_limituc_log(code, "noteLimitHi", VSF_UNIT_FILE, __LINE__, r.noteLimitHi, 0, 127);
    const std::uint8_t velocityLo =
        LIB::_limituc_log(code, "velocityLimitLo", VSF_UNIT_FILE, __LINE__, r.velocityLimitLo, 1, 127);
    const std::uint8_t velocityHi =
        LIB::_limituc_log(code, "velocityLimitHi", VSF_UNIT_FILE, __LINE__, r.velocityLimitHi, 1, 127);
    const std::uint8_t volume =
        LIB::_limituc_log(code, "volume", VSF_UNIT_FILE, __LINE__, LIB::rint(r.volume.value / -0.375), 0, 255);
    const std::uint8_t pan =
        LIB::_limituc_log(code, "pan", VSF_UNIT_FILE, __LINE__, LIB::rint((r.pan + 1.0) * 63.0 + 1.0), 1, 127);
    const std::uint8_t xfade =
        LIB::_limituc_log(code, "velocityXfade", VSF_UNIT_FILE, __LINE__, r.velocityXfade, 0, 255);
    const std::int8_t shift = LIB::_limitsc_log(code, "noteShift", VSF_UNIT_FILE, __LINE__, r.noteShift, -64, 63);

    std::uint8_t bankBits = 0;
    for (BLOCK_KIND kind : ALL_BLOCK_KINDS) {
        if (r.BankEnable(kind))
            bankBits |= static_cast<std::uint8_t>(0x80u >> BlockIndex(kind));
    }
    const unsigned char record[16] = {
        volume, pan, static_cast<unsigned char>(static_cast<std::uint8_t>(shift) & 0x7F), 0,
        noteHi, noteLo, velocityHi, velocityLo, bankBits, 0, 0, 0,
        static_cast<unsigned char>(static_cast<std::uint32_t>(r.elementGroup) & 0xFF), xfade, 0,
        static_cast<unsigned char>(r.mute ? 0x80 : 0),
    };
    sink.PutBytes(record, sizeof record);
    // The banks of this type write nothing.
    return 16 + EncodeBlockComposition(sink, setting);
}

// --- voice common ---------------------------------------------------------------------------

unsigned VOICE_COMMON_UNIVERSAL::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    // A preset waveform the target does not number cannot be written: the
    // whole record is refused before any byte. The banks of this type write
    // nothing, so only the elements' own oscillators count.
    if (RefusesForeignWaveform(setting, VSF_UNIT_FILE, false))
        return 0;
    UVF_VOICE_COMMON_UNIVERSAL &r = GetData();
    const std::uint16_t table = Calculate16bitTableNumber(&r.velocityConvertTable);
    const std::uint8_t volume = LIB::_limituc_log(MSGCODE_VOICE_COMMON, "volume", VSF_UNIT_FILE, __LINE__,
                                                  LIB::rint(r.volume.value / -0.375), 0, 255);
    const std::int32_t mode = r.sustainMode >= 0 && r.sustainMode <= 3 ? r.sustainMode : 0;
    const std::uint8_t modeByte =
        static_cast<std::uint8_t>((r.portamentoFingered ? 0 : 1) | static_cast<std::uint8_t>(mode << 4));
    // The element count can refuse the record (too many elements for the
    // record version); it is counted into a scratch sink first, so that a
    // refusal leaves nothing written.
    {
        BIN_SINK scratch(nullptr, sink.Endian());
        PutElementCount(scratch, setting);
    }
    sink.Put8(0);
    sink.Put8(volume);
    sink.Put8(modeByte);
    sink.PutZeros(3);
    sink.Put16(table);
    sink.PutZeros(2);
    PutElementCount(sink, setting);
    return 12;
}

DOM_DOCUMENT VOICE_COMMON_UNIVERSAL::MakeUVF()
{
    DOM_DOCUMENT document = COMMON_DERIVED::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    UVF_VOICE_COMMON_UNIVERSAL::Fields().Write(*this, root, GetData());
    return document;
}

bool VOICE_COMMON_UNIVERSAL::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return SetPrm(version, reader, [this, reader, &version]() {
        bool result = true;
        if (UVF_VOICE_COMMON_UNIVERSAL::Fields().Read(*this, reader, GetData(), reader->Name(), result, version))
            return true;
        return SkipElement(reader);
    });
}

// --- voice ----------------------------------------------------------------------------------

VOICEDATA_UNIVERSAL *VOICEDATA_UNIVERSAL::Clone() const
{
    auto *copy = new VOICEDATA_UNIVERSAL(StreamFactory());
    *copy = *this;
    return copy;
}

bool VOICEDATA_UNIVERSAL::GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const
{
    elements.clear();
    if (!HasVoiceCommon())
        return true;
    for (const auto &entry : GetpVcCmn()->VoiceElements()) {
        const VOICE_ELEMENT &element = *entry.second;
        const BLOCK_COMPOSITION &composition = element.Composition();
        if (!element.NeedBinaryROMOut() || !composition.HasBlock(BLOCK_KIND::OSC) ||
            composition.GetWaveformType(std::string()) != 0)
            continue;
        const auto &osc = composition.BlockRecord<UVF_OSCILLATOR_BLOCK_UNIVERSAL>(BLOCK_KIND::OSC);
        if (osc.waveformNum < 0)
            continue;
        const UVF_PITCH_BLOCK_UNIVERSAL defaults;
        const UVF_PITCH_BLOCK_UNIVERSAL &pitch =
            composition.HasBlock(BLOCK_KIND::PIT) ? composition.BlockRecord<UVF_PITCH_BLOCK_UNIVERSAL>(BLOCK_KIND::PIT)
                                                  : defaults;
        const UVF_VOICE_ELEMENT &r = element.GetData();
        PITCHUP_ELEMENT item;
        item.waveform = static_cast<std::uint32_t>(osc.waveformNum);
        item.noteLimitLo = r.noteLimitLo;
        item.noteLimitHi = r.noteLimitHi;
        item.velocityLimitLo = r.velocityLimitLo;
        item.velocityLimitHi = r.velocityLimitHi;
        item.tuneCoarse = pitch.tuneCoarse + r.noteShift;
        item.tuneFine = pitch.tuneFine;
        // The depth reaches the instrument halved, as a percentage: each
        // level counts times egDepth / 200; the highest product, in whole
        // cents.
        const double depth = pitch.egDepth / 200.0;
        double highest = -HUGE_VAL;
        for (double level : {pitch.holdLevel.value, pitch.attackLevel.value, pitch.decay1Level.value,
                             pitch.decay2Level.value, pitch.releaseLevel.value})
            highest = std::max(highest, level * depth);
        item.pitchEgHighest = std::isfinite(highest) ? std::trunc(highest) : 0.0;
        item.keyFollowCentre = pitch.pitchScalingSensCenterNote;
        item.keyFollow = pitch.pitchScalingSens / 100.0;
        elements.push_back(item);
    }
    return true;
}

// --- version step and registration ----------------------------------------------------------

bool UpdateUniversalVoiceTo1_3(VOICEDATA &voice)
{
    auto *universal = dynamic_cast<VOICEDATA_UNIVERSAL *>(&voice);
    if (!universal || !universal->HasVoiceCommon())
        return true;
    using V13 = CONVERT_TO_UVF_VERSION1_3;
    for (const auto &entry : universal->GetpVcCmn()->VoiceElements()) {
        BLOCK_COMPOSITION &composition = entry.second->Composition();
        if (composition.HasBlock(BLOCK_KIND::AMP)) {
            auto &amp = composition.BlockRecord<UVF_AMPLITUDE_BLOCK_UNIVERSAL>(BLOCK_KIND::AMP);
            amp.attackTime = V13::ConvertAttackTime(amp.attackTime);
            amp.decay1Time = V13::ConvertNormalTime(amp.decay1Time);
            amp.decay2Time = V13::ConvertNormalTime(amp.decay2Time);
            amp.releaseTime = V13::ConvertNormalTime(amp.releaseTime);
            amp.halfDamperTime = V13::ConvertNormalTime(amp.halfDamperTime);
        }
        if (composition.HasBlock(BLOCK_KIND::PIT)) {
            auto &pitch = composition.BlockRecord<UVF_PITCH_BLOCK_UNIVERSAL>(BLOCK_KIND::PIT);
            pitch.holdTime = V13::ConvertHoldTime(pitch.holdTime);
            pitch.attackTime = V13::ConvertNormalTime(pitch.attackTime);
            pitch.decay1Time = V13::ConvertNormalTime(pitch.decay1Time);
            pitch.decay2Time = V13::ConvertNormalTime(pitch.decay2Time);
            pitch.releaseTime = V13::ConvertNormalTime(pitch.releaseTime);
            // Doubled in 64 bits, so a depth near the 32-bit ends cannot wrap.
            const std::int64_t doubled = 2 * static_cast<std::int64_t>(pitch.egDepth);
            pitch.egDepth = static_cast<std::int32_t>(std::clamp<std::int64_t>(doubled, -200, 200));
        }
        if (composition.HasBlock(BLOCK_KIND::FLT)) {
            auto &filter = composition.BlockRecord<UVF_FILTER_BLOCK_UNIVERSAL>(BLOCK_KIND::FLT);
            filter.holdTime = V13::ConvertHoldTime(filter.holdTime);
            filter.attackTime = V13::ConvertNormalTime(filter.attackTime);
            filter.decay1Time = V13::ConvertNormalTime(filter.decay1Time);
            filter.decay2Time = V13::ConvertNormalTime(filter.decay2Time);
            filter.releaseTime = V13::ConvertNormalTime(filter.releaseTime);
        }
    }
    return true;
}

void RegisterUniversalVoiceType()
{
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_UNIVERSAL>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY, {{UVF_VERSION_UPDATER::STEP::TO_1_3, UpdateUniversalVoiceTo1_3}}));
}

VSF_UNIVERSAL_TREE_INSTANCES()

}  // namespace VSF
