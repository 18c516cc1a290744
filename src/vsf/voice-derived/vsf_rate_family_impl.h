#pragma once
// The bodies of the rate-based parameter block family's templates
// (vsf_rate_family_records.h, vsf_rate_family_blocks.h): field tables,
// comparisons, voice-file reading and writing, instrument records.
//
// Included only by the source file of a voice type that instantiates the
// family (explicit instantiation definitions, VSF_RATE_*_INSTANCES with an
// empty first argument); every other user of the type sees the
// declarations and the type's extern template declarations.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_convert.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_blk_factory.h"
#include "vsf/voice-base/vsf_field_table.h"
#include "vsf_rate_family_blocks.h"
#include "vsf_rate_family_records.h"

namespace VSF {

// --- records ----------------------------------------------------------------------

template <class D>
const UVF_FIELD_TABLE<UVF_OSCILLATOR_BLOCK_RB<D>> &UVF_OSCILLATOR_BLOCK_RB<D>::Table()
{
    using R = UVF_OSCILLATOR_BLOCK_RB;
    static const UVF_FIELD_TABLE<R> table(
        {{"waveformFilePath", &R::waveformFilePath, "waveformFile"},
         {"waveformNum", &R::waveformNum},
         {"releaseOnlyAEG", &R::releaseOnlyAEG},
         {"presetWaveformProduct", &R::presetWaveformProduct, nullptr, false, UVF_FIELD_FORM::HEX16,
          [](const R &r) { return r.presetWaveformProduct.present; }}},
        0x10B00u, nullptr);
    return table;
}

template <class D>
bool UVF_OSCILLATOR_BLOCK_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_OSCILLATOR_BLOCK_RB &>(other));
}

template <class D>
bool UVF_OSCILLATOR_BLOCK_RB<D>::derivedCompare(const UVF_OSCILLATOR_BLOCK_RB &other) const
{
    return Table().Equal(*this, other);
}

template <class D>
const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_RB<D>> &UVF_TRIGGER_BLOCK_RB<D>::Table()
{
    using R = UVF_TRIGGER_BLOCK_RB;
    static const UVF_FIELD_TABLE<R> table({{"keyOnDelayTime", &R::keyOnDelayTime},
                                           {"keyOffSound", &R::keyOffSound},
                                           {"keyOffSoundKeyOffTime", &R::keyOffSoundKeyOffTime},
                                           {"keyOffTimeToLevelTable", &R::keyOffTimeToLevelTable}},
                                          0x10C00u, nullptr);
    return table;
}

template <class D>
bool UVF_TRIGGER_BLOCK_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_TRIGGER_BLOCK_RB &>(other));
}

template <class D>
bool UVF_TRIGGER_BLOCK_RB<D>::derivedCompare(const UVF_TRIGGER_BLOCK_RB &other) const
{
    return Table().Equal(*this, other);
}

template <class D>
const UVF_FIELD_TABLE<UVF_PAN_BLOCK_RB<D>> &UVF_PAN_BLOCK_RB<D>::Table()
{
    using R = UVF_PAN_BLOCK_RB;
    static const UVF_FIELD_TABLE<R> table({{"pan", &R::pan}, {"panScalingTable", &R::panScalingTable}},
                                          0x10D00u, nullptr);
    return table;
}

template <class D>
bool UVF_PAN_BLOCK_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_PAN_BLOCK_RB &>(other));
}

template <class D>
bool UVF_PAN_BLOCK_RB<D>::derivedCompare(const UVF_PAN_BLOCK_RB &other) const
{
    return Table().Equal(*this, other);
}

template <class D>
const UVF_FIELD_TABLE<UVF_LFO_BLOCK_RB<D>> &UVF_LFO_BLOCK_RB<D>::Table()
{
    using R = UVF_LFO_BLOCK_RB;
    static const UVF_FIELD_TABLE<R> table(
        {{"frequency", &R::frequency},
         {"keyOnSync", &R::keyOnSync},
         {"delayTime", &R::delayTime},
         {"fadeInTime", &R::fadeInTime},
         {"lfoDepthScalingTable", &R::lfoDepthScalingTable},
         {"pmWaveType", &R::pmWaveType},
         {"pmDepth", &R::pmDepth},
         {"pmInitialPhase", &R::pmInitialPhase},
         {"pmInvert", &R::pmInvert},
         {"pmEGEnable", &R::pmEGEnable},
         {"pmScalingEnable", &R::pmScalingEnable},
         {"pmSampleWave", &R::pmSampleWave},
         {"amWaveType", &R::amWaveType},
         {"amDepth", &R::amDepth},
         {"amInitialPhase", &R::amInitialPhase},
         {"amInvert", &R::amInvert},
         {"amEGEnable", &R::amEGEnable, "amEGEnalbe"},
         {"amScalingEnable", &R::amScalingEnable},
         {"amSampleWave", &R::amSampleWave},
         {"fmWaveType", &R::fmWaveType},
         {"fmDepth", &R::fmDepth},
         {"fmInitialPhase", &R::fmInitialPhase},
         {"fmInvert", &R::fmInvert},
         {"fmEGEnable", &R::fmEGEnable},
         {"fmScalingEnable", &R::fmScalingEnable},
         {"fmSampleWave", &R::fmSampleWave}},
        0x10E00u, nullptr);
    return table;
}

template <class D>
bool UVF_LFO_BLOCK_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_LFO_BLOCK_RB &>(other));
}

template <class D>
bool UVF_LFO_BLOCK_RB<D>::derivedCompare(const UVF_LFO_BLOCK_RB &other) const
{
    return Table().Equal(*this, other);
}

template <class D>
const UVF_FIELD_TABLE<UVF_LFO_BLOCK_LEGACY_RB<D>> &UVF_LFO_BLOCK_LEGACY_RB<D>::Table()
{
    using R = UVF_LFO_BLOCK_LEGACY_RB;
    static const UVF_FIELD_TABLE<R> table({{"waveType", &R::waveType},
                                           {"frequency", &R::frequency},
                                           {"keyOnSync", &R::keyOnSync},
                                           {"pitchModulationDepth", &R::pitchModulationDepth},
                                           {"ampModulationDepth", &R::ampModulationDepth},
                                           {"filterModulationDepth", &R::filterModulationDepth},
                                           {"delayTime", &R::delayTime},
                                           {"fadeInTime", &R::fadeInTime},
                                           {"initialPhase", &R::initialPhase},
                                           {"pitchEGEnable", &R::pitchEGEnable},
                                           {"ampEGEnable", &R::ampEGEnable},
                                           {"filterEGEnable", &R::filterEGEnable},
                                           {"modulationDepthScalingTable", &R::modulationDepthScalingTable},
                                           {"pitchScalingEnable", &R::pitchScalingEnable},
                                           {"ampScalingEnable", &R::ampScalingEnable},
                                           {"filterScalingEnable", &R::filterScalingEnable},
                                           {"pitchInvert", &R::pitchInvert},
                                           {"ampInvert", &R::ampInvert},
                                           {"filterInvert", &R::filterInvert}},
                                          0x10E00u, nullptr);
    return table;
}

template <class D>
bool UVF_LFO_BLOCK_LEGACY_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_LFO_BLOCK_LEGACY_RB &>(other));
}

template <class D>
bool UVF_LFO_BLOCK_LEGACY_RB<D>::derivedCompare(const UVF_LFO_BLOCK_LEGACY_RB &other) const
{
    return Table().Equal(*this, other);
}

template <class D>
const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_RB<D>> &UVF_PITCH_BLOCK_RB<D>::Table()
{
    using R = UVF_PITCH_BLOCK_RB;
    static const UVF_FIELD_TABLE<R> table({{"tuneFine", &R::tuneFine},
                                           {"tuneCoarse", &R::tuneCoarse},
                                           {"tuningCurveTable", &R::tuningCurveTable},
                                           {"pitchScalingCenterNote", &R::pitchScalingCenterNote},
                                           {"pitchScalingSens", &R::pitchScalingSens},
                                           {"EGRateScalingCenterNote", &R::EGRateScalingCenterNote},
                                           {"EGDepth", &R::EGDepth},
                                           {"holdTime", &R::holdTime},
                                           {"peg1stRate", &R::peg1stRate},
                                           {"peg2ndRate", &R::peg2ndRate},
                                           {"peg3rdRate", &R::peg3rdRate},
                                           {"pegReleaseRate", &R::pegReleaseRate},
                                           {"pegInitialLevel", &R::pegInitialLevel},
                                           {"peg1stLevel", &R::peg1stLevel},
                                           {"peg2ndLevel", &R::peg2ndLevel},
                                           {"peg3rdLevel", &R::peg3rdLevel},
                                           {"pegReleaseLevel", &R::pegReleaseLevel},
                                           {"velToLevelTable", &R::velToLevelTable},
                                           {"rateScalingSens", &R::rateScalingSens},
                                           {"velToRateSens", &R::velToRateSens}},
                                          0x10F00u, nullptr);
    return table;
}

template <class D>
bool UVF_PITCH_BLOCK_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_PITCH_BLOCK_RB &>(other));
}

template <class D>
bool UVF_PITCH_BLOCK_RB<D>::derivedCompare(const UVF_PITCH_BLOCK_RB &other) const
{
    return Table().Equal(*this, other);
}

template <class D>
const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_RB<D>> &UVF_AMPLITUDE_BLOCK_RB<D>::Table()
{
    using R = UVF_AMPLITUDE_BLOCK_RB;
    static const UVF_FIELD_TABLE<R> table(
        [] {
            RATE_FAMILY_DETAIL::FIELDS<R> fields{{"volume", &R::volume}};
            if (D::HOLD_TIME)
                fields.push_back({"initialHoldTime", &R::initialHoldTime});
            fields.insert(fields.end(), {{"attackRate", &R::attackRate},
                                         {"decay1Rate", &R::decay1Rate},
                                         {"decay2Rate", &R::decay2Rate},
                                         {"decay3Rate", &R::decay3Rate},
                                         {"releaseRate", &R::releaseRate},
                                         {"sustainRate", &R::sustainRate},
                                         {"initialLevel", &R::initialLevel},
                                         {"attackLevel", &R::attackLevel},
                                         {"decay1Level", &R::decay1Level},
                                         {"decay2Level", &R::decay2Level},
                                         {"touchCurveTable", &R::touchCurveTable},
                                         {"levelScalingTable", &R::levelScalingTable},
                                         {"rateScalingTable", &R::rateScalingTable},
                                         {"velToAttackRateTable", &R::velToAttackRateTable},
                                         {"velToDecay1RateTable", &R::velToDecay1RateTable},
                                         {"velToOtherRateTable", &R::velToOtherRateTable},
                                         {"softPedalLevelScalingTable", &R::softPedalLevelScalingTable},
                                         {"softPedalVelToLevelTable", &R::softPedalVelToLevelTable}});
            return fields;
        }(),
        0x11000u, nullptr);
    return table;
}

template <class D>
bool UVF_AMPLITUDE_BLOCK_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_AMPLITUDE_BLOCK_RB &>(other));
}

template <class D>
bool UVF_AMPLITUDE_BLOCK_RB<D>::derivedCompare(const UVF_AMPLITUDE_BLOCK_RB &other) const
{
    return Table().Equal(*this, other);
}

template <class D>
const UVF_FIELD_TABLE<UVF_FILTER_BLOCK_RB<D>> &UVF_FILTER_BLOCK_RB<D>::Table()
{
    using R = UVF_FILTER_BLOCK_RB;
    static const UVF_FIELD_TABLE<R> table(
        {{"dcfFilterType", &R::dcfFilterType},
         {"dcfResonance", &R::dcfResonance},
         {"dcfCutoff", &R::dcfCutoff},
         {"EGDepth", &R::EGDepth},
         {"cegHoldTime", &R::cegHoldTime},
         {"ceg1stRate", &R::ceg1stRate},
         {"ceg2ndRate", &R::ceg2ndRate},
         {"ceg3rdRate", &R::ceg3rdRate},
         {"cegReleaseRate", &R::cegReleaseRate},
         {"cegSustainRate", &R::cegSustainRate},
         {"cegInitialLevel", &R::cegInitialLevel},
         {"ceg1stLevel", &R::ceg1stLevel},
         {"ceg2ndLevel", &R::ceg2ndLevel},
         {"ceg3rdLevel", &R::ceg3rdLevel},
         {"cegReleaseLevel", &R::cegReleaseLevel},
         {"cegSustainLevel", &R::cegSustainLevel},
         {"rateScalingTable", &R::rateScalingTable},
         {"velToLevelTable", &R::velToLevelTable},
         {"velToHoldTimeTable", &R::velToHoldTimeTable},
         {"velTo1stRateTable", &R::velTo1stRateTable},
         {"velToOtherRateTable", &R::velToOtherRateTable},
         {"softPedalCutoffScalingTable", &R::softPedalCutoffScalingTable},
         {"dcfConnectionParallel", &R::dcfConnectionParallel},
         {"dcfCutoffModulationEnable", &R::dcfCutoffModulationEnable},
         {"dcfCegEnable", &R::dcfCegEnable},
         {"dcfGain", &R::dcfGain},
         {"dcfInputLevel", &R::dcfInputLevel},
         {"dcfOutputLevel", &R::dcfOutputLevel},
         {"dcfCutoffScalingTable", &R::dcfCutoffScalingTable},
         {"dcfVelToCutoffTable", &R::dcfVelToCutoffTable},
         {"dcfSoftPedalVelToCutoffTable", &R::dcfSoftPedalVelToCutoffTable},
         {"dcfVelToResonanceTable", &R::dcfVelToResonanceTable},
         {"dcf2FilterType", &R::dcf2FilterType},
         {"dcf2Resonance", &R::dcf2Resonance},
         {"dcf2Cutoff", &R::dcf2Cutoff},
         {"dcf2CutoffModulationEnable", &R::dcf2CutoffModulationEnable},
         {"dcf2CegEnable", &R::dcf2CegEnable},
         {"dcf2Gain", &R::dcf2Gain},
         {"dcf2InputLevel", &R::dcf2InputLevel},
         {"dcf2OutputLevel", &R::dcf2OutputLevel},
         {"dcf2CutoffScalingTable", &R::dcf2CutoffScalingTable},
         {"dcf2VelToCutoffTable", &R::dcf2VelToCutoffTable},
         {"dcf2SoftPedalVelToCutoffTable", &R::dcf2SoftPedalVelToCutoffTable},
         {"dcf2VelToResonanceTable", &R::dcf2VelToResonanceTable}},
        0x11100u, nullptr);
    return table;
}

template <class D>
bool UVF_FILTER_BLOCK_RB<D>::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return derivedCompare(static_cast<const UVF_FILTER_BLOCK_RB &>(other));
}

template <class D>
bool UVF_FILTER_BLOCK_RB<D>::derivedCompare(const UVF_FILTER_BLOCK_RB &other) const
{
    return Table().Equal(*this, other);
}

// --- blocks -----------------------------------------------------------------------

namespace RATE_FAMILY_DETAIL {

// Level in dB to attenuation steps of 0.375 dB.
inline std::int64_t Attenuation(double db) { return LIB::rint(db / -0.375); }

// Initial phase to its code 0..35.
inline std::uint8_t PhaseCode(std::int32_t phase)
{
    const std::int64_t p = LIB::rint(static_cast<double>(phase) / 10.0);
    std::int64_t code = p % 36;
    if (code < 0)
        code += 36;
    return static_cast<std::uint8_t>(code);
}

// Percent sensitivity to the signed six-bit step (-16..16) of the pitch record.
inline std::uint8_t PitchScalingCode(std::int32_t sens)
{
    const double value = sens + 2.5;
    if (sens >= 75)
        return 0;
    if (sens >= 35)
        return 1;
    if (sens >= 15)
        return 2;
    if (value >= 10)
        return 3;
    if (value >= 5)
        return 4;
    return 5;
}

}  // namespace RATE_FAMILY_DETAIL


template <class D>
unsigned OSCILLATOR_BLOCK_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<D>("vsf_blk_osc");
    const int type = this->GetWaveformType(setting.product);
    if (type == 2) {
        // Counted as the block's size, but no byte can stand for it; the
        // voice refuses such a record before writing (see the voice common).
        if (!sink.Writing())
            return 4;
        LIB::Log(VMSG::LEVEL_ERROR, 0x10B00u, "presetWaveformProduct: Unknown product.", file.c_str(), __LINE__);
        return 0;
    }
    const auto &r = this->GetData();
    const bool preset = type == 1;
    const std::int64_t number = preset ? static_cast<std::int64_t>(r.presetWaveformProduct.number)
                                       : static_cast<std::int64_t>(r.waveformNum);
    const std::uint16_t word = LIB::_limitus_log(0x10B00u, preset ? "presetWaveformProduct" : "waveformNum", file,
                                                 __LINE__, number, 0, 32767);
    sink.Put16(word);
    sink.Put8(static_cast<std::uint8_t>((r.releaseOnlyAEG ? 0x80 : 0) | (preset ? 0x40 : 0)));
    sink.Put8(0);
    return 4;
}

template <class D>
unsigned TRIGGER_BLOCK_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<D>("vsf_blk_trig");
    auto &r = this->GetData();
    const std::uint16_t ref = this->Ref(r.keyOffTimeToLevelTable);
    const std::uint16_t delay = LIB::_limitus_log(0x10C00u, "keyOnDelayTime", file, __LINE__,
                                                  LIB::rint(r.keyOnDelayTime / 10.0), 0, 2000);
    std::uint8_t keyOff = 0;
    if (r.keyOffSoundKeyOffTime > 0)
        keyOff = LIB::_limituc_log(0x10C00u, "keyOffSoundKeyOffTime", file, __LINE__,
                                   LIB::rint(r.keyOffSoundKeyOffTime / 10.0), 1, 255);
    sink.Put16(delay);
    sink.Put8(0);
    sink.Put8(r.keyOffSound ? 0x80 : 0);
    sink.Put8(keyOff);
    sink.Put8(static_cast<std::uint8_t>(this->Sens(r.keyOffTimeToLevelTable) << 4));
    sink.Put16(ref);
    return 8;
}

template <class D>
unsigned PAN_BLOCK_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<D>("vsf_blk_pan");
    auto &r = this->GetData();
    const std::uint16_t ref = this->Ref(r.panScalingTable);
    const std::uint8_t pan =
        LIB::_limituc_log(0x10D00u, "pan", file, __LINE__, LIB::rint((r.pan + 1.0) * 63.0 + 1.0), 1, 127);
    sink.Put8(pan);
    sink.Put8(static_cast<std::uint8_t>(this->Sens(r.panScalingTable) << 4));
    sink.Put16(ref);
    return 4;
}

template <class D>
unsigned LFO_BLOCK_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    using namespace RATE_FAMILY_DETAIL;
    const std::string file = UnitFile<D>("vsf_blk_lfo");
    auto &r = this->GetData();
    const std::uint8_t speed =
        static_cast<std::uint8_t>(CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(r.frequency), true) & 0xFF);
    const std::uint16_t delay =
        LIB::_limitus_log(0x10E00u, "delayTime", file, __LINE__, LIB::rint(r.delayTime / 10.0), 0, 2000);
    const std::uint16_t fadeIn =
        LIB::_limitus_log(0x10E00u, "fadeInTime", file, __LINE__, LIB::rint(r.fadeInTime / 10.0), 0, 2000);
    const std::uint16_t pmDepth =
        LIB::_limitus_log(0x10E00u, "pmDepth", file, __LINE__, LIB::rint(r.pmDepth.value), 0, 2400);
    const std::uint8_t amDepth =
        LIB::_limituc_log(0x10E00u, "amDepth", file, __LINE__, Attenuation(r.amDepth.value), 0, 255);
    const std::uint16_t fmDepth =
        LIB::_limitus_log(0x10E00u, "fmDepth", file, __LINE__, LIB::rint(r.fmDepth.value), 0, 19200);
    const std::uint16_t pmRef = this->Ref(r.pmSampleWave);
    const std::uint16_t amRef = this->Ref(r.amSampleWave);
    const std::uint16_t fmRef = this->Ref(r.fmSampleWave);
    const std::uint16_t tableRef = this->Ref(r.lfoDepthScalingTable);
    const auto waveByte = [this](UVF_FLAG invert, UVF_FLAG eg, UVF_FLAG scaling, UVF_LFO_WAVE_TYPE wave) {
        return static_cast<std::uint8_t>((invert ? 0x80 : 0) | (eg ? 0x40 : 0) | (scaling ? 0x20 : 0) |
                                         (this->MakeBinPrmOfLfoWaveType(wave) & 0x0F));
    };
    sink.Put8(speed);
    sink.Put8(static_cast<std::uint8_t>((r.keyOnSync ? 0x80 : 0) | this->Sens(r.lfoDepthScalingTable)));
    sink.Put16(tableRef);
    sink.Put16(delay);
    sink.Put16(fadeIn);
    sink.Put16(0);
    sink.Put8(waveByte(r.pmInvert, r.pmEGEnable, r.pmScalingEnable, r.pmWaveType));
    sink.Put8(PhaseCode(r.pmInitialPhase));
    sink.Put16(pmDepth);
    sink.Put16(pmRef);
    sink.Put8(waveByte(r.amInvert, r.amEGEnable, r.amScalingEnable, r.amWaveType));
    sink.Put8(PhaseCode(r.amInitialPhase));
    sink.Put8(0);
    sink.Put8(amDepth);
    sink.Put16(amRef);
    sink.Put8(waveByte(r.fmInvert, r.fmEGEnable, r.fmScalingEnable, r.fmWaveType));
    sink.Put8(PhaseCode(r.fmInitialPhase));
    sink.Put16(fmDepth);
    sink.Put16(fmRef);
    return 28;
}

template <class D>
unsigned LFO_BLOCK_LEGACY_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    using namespace RATE_FAMILY_DETAIL;
    const std::string file = UnitFile<D>("vsf_blk_lfo");
    auto &r = this->GetData();
    const std::uint16_t tableRef = this->Ref(r.modulationDepthScalingTable);
    const std::uint8_t speed =
        static_cast<std::uint8_t>(CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(r.frequency), true) & 0xFF);
    const std::uint8_t amDepth = LIB::_limituc_log(0x10E00u, "ampModulationDepth", file, __LINE__,
                                                   Attenuation(r.ampModulationDepth.value), 0, 255);
    const std::uint16_t pmDepth = LIB::_limitus_log(0x10E00u, "pitchModulationDepth", file, __LINE__,
                                                    LIB::rint(r.pitchModulationDepth.value), 0, 2400);
    const std::uint16_t fmDepth = LIB::_limitus_log(0x10E00u, "filterModulationDepth", file, __LINE__,
                                                    LIB::rint(r.filterModulationDepth.value), 0, 19200);
    const std::uint16_t delay =
        LIB::_limitus_log(0x10E00u, "delayTime", file, __LINE__, LIB::rint(r.delayTime / 10.0), 0, 2000);
    const std::uint16_t fadeIn =
        LIB::_limitus_log(0x10E00u, "fadeInTime", file, __LINE__, LIB::rint(r.fadeInTime / 10.0), 0, 2000);
    const std::uint8_t phase = PhaseCode(r.initialPhase);
    if (setting.binType == BIN_TYPE_TGL4 && static_cast<std::uint32_t>(r.waveType) >= 2)
        LIB::Log(VMSG::LEVEL_WARNING, 0x10E00u, "waveType: Unsupported type with TGL4. (treated as SAW)", file.c_str(),
                 __LINE__);
    const std::uint8_t wave = this->MakeBinPrmOfLfoWaveType(r.waveType) & 0x0F;
    sink.Put8(static_cast<std::uint8_t>((r.keyOnSync ? 0x40 : 0) | wave));
    sink.Put8(speed);
    sink.Put8(phase);
    sink.Put8(amDepth);
    sink.Put16(pmDepth);
    sink.Put16(fmDepth);
    sink.Put16(static_cast<std::uint16_t>((delay & 0x07FF) | (r.pitchEGEnable ? 0x8000 : 0) |
                                          (r.ampEGEnable ? 0x4000 : 0) | (r.filterEGEnable ? 0x2000 : 0)));
    sink.Put16(fadeIn);
    sink.Put16(tableRef);
    sink.Put8(static_cast<std::uint8_t>((this->Sens(r.modulationDepthScalingTable) << 4) |
                                        (r.pitchScalingEnable ? 0x04 : 0) | (r.ampScalingEnable ? 0x02 : 0) |
                                        (r.filterScalingEnable ? 0x01 : 0)));
    sink.Put8(static_cast<std::uint8_t>((r.pitchInvert ? 0x80 : 0) | (r.ampInvert ? 0x40 : 0) |
                                        (r.filterInvert ? 0x20 : 0)));
    return 16;
}

template <class D>
unsigned PITCH_BLOCK_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    using namespace RATE_FAMILY_DETAIL;
    const std::string file = UnitFile<D>("vsf_blk_pit");
    constexpr std::uint32_t code = 0x10F00u;
    auto &r = this->GetData();
    const std::uint16_t tuningRef = this->Ref(r.tuningCurveTable);
    const std::uint16_t velRef = this->Ref(r.velToLevelTable);
    const std::int8_t egDepth =
        LIB::_limitsc_log(code, "EGDepth", file, __LINE__, LIB::rint(r.EGDepth / 100.0 * 64.0), -64, 64);
    const std::uint16_t hold = LIB::_limitus_log(code, "holdTime", file, __LINE__, LIB::rint(r.holdTime / 10.0), 0, 2000);
    const auto level = [&](const char *key, UVF_CENT cents) {
        return LIB::_limitss_log(code, key, file, __LINE__, LIB::rint(cents.value), -2400, 2400);
    };
    const std::int16_t initial = level("pegInitialLevel", r.pegInitialLevel);
    const std::int16_t first = level("peg1stLevel", r.peg1stLevel);
    const std::int16_t second = level("peg2ndLevel", r.peg2ndLevel);
    const std::int16_t third = level("peg3rdLevel", r.peg3rdLevel);
    const std::int16_t release = level("pegReleaseLevel", r.pegReleaseLevel);
    const std::int8_t rateScaling = LIB::_limitsc_log(code, "rateScalingSens", file, __LINE__,
                                                      LIB::rint(r.rateScalingSens / 100.0 * 16.0), -16, 16);
    const std::int8_t velToRate = LIB::_limitsc_log(code, "velToRateSens", file, __LINE__,
                                                    LIB::rint(r.velToRateSens / 100.0 * 16.0), -16, 16);
    const std::int8_t coarse = LIB::_limitsc_log(code, "tuneCoarse", file, __LINE__, r.tuneCoarse, -64, 63);
    const std::int8_t fine = LIB::_limitsc_log(code, "tuneFine", file, __LINE__, LIB::rint(r.tuneFine.value), -100, 100);
    const std::uint8_t center =
        LIB::_limituc_log(code, "pitchScalingCenterNote", file, __LINE__, r.pitchScalingCenterNote.value, 0, 127);
    const std::uint8_t egCenter =
        LIB::_limituc_log(code, "EGRateScalingCenterNote", file, __LINE__, r.EGRateScalingCenterNote.value, 0, 127);

    sink.Put8(static_cast<std::uint8_t>(coarse));
    sink.Put8(static_cast<std::uint8_t>(fine));
    sink.Put16(tuningRef);
    sink.Put8(center);
    sink.Put8(PitchScalingCode(r.pitchScalingSens));
    sink.Put8(egCenter);
    sink.Put8(static_cast<std::uint8_t>(egDepth));
    sink.Put16(hold);
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.peg1stRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.peg2ndRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.peg3rdRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.pegReleaseRate));
    for (std::int16_t value : {initial, first, second, third, release})
        sink.Put16(static_cast<std::uint16_t>(value));
    sink.Put16(velRef);
    sink.Put8(this->Sens(r.velToLevelTable));
    sink.Put8(static_cast<std::uint8_t>(rateScaling) & 0x3F);
    sink.Put8(static_cast<std::uint8_t>(velToRate) & 0x3F);
    sink.PutZeros(3);
    return 32;
}

template <class D>
unsigned AMPLITUDE_BLOCK_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    using namespace RATE_FAMILY_DETAIL;
    const std::string file = UnitFile<D>("vsf_blk_amp");
    constexpr std::uint32_t code = 0x11000u;
    auto &r = this->GetData();
    // Numbered in the order of the references in the record.
    UVF_TABLE_SENS *tables[8] = {&r.levelScalingTable,    &r.rateScalingTable,     &r.touchCurveTable,
                                 &r.velToAttackRateTable, &r.velToDecay1RateTable, &r.velToOtherRateTable,
                                 &r.softPedalLevelScalingTable, &r.softPedalVelToLevelTable};
    std::uint16_t refs[8];
    for (int i = 0; i < 8; ++i)
        refs[i] = this->Ref(*tables[i]);
    const auto level = [&](const char *key, UVF_DB db) {
        return LIB::_limituc_log(code, key, file, __LINE__, Attenuation(db.value), 0, 255);
    };
    const std::uint8_t volume = level("volume", r.volume);
    const std::uint8_t initial = level("initialLevel", r.initialLevel);
    const std::uint8_t attack = level("attackLevel", r.attackLevel);
    const std::uint8_t decay1 = level("decay1Level", r.decay1Level);
    const std::uint8_t decay2 = level("decay2Level", r.decay2Level);
    const double attackRate = r.attackRate.value;
    const std::uint8_t attackCode =
        attackRate < 1.0 ? CONVERT_UVF_TO_TGM2::ConvertAttackRate(r.attackRate) : std::uint8_t(128);

    sink.Put8(volume);
    sink.Put8(attackCode);
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.decay1Rate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.decay2Rate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.decay3Rate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.releaseRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.sustainRate));
    sink.Put8(initial);
    sink.Put8(attack);
    sink.Put8(decay1);
    sink.Put8(decay2);
    sink.Put8(0);
    for (std::uint16_t ref : refs)
        sink.Put16(ref);
    for (int i = 0; i < 8; i += 2)
        sink.Put8(static_cast<std::uint8_t>((this->Sens(*tables[i]) << 4) | this->Sens(*tables[i + 1])));
    return 32;
}

template <class D>
unsigned FILTER_BLOCK_RB<D>::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    using namespace RATE_FAMILY_DETAIL;
    const std::string file = UnitFile<D>("vsf_blk_fltr");
    constexpr std::uint32_t code = 0x11100u;
    auto &r = this->GetData();
    const std::vector<UVF_TABLE_SENS *> tables = Tables(r);
    std::uint16_t refs[14];
    for (int i = 0; i < 14; ++i)
        refs[i] = this->Ref(*tables[static_cast<std::size_t>(i)]);
    std::uint8_t sens[14];
    for (int i = 0; i < 14; ++i)
        sens[i] = this->Sens(*tables[static_cast<std::size_t>(i)]);

    const std::uint16_t hold =
        LIB::_limitus_log(code, "cegHoldTime", file, __LINE__, LIB::rint(r.cegHoldTime / 10.0), 0, 2000);
    const auto level = [&](const char *key, UVF_CENT cents) {
        return LIB::_limitss_log(code, key, file, __LINE__, LIB::rint(cents.value), -9600, 9600);
    };
    const std::int16_t levels[6] = {level("cegInitialLevel", r.cegInitialLevel), level("ceg1stLevel", r.ceg1stLevel),
                                    level("ceg2ndLevel", r.ceg2ndLevel),         level("ceg3rdLevel", r.ceg3rdLevel),
                                    level("cegReleaseLevel", r.cegReleaseLevel), level("cegSustainLevel", r.cegSustainLevel)};
    const auto input = [&](const char *key, UVF_DB db) {
        return static_cast<std::uint8_t>(
            static_cast<std::uint8_t>(LIB::_limitsc_log(code, key, file, __LINE__, LIB::rint(db.value / 6.0), -4, 3)) &
            0x07);
    };
    const std::uint8_t input1 = input("dcfInputLevel", r.dcfInputLevel);
    const std::uint8_t input2 = input("dcf2InputLevel", r.dcf2InputLevel);
    const auto output = [&](const char *key, UVF_DB db) {
        std::int32_t value = -207;  // the off code, below -77.25 dB
        if (!(db.value < -77.25))
            value = LIB::_limitss_log(code, key, file, __LINE__, LIB::rint(db.value / 0.375), -206, 48);
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0x1FFu);
    };
    const std::uint16_t output1 = output("dcfOutputLevel", r.dcfOutputLevel);
    const std::uint16_t output2 = output("dcf2OutputLevel", r.dcf2OutputLevel);
    const auto cutoff = [&](const char *key, UVF_HZ hz) {
        return LIB::_limitus_log(code, key, file, __LINE__, LIB::rint(CONVERT_UVF_TO_TGM2::GetCent(hz).value), 0,
                                 24000);
    };
    const std::uint16_t cutoff1 = cutoff("dcfCutoff", r.dcfCutoff);
    const std::uint16_t cutoff2 = cutoff("dcf2Cutoff", r.dcf2Cutoff);
    const std::int8_t egDepth =
        LIB::_limitsc_log(code, "EGDepth", file, __LINE__, LIB::rint(r.EGDepth / 100.0 * 64.0), -64, 64);

    sink.Put8(static_cast<std::uint8_t>(egDepth));
    sink.Put8(0);
    sink.Put16(hold);
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.ceg1stRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.ceg2ndRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.ceg3rdRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.cegReleaseRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.cegSustainRate));
    sink.Put8(0);
    for (std::int16_t value : levels)
        sink.Put16(static_cast<std::uint16_t>(value));
    for (int i = 0; i < 5; ++i)
        sink.Put16(refs[i]);
    sink.Put8(sens[0] & 0x0F);
    sink.Put8(static_cast<std::uint8_t>((sens[1] << 4) | sens[2]));
    sink.Put8(static_cast<std::uint8_t>((sens[3] << 4) | sens[4]));
    sink.Put8(0);
    sink.Put16(refs[5]);
    sink.Put8(r.dcfConnectionParallel ? 0x80 : 0);
    sink.Put8(static_cast<std::uint8_t>(sens[5] << 4));

    struct STAGE {
        UVF_FLAG modulation, ceg;
        UVF_FILTER_TYPE type;
        UVF_DB resonance, gain;
        const char *resonanceKey, *gainKey;
        std::uint16_t cutoff;
        std::uint8_t input;
        std::uint16_t output;
        int firstTable;
    };
    const STAGE stages[2] = {{r.dcfCutoffModulationEnable, r.dcfCegEnable, r.dcfFilterType, r.dcfResonance, r.dcfGain,
                              "dcfResonance", "dcfGain", cutoff1, input1, output1, 6},
                             {r.dcf2CutoffModulationEnable, r.dcf2CegEnable, r.dcf2FilterType, r.dcf2Resonance,
                              r.dcf2Gain, "dcf2Resonance", "dcf2Gain", cutoff2, input2, output2, 10}};
    for (const STAGE &stage : stages) {
        const std::uint8_t filterCode = this->MakeBinPrmOfFltType(stage.type, setting.binType) & 0x1F;
        sink.Put8(static_cast<std::uint8_t>((stage.modulation ? 0x80 : 0) | (stage.ceg ? 0x40 : 0) | filterCode));
        sink.Put8(LIB::_limituc_log(code, stage.resonanceKey, file, __LINE__,
                                    LIB::rint((stage.resonance.value + 6.0) / 0.1875), 0, 255));
        sink.Put16(stage.cutoff);
        sink.Put8(LIB::_limituc_log(code, stage.gainKey, file, __LINE__,
                                    LIB::rint((stage.gain.value - 18.0) / -0.375), 0, 255));
        sink.Put8(stage.input);
        sink.Put16(stage.output);
        sink.Put16(0);
        for (int i = 0; i < 4; ++i)
            sink.Put16(refs[stage.firstTable + i]);
        sink.Put8(static_cast<std::uint8_t>((sens[stage.firstTable] << 4) | sens[stage.firstTable + 1]));
        sink.Put8(static_cast<std::uint8_t>((sens[stage.firstTable + 2] << 4) | sens[stage.firstTable + 3]));
    }
    return 80;
}

template <class BASE, class R, unsigned SIZE>
DOM_DOCUMENT RATE_BLOCK_DERIVED<BASE, R, SIZE>::MakeUVF()
{
    DOM_DOCUMENT document = this->Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement(BlockElementName(BASE::KIND));
    root.SetAttribute("xsi:type", TypeText());
    document.AppendChild(root);
    R::Table().Write(*this, root, this->GetData());
    return document;
}

template <class BASE, class R, unsigned SIZE>
bool RATE_BLOCK_DERIVED<BASE, R, SIZE>::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == BlockElementName(BASE::KIND))
        return true;
    bool result = true;
    if (R::Table().Read(*this, reader, this->GetData(), name, result, version)) {
        AfterRead(name, version);
        return result;
    }
    return this->SkipElement(reader);
}

template <class D, class R, unsigned SIZE>
void LFO_BLOCK_RB_BASE<D, R, SIZE>::AfterRead(const std::string &name, const UVF_VERSION &version)
{
    if (name == R::AM_DEPTH_KEY && version <= UVF_VERSION::Version1_1() && this->GetData().AmDepth().value > 0)
        this->GetData().AmDepth().value = -this->GetData().AmDepth().value;
}

}  // namespace VSF
