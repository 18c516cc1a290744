#pragma once
// The bodies of the keyboard voice templates (vsf_keyboard_voice.h), with
// those of the rate-based block family they use. Included only by the
// source file of a keyboard voice type, which instantiates them for its
// descriptor (VSF_KEYBOARD_INSTANCES with an empty first argument).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_common_record_head.h"
#include "vsf_keyboard_voice.h"
#include "vsf_pitchup_parts.h"
#include "vsf_rate_family_impl.h"

namespace VSF {

template <class D>
bool UVF_VOICE_COMMON_KB<D>::compare(const UVF_VOICE_COMMON &other) const
{
    return UVF_VOICE_COMMON::compare(other) && Table().Equal(*this, static_cast<const UVF_VOICE_COMMON_KB &>(other));
}

template <class D>
const UVF_FIELD_TABLE<UVF_VOICE_COMMON_KB<D>> &UVF_VOICE_COMMON_KB<D>::Table()
{
    using R = UVF_VOICE_COMMON_KB;
    static const UVF_FIELD_TABLE<R> table(
        [] {
            std::vector<UVF_FIELD<R>> fields{{"sustainMode", &R::sustainMode},
                                             {"portamentoFingered", &R::portamentoFingered},
                                             {"insertionInputVolume", &R::insertionInputVolume},
                                             {"insertionOutputVolume", &R::insertionOutputVolume}};
            if (D::GS)
                fields.push_back({"gs", &R::gs});
            return fields;
        }(),
        0x10600u, nullptr);
    return table;
}

template <class D>
VOICE_ELEMENT_KB<D>::VOICE_ELEMENT_KB(const VOICE_ELEMENT_KB &other) : ELEMENT_DERIVED<KEYBOARD_TRAITS<D>>(other)
{
}

template <class D>
VOICE_ELEMENT_KB<D>::~VOICE_ELEMENT_KB() = default;

template <class D>
VOICE_ELEMENT_KB<D> *VOICE_ELEMENT_KB<D>::Clone() const
{
    return new VOICE_ELEMENT_KB(*this);
}

template <class D>
bool VOICE_ELEMENT_KB<D>::IsConvertible(const UVF_BINARY_VERSION &) const
{
    return true;
}

template <class D>
VOICE_COMMON_KB<D>::VOICE_COMMON_KB(const VOICE_COMMON_KB &other) : COMMON_DERIVED<KEYBOARD_TRAITS<D>>(other)
{
}

template <class D>
VOICE_COMMON_KB<D>::~VOICE_COMMON_KB() = default;

template <class D>
VOICE_COMMON_KB<D> *VOICE_COMMON_KB<D>::Clone() const
{
    return new VOICE_COMMON_KB(*this);
}

template <class D>
DOM_DOCUMENT VOICE_COMMON_KB<D>::MakeUVF()
{
    DOM_DOCUMENT document = COMMON_DERIVED<KEYBOARD_TRAITS<D>>::MakeUVF();
    DOM_ELEMENT root = document.FirstChildElement();
    RECORD::Table().Write(*this, root, this->GetData());
    return document;
}

template <class D>
bool VOICE_COMMON_KB<D>::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    return SetPrm(version, reader, [this, &version, reader]() {
        bool result = true;
        if (RECORD::Table().Read(*this, reader, this->GetData(), reader->Name(), result, version))
            return result;
        return this->SkipElement(reader);
    });
}

template <class D>
unsigned VOICE_COMMON_KB<D>::EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<D>("vsf_vce_cmn");
    if (this->RefusesForeignWaveform(setting, file))
        return 0;
    RECORD &r = this->GetData();
    const std::uint16_t table = this->Calculate16bitTableNumber(&r.velocityConvertTable);
    const COMMON_RECORD_HEAD head = ConvertCommonRecordHead(r, 0x10600u, file);
    PutCommonRecordHead(*this, sink, setting, static_cast<std::uint8_t>(D::COMMON_TYPE_BYTE | (D::GS && r.gs ? 1 : 0)),
                        head, table, 0x10600u, file);
    return 12;
}


namespace KEYBOARD_DETAIL {
// Whether the pitch-up reading takes the pitch envelope's highest offset
// (the default) or, where the descriptor's PITCHUP_ENVELOPE is false, the
// tuning and key scaling only.
template <class D, class = void>
struct PITCHUP_ENVELOPE_OF : std::true_type {};
template <class D>
struct PITCHUP_ENVELOPE_OF<D, std::void_t<decltype(D::PITCHUP_ENVELOPE)>>
    : std::bool_constant<D::PITCHUP_ENVELOPE> {};
}  // namespace KEYBOARD_DETAIL

template <class D>
VOICEDATA_KB<D>::~VOICEDATA_KB() = default;

template <class D>
bool VOICEDATA_KB<D>::GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const
{
    if constexpr (!KEYBOARD_DETAIL::PITCHUP_OF<D>::value) {
        return VOICE_DERIVED<KEYBOARD_TRAITS<D>>::GetPitchupElements(elements);
    } else {
        using OSC = UVF_OSCILLATOR_BLOCK_RB<D>;
        using PIT = UVF_PITCH_BLOCK_RB<D>;
        static constexpr double STEPS[] = {100.0, 50.0, 20.0, 10.0, 5.0, 0.0};
        elements.clear();
        if (!this->HasVoiceCommon())
            return true;
        // One sounding part: the element, or one bank of it.
        const auto read = [&elements](const VOICE_ELEMENT &element, const ELEMENT_BANK *bank) {
            const UVF_VOICE_ELEMENT &r = element.GetData();
            const BLOCK_COMPOSITION &own = element.Composition();
            const BLOCK_COMPOSITION &oscillators = bank && r.oscillatorBankEnable ? bank->Composition() : own;
            if (!oscillators.HasBlock(BLOCK_KIND::OSC) || oscillators.GetWaveformType(std::string()) != 0)
                return;
            const OSC &osc = oscillators.template BlockRecord<OSC>(BLOCK_KIND::OSC);
            if (osc.waveformNum < 0)
                return;
            const BLOCK_COMPOSITION &pitches = bank && r.pitchBankEnable ? bank->Composition() : own;
            const PIT defaults;
            const PIT &pitch =
                pitches.HasBlock(BLOCK_KIND::PIT) ? pitches.template BlockRecord<PIT>(BLOCK_KIND::PIT) : defaults;
            PITCHUP_ELEMENT item;
            item.waveform = static_cast<std::uint32_t>(osc.waveformNum);
            item.noteLimitLo = r.noteLimitLo;
            item.noteLimitHi = r.noteLimitHi;
            item.velocityLimitLo = r.velocityLimitLo;
            item.velocityLimitHi = r.velocityLimitHi;
            if (!PITCHUP_PARTS::NarrowToBank(item, bank))
                return;
            item.tuneCoarse = pitch.tuneCoarse;
            item.tuneFine = pitch.tuneFine.value;
            item.keyFollowCentre = pitch.pitchScalingCenterNote.value;
            item.keyFollow = STEPS[RATE_FAMILY_DETAIL::PitchScalingCode(pitch.pitchScalingSens)] / 100.0;
            if constexpr (!KEYBOARD_DETAIL::PITCHUP_ENVELOPE_OF<D>::value) {
                elements.push_back(item);
                return;
            }
            // The depth in the record's 64 steps (no clamp); each level times
            // that depth, the highest product in whole cents.
            const double depth = static_cast<double>(LIB::rint(pitch.EGDepth * 64.0 / 100.0)) / 64.0;
            double highest = -HUGE_VAL;
            for (double level : {pitch.pegInitialLevel.value, pitch.peg1stLevel.value, pitch.peg2ndLevel.value,
                                 pitch.peg3rdLevel.value, pitch.pegReleaseLevel.value})
                highest = std::max(highest, level * depth);
            item.pitchEgHighest = std::isfinite(highest) ? std::trunc(highest) : 0.0;
            elements.push_back(item);
        };
        PITCHUP_PARTS::ForEachPart(*this->GetpVcCmn(), read);
        return true;
    }
}

template <class D>
VOICEDATA_KB<D> *VOICEDATA_KB<D>::Clone() const
{
    auto *copy = new VOICEDATA_KB(this->StreamFactory());
    *copy = *this;
    return copy;
}

}  // namespace VSF
