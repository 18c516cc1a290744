// The drum kit's parameter blocks compiled once: their own records and
// blocks, the kit's forms of the family's blocks, and every class template
// specialization behind them.

#include "vsf_blk_drum_kit.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vsf/voice-derived/vsf_rate_family_impl.h"

namespace VSF {

namespace DRUM_KIT_DETAIL {

// The ten filter tables in the order the record numbers and refers to them.
template <class R>
auto FilterTables(R &r)
{
    return std::array<decltype(&r.velToLevelTable), 10>{
        &r.velToLevelTable,       &r.velToHoldTimeTable,  &r.velTo1stRateTable,
        &r.velToOtherRateTable,   &r.dcfCutoffScalingTable, &r.dcfVelToCutoffTable,
        &r.dcfSoftPedalVelToCutoffTable, &r.dcfVelToResonanceTable, &r.dcf2VelToCutoffTable,
        &r.dcf2VelToResonanceTable};
}

}  // namespace DRUM_KIT_DETAIL

namespace DRUM_KIT_DETAIL {

// The amplitude tables in the order the record refers to them, which is the
// order they are numbered and handed to the table area.
template <class R>
auto AmplitudeTables(R &r)
{
    return std::array<decltype(&r.levelScalingTable), 6>{&r.levelScalingTable,    &r.rateScalingTable,
                                                          &r.touchCurveTable,      &r.velToAttackRateTable,
                                                          &r.velToDecay1RateTable, &r.velToOtherRateTable};
}

}  // namespace DRUM_KIT_DETAIL

const UVF_FIELD_TABLE<UVF_PAN_BLOCK_DRUM_KIT> &UVF_PAN_BLOCK_DRUM_KIT::Table()
{
    using R = UVF_PAN_BLOCK_DRUM_KIT;
    static const UVF_FIELD_TABLE<R> table({{"pan", &R::pan}}, 0x10D00u, nullptr);
    return table;
}

bool UVF_PAN_BLOCK_DRUM_KIT::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return Table().Equal(*this, static_cast<const UVF_PAN_BLOCK_DRUM_KIT &>(other));
}

const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_DRUM_KIT> &UVF_TRIGGER_BLOCK_DRUM_KIT::Table()
{
    using R = UVF_TRIGGER_BLOCK_DRUM_KIT;
    static const UVF_FIELD_TABLE<R> table({{"keyOnDelayTime", &R::keyOnDelayTime},
                                           {"waveCycle1", &R::waveCycle1},
                                           {"waveCycle2", &R::waveCycle2},
                                           {"waveCycle3", &R::waveCycle3},
                                           {"waveCycle4", &R::waveCycle4},
                                           {"elementVolumeControlTable", &R::elementVolumeControlTable},
                                           {"keyOffSound", &R::keyOffSound},
                                           {"keyOffSoundKeyOffTime", &R::keyOffSoundKeyOffTime},
                                           {"keyOffTimeToLevelTable", &R::keyOffTimeToLevelTable}},
                                          0x10C00u, nullptr);
    return table;
}

bool UVF_TRIGGER_BLOCK_DRUM_KIT::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return Table().Equal(*this, static_cast<const UVF_TRIGGER_BLOCK_DRUM_KIT &>(other));
}

PAN_BLOCK_DRUM_KIT::~PAN_BLOCK_DRUM_KIT() = default;

unsigned PAN_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<DRUM_KIT_TYPE>("vsf_blk_pan");
    const std::uint8_t pan = LIB::_limituc_log(0x10D00u, "pan", file, __LINE__,
                                               LIB::rint((GetData().pan + 1.0) * 63.0 + 1.0), 1, 127);
    sink.Put8(pan);
    sink.Put8(0);
    sink.Put16(0xFFFF);
    return 4;
}

TRIGGER_BLOCK_DRUM_KIT::~TRIGGER_BLOCK_DRUM_KIT() = default;

unsigned TRIGGER_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<DRUM_KIT_TYPE>("vsf_blk_trig");
    auto &r = GetData();
    const bool v10 = !(setting.version < UVF_BINARY_VERSION::Version1_0());
    const bool v11 = !(setting.version < UVF_BINARY_VERSION::Version1_1());

    const std::uint16_t delay = LIB::_limitus_log(0x10C00u, "keyOnDelayTime", file, __LINE__,
                                                  LIB::rint(r.keyOnDelayTime / 10.0), 0, 2000);
    std::uint8_t flags = 0;
    std::uint16_t volumeRef = 0xFFFF;
    if (v10) {
        flags = static_cast<std::uint8_t>((r.waveCycle1 ? 0x01 : 0) | (r.waveCycle2 ? 0x02 : 0) |
                                          (r.waveCycle3 ? 0x04 : 0) | (r.waveCycle4 ? 0x08 : 0));
        volumeRef = Ref(r.elementVolumeControlTable);
    }
    if (r.keyOffSound && !v11) {
        // Only the writing pass refuses; the size pass answers the short record.
        if (sink.Writing()) {
            LIB::Log(VMSG::LEVEL_ERROR, 0x10C00u, KEY_OFF_SOUND_REFUSED, file.c_str(), __LINE__);
            throw std::string(KEY_OFF_SOUND_REFUSED);
        }
    }
    std::uint8_t keyOff = 0;
    std::uint8_t sens = 0;
    std::uint16_t levelRef = 0xFFFF;
    if (v11) {
        if (r.keyOffSound)
            flags |= 0x80;
        if (r.keyOffSoundKeyOffTime > 0)
            keyOff = LIB::_limituc_log(0x10C00u, "keyOffSoundKeyOffTime", file, __LINE__,
                                       LIB::rint(r.keyOffSoundKeyOffTime / 10.0), 1, 255);
        levelRef = Ref(r.keyOffTimeToLevelTable);
        sens = static_cast<std::uint8_t>(Sens(r.keyOffTimeToLevelTable) << 4);
    }
    sink.Put16(delay);
    sink.Put8(0);
    sink.Put8(flags);
    sink.Put16(0);
    sink.Put16(volumeRef);
    if (!v11)
        return 8;
    sink.Put8(keyOff);
    sink.Put8(sens);
    sink.Put16(levelRef);
    return 12;
}

template <>
const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_DRUM_KIT> &UVF_AMPLITUDE_BLOCK_DRUM_KIT::Table()
{
    using R = UVF_AMPLITUDE_BLOCK_DRUM_KIT;
    static const UVF_FIELD_TABLE<R> table({{"volume", &R::volume},
                                           {"initialHoldTime", &R::initialHoldTime},
                                           {"attackRate", &R::attackRate},
                                           {"decay1Rate", &R::decay1Rate},
                                           {"decay2Rate", &R::decay2Rate},
                                           {"decay3Rate", &R::decay3Rate},
                                           {"releaseRate", &R::releaseRate},
                                           {"initialLevel", &R::initialLevel},
                                           {"attackLevel", &R::attackLevel},
                                           {"decay1Level", &R::decay1Level},
                                           {"decay2Level", &R::decay2Level},
                                           {"touchCurveTable", &R::touchCurveTable},
                                           {"levelScalingTable", &R::levelScalingTable},
                                           {"rateScalingTable", &R::rateScalingTable},
                                           {"velToAttackRateTable", &R::velToAttackRateTable},
                                           {"velToDecay1RateTable", &R::velToDecay1RateTable},
                                           {"velToOtherRateTable", &R::velToOtherRateTable}},
                                          0x11000u, nullptr);
    return table;
}

template <>
void AMPLITUDE_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                               const UVF_BINARY_SETTING &) const
{
    for (const UVF_TABLE_SENS *table : DRUM_KIT_DETAIL::AmplitudeTables(GetData()))
        AddTable(tables, *table);
}

template <>
unsigned AMPLITUDE_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    using namespace RATE_FAMILY_DETAIL;
    const std::string file = UnitFile<DRUM_KIT_TYPE>("vsf_blk_amp");
    constexpr std::uint32_t code = 0x11000u;
    auto &r = GetData();
    const auto tables = DRUM_KIT_DETAIL::AmplitudeTables(r);
    std::uint16_t refs[6];
    for (std::size_t i = 0; i < tables.size(); ++i)
        refs[i] = Ref(*tables[i]);
    const auto level = [&](const char *key, UVF_DB db) {
        return LIB::_limituc_log(code, key, file, __LINE__, Attenuation(db.value), 0, 255);
    };
    const std::uint8_t volume = level("volume", r.volume);
    const std::uint8_t attackCode =
        r.attackRate.value < 1.0 ? CONVERT_UVF_TO_TGM2::ConvertAttackRate(r.attackRate) : std::uint8_t(128);
    const std::uint8_t levels[4] = {level("initialLevel", r.initialLevel), level("attackLevel", r.attackLevel),
                                    level("decay1Level", r.decay1Level), level("decay2Level", r.decay2Level)};

    sink.Put8(volume);
    sink.Put8(attackCode);
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.decay1Rate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.decay2Rate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.decay3Rate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.releaseRate));
    sink.Put8(0);
    for (std::uint8_t l : levels)
        sink.Put8(l);
    sink.Put8(0);
    for (std::uint16_t ref : refs)
        sink.Put16(ref);
    sink.Put16(0xFFFF);
    sink.Put16(0xFFFF);
    for (std::size_t i = 0; i < tables.size(); i += 2)
        sink.Put8(static_cast<std::uint8_t>((Sens(*tables[i]) << 4) | Sens(*tables[i + 1])));
    sink.Put8(0);
    return 32;
}

template <>
const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_DRUM_KIT> &UVF_PITCH_BLOCK_DRUM_KIT::Table()
{
    using R = UVF_PITCH_BLOCK_DRUM_KIT;
    static const UVF_FIELD_TABLE<R> table({{"tuneFine", &R::tuneFine},
                                           {"tuneCoarse", &R::tuneCoarse},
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

template <>
void PITCH_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                           const UVF_BINARY_SETTING &) const
{
    AddTable(tables, GetData().velToLevelTable);
}

template <>
unsigned PITCH_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<DRUM_KIT_TYPE>("vsf_blk_pit");
    constexpr std::uint32_t code = 0x10F00u;
    auto &r = GetData();
    // The order of these steps is the order of their messages.
    const std::uint16_t velRef = Ref(r.velToLevelTable);
    const std::int8_t egDepth =
        LIB::_limitsc_log(code, "EGDepth", file, __LINE__, LIB::rint(r.EGDepth / 100.0 * 64.0), -64, 64);
    const std::uint16_t hold = LIB::_limitus_log(code, "holdTime", file, __LINE__, LIB::rint(r.holdTime / 10.0), 0, 2000);
    const auto level = [&](const char *key, UVF_CENT cents) {
        return LIB::_limitss_log(code, key, file, __LINE__, LIB::rint(cents.value), -2400, 2400);
    };
    const std::int16_t levels[5] = {level("pegInitialLevel", r.pegInitialLevel), level("peg1stLevel", r.peg1stLevel),
                                    level("peg2ndLevel", r.peg2ndLevel), level("peg3rdLevel", r.peg3rdLevel),
                                    level("pegReleaseLevel", r.pegReleaseLevel)};
    const std::int8_t velToRate = LIB::_limitsc_log(code, "velToRateSens", file, __LINE__,
                                                    LIB::rint(r.velToRateSens / 100.0 * 16.0), -16, 16);
    const std::int8_t rateScaling = LIB::_limitsc_log(code, "rateScalingSens", file, __LINE__,
                                                      LIB::rint(r.rateScalingSens / 100.0 * 16.0), -16, 16);
    // The kit's coarse tuning reaches +64.
    const std::int8_t coarse = LIB::_limitsc_log(code, "tuneCoarse", file, __LINE__, r.tuneCoarse, -64, 64);
    const std::int8_t fine = LIB::_limitsc_log(code, "tuneFine", file, __LINE__, LIB::rint(r.tuneFine.value), -100, 100);

    sink.Put8(static_cast<std::uint8_t>(coarse));
    sink.Put8(static_cast<std::uint8_t>(fine));
    sink.Put16(0xFFFF);
    sink.Put16(0);
    sink.Put8(static_cast<std::uint8_t>(r.EGRateScalingCenterNote.value & 0x7F));
    sink.Put8(static_cast<std::uint8_t>(egDepth));
    sink.Put16(hold);
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.peg1stRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.peg2ndRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.peg3rdRate));
    sink.Put8(CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.pegReleaseRate));
    for (std::int16_t value : levels)
        sink.Put16(static_cast<std::uint16_t>(value));
    sink.Put16(velRef);
    sink.Put8(Sens(r.velToLevelTable));
    sink.Put8(static_cast<std::uint8_t>(rateScaling) & 0x3F);
    sink.Put8(static_cast<std::uint8_t>(velToRate) & 0x3F);
    sink.Put8(0);
    sink.Put8(0);
    sink.Put8(0);
    return 32;
}

template <>
const UVF_FIELD_TABLE<UVF_LFO_BLOCK_DRUM_KIT> &UVF_LFO_BLOCK_DRUM_KIT::Table()
{
    using R = UVF_LFO_BLOCK_DRUM_KIT;
    static const UVF_FIELD_TABLE<R> table({{"frequency", &R::frequency},
                                           {"keyOnSync", &R::keyOnSync},
                                           {"delayTime", &R::delayTime},
                                           {"fadeInTime", &R::fadeInTime},
                                           {"pmWaveType", &R::pmWaveType},
                                           {"pmDepth", &R::pmDepth},
                                           {"pmInitialPhase", &R::pmInitialPhase},
                                           {"pmInvert", &R::pmInvert},
                                           {"pmEGEnable", &R::pmEGEnable},
                                           {"pmSampleWave", &R::pmSampleWave},
                                           {"amWaveType", &R::amWaveType},
                                           {"amDepth", &R::amDepth},
                                           {"amInitialPhase", &R::amInitialPhase},
                                           {"amInvert", &R::amInvert},
                                           {"amEGEnable", &R::amEGEnable, "amEGEnalbe"},
                                           {"amSampleWave", &R::amSampleWave},
                                           {"fmWaveType", &R::fmWaveType},
                                           {"fmDepth", &R::fmDepth},
                                           {"fmInitialPhase", &R::fmInitialPhase},
                                           {"fmInvert", &R::fmInvert},
                                           {"fmEGEnable", &R::fmEGEnable},
                                           {"fmSampleWave", &R::fmSampleWave}},
                                          0x10E00u, nullptr);
    return table;
}

template <>
void LFO_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &, const UVF_BINARY_SETTING &) const
{
}

template <>
unsigned LFO_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &)
{
    using namespace RATE_FAMILY_DETAIL;
    const std::string file = UnitFile<DRUM_KIT_TYPE>("vsf_blk_lfo");
    constexpr std::uint32_t code = 0x10E00u;
    auto &r = GetData();
    const std::uint8_t speed =
        static_cast<std::uint8_t>(CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(r.frequency), true) & 0xFF);
    const std::uint16_t delay =
        LIB::_limitus_log(code, "delayTime", file, __LINE__, LIB::rint(r.delayTime / 10.0), 0, 2000);
    const std::uint16_t fadeIn =
        LIB::_limitus_log(code, "fadeInTime", file, __LINE__, LIB::rint(r.fadeInTime / 10.0), 0, 2000);
    const std::uint16_t pmDepth = LIB::_limitus_log(code, "pmDepth", file, __LINE__, LIB::rint(r.pmDepth.value), 0, 2400);
    const std::uint8_t amDepth = LIB::_limituc_log(code, "amDepth", file, __LINE__, Attenuation(r.amDepth.value), 0, 255);
    const std::uint16_t fmDepth =
        LIB::_limitus_log(code, "fmDepth", file, __LINE__, LIB::rint(r.fmDepth.value), 0, 19200);
    const std::uint16_t pmRef = Ref(r.pmSampleWave);
    const std::uint16_t amRef = Ref(r.amSampleWave);
    const std::uint16_t fmRef = Ref(r.fmSampleWave);
    const auto waveByte = [this](UVF_FLAG invert, UVF_FLAG eg, UVF_LFO_WAVE_TYPE wave) {
        return static_cast<std::uint8_t>((invert ? 0x80 : 0) | (eg ? 0x40 : 0) | (MakeBinPrmOfLfoWaveType(wave) & 0x0F));
    };
    sink.Put8(speed);
    sink.Put8(r.keyOnSync ? 0x80 : 0);
    sink.Put16(0xFFFF);
    sink.Put16(delay);
    sink.Put16(fadeIn);
    sink.Put16(0);
    sink.Put8(waveByte(r.pmInvert, r.pmEGEnable, r.pmWaveType));
    sink.Put8(PhaseCode(r.pmInitialPhase));
    sink.Put16(pmDepth);
    sink.Put16(pmRef);
    sink.Put8(waveByte(r.amInvert, r.amEGEnable, r.amWaveType));
    sink.Put8(PhaseCode(r.amInitialPhase));
    sink.Put8(0);
    sink.Put8(amDepth);
    sink.Put16(amRef);
    sink.Put8(waveByte(r.fmInvert, r.fmEGEnable, r.fmWaveType));
    sink.Put8(PhaseCode(r.fmInitialPhase));
    sink.Put16(fmDepth);
    sink.Put16(fmRef);
    return 28;
}

template <>
const UVF_FIELD_TABLE<UVF_FILTER_BLOCK_DRUM_KIT> &UVF_FILTER_BLOCK_DRUM_KIT::Table()
{
    using R = UVF_FILTER_BLOCK_DRUM_KIT;
    static const UVF_FIELD_TABLE<R> table({{"dcfFilterType", &R::dcfFilterType},
                                           {"dcfResonance", &R::dcfResonance},
                                           {"dcfCutoff", &R::dcfCutoff},
                                           {"EGDepth", &R::EGDepth},
                                           {"cegHoldTime", &R::cegHoldTime},
                                           {"ceg1stRate", &R::ceg1stRate},
                                           {"ceg2ndRate", &R::ceg2ndRate},
                                           {"ceg3rdRate", &R::ceg3rdRate},
                                           {"cegReleaseRate", &R::cegReleaseRate},
                                           {"cegInitialLevel", &R::cegInitialLevel},
                                           {"ceg1stLevel", &R::ceg1stLevel},
                                           {"ceg2ndLevel", &R::ceg2ndLevel},
                                           {"ceg3rdLevel", &R::ceg3rdLevel},
                                           {"cegReleaseLevel", &R::cegReleaseLevel},
                                           {"velToLevelTable", &R::velToLevelTable},
                                           {"velToHoldTimeTable", &R::velToHoldTimeTable},
                                           {"velTo1stRateTable", &R::velTo1stRateTable},
                                           {"velToOtherRateTable", &R::velToOtherRateTable},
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
                                           {"dcf2VelToCutoffTable", &R::dcf2VelToCutoffTable},
                                           {"dcf2VelToResonanceTable", &R::dcf2VelToResonanceTable}},
                                          0x11100u, nullptr);
    return table;
}

template <>
void FILTER_BLOCK_DRUM_KIT::SetValidTableTo(std::vector<const UVF_TABLE *> &tables,
                                            const UVF_BINARY_SETTING &) const
{
    for (const UVF_TABLE_SENS *table : DRUM_KIT_DETAIL::FilterTables(GetData()))
        AddTable(tables, *table);
}

template <>
unsigned FILTER_BLOCK_DRUM_KIT::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const std::string file = RATE_FAMILY_DETAIL::UnitFile<DRUM_KIT_TYPE>("vsf_blk_fltr");
    constexpr std::uint32_t code = 0x11100u;
    auto &r = GetData();
    const auto tables = DRUM_KIT_DETAIL::FilterTables(r);
    std::uint16_t refs[10];
    std::uint8_t sens[10];
    for (std::size_t i = 0; i < tables.size(); ++i) {
        refs[i] = Ref(*tables[i]);
        sens[i] = Sens(*tables[i]);
    }

    // The order of these steps is the order of their messages.
    const std::uint16_t hold =
        LIB::_limitus_log(code, "cegHoldTime", file, __LINE__, LIB::rint(r.cegHoldTime / 10.0), 0, 2000);
    const auto level = [&](const char *key, UVF_CENT cents) {
        return LIB::_limitss_log(code, key, file, __LINE__, LIB::rint(cents.value), -9600, 9600);
    };
    const std::int16_t levels[5] = {level("cegInitialLevel", r.cegInitialLevel), level("ceg1stLevel", r.ceg1stLevel),
                                    level("ceg2ndLevel", r.ceg2ndLevel), level("ceg3rdLevel", r.ceg3rdLevel),
                                    level("cegReleaseLevel", r.cegReleaseLevel)};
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
    const std::uint8_t rates[4] = {
        CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.ceg1stRate), CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.ceg2ndRate),
        CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.ceg3rdRate), CONVERT_UVF_TO_TGM2::ConvertNormalRate(r.cegReleaseRate)};
    const auto control = [&](UVF_FLAG modulation, UVF_FLAG ceg, UVF_FILTER_TYPE type) {
        return static_cast<std::uint8_t>((modulation ? 0x80 : 0) | (ceg ? 0x40 : 0) |
                                         (MakeBinPrmOfFltType(type, setting.binType) & 0x1F));
    };
    const auto resonance = [&](const char *key, UVF_DB db) {
        return LIB::_limituc_log(code, key, file, __LINE__, LIB::rint((db.value + 6.0) / 0.1875), 0, 255);
    };
    const auto gain = [&](const char *key, UVF_DB db) {
        return LIB::_limituc_log(code, key, file, __LINE__, LIB::rint((db.value - 18.0) / -0.375), 0, 255);
    };
    const std::uint8_t control1 = control(r.dcfCutoffModulationEnable, r.dcfCegEnable, r.dcfFilterType);
    const std::uint8_t resonance1 = resonance("dcfResonance", r.dcfResonance);
    const std::uint8_t gain1 = gain("dcfGain", r.dcfGain);
    const std::uint8_t control2 = control(r.dcf2CutoffModulationEnable, r.dcf2CegEnable, r.dcf2FilterType);
    const std::uint8_t resonance2 = resonance("dcf2Resonance", r.dcf2Resonance);
    const std::uint8_t gain2 = gain("dcf2Gain", r.dcf2Gain);
    const auto pair = [&](int high, int low) { return static_cast<std::uint8_t>((sens[high] << 4) | sens[low]); };

    sink.Put8(static_cast<std::uint8_t>(egDepth));
    sink.Put8(0);
    sink.Put16(hold);
    for (std::uint8_t rate : rates)
        sink.Put8(rate);
    sink.Put16(0);
    for (std::int16_t value : levels)
        sink.Put16(static_cast<std::uint16_t>(value));
    sink.Put16(0xFFFF);
    sink.Put16(0xFFFF);
    for (int i = 0; i < 4; ++i)
        sink.Put16(refs[i]);
    sink.Put8(0);
    sink.Put8(pair(0, 1));
    sink.Put8(pair(2, 3));
    sink.Put8(0);
    sink.Put16(0xFFFF);
    sink.Put8(r.dcfConnectionParallel ? 0x80 : 0);
    sink.Put8(0);
    // First filter, bytes 40-59.
    sink.Put8(control1);
    sink.Put8(resonance1);
    sink.Put16(cutoff1);
    sink.Put8(gain1);
    sink.Put8(input1);
    sink.Put16(output1);
    sink.Put16(0);
    for (int i = 4; i < 8; ++i)
        sink.Put16(refs[i]);
    sink.Put8(pair(4, 5));
    sink.Put8(pair(6, 7));
    // Second filter, bytes 60-79.
    sink.Put8(control2);
    sink.Put8(resonance2);
    sink.Put16(cutoff2);
    sink.Put8(gain2);
    sink.Put8(input2);
    sink.Put16(output2);
    sink.Put16(0);
    sink.Put16(0xFFFF);
    sink.Put16(refs[8]);
    sink.Put16(0xFFFF);
    sink.Put16(refs[9]);
    sink.Put8(sens[8]);
    sink.Put8(sens[9]);
    return 80;
}

VSF_DRUM_KIT_BLOCK_INSTANCES()

}  // namespace VSF
