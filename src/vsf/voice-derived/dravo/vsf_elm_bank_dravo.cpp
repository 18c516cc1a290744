// The articulation-element element bank: its setup section, its 36-byte
// record and its voice-file element.

#include <cmath>
#include <string>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_elm_bank_dravo.h"
#include "vsf/voice-derived/vsf_field_section.h"

#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_elm_bank_dravo"

namespace VSF {

VSF_DRAVO_BANK_INSTANCES()

namespace {

constexpr std::uint32_t CODE = MSGCODE_ELEMENT_BANK;

// A time in 10 ms steps, 0..255.
std::uint8_t Steps(const char *key, std::int32_t time)
{
    return LIB::_limituc_log(CODE, key, VSF_UNIT_FILE, __LINE__, LIB::rint(time / 10.0), 0, 255);
}

std::uint8_t Seven(std::int32_t value)
{
    return static_cast<std::uint8_t>(value & 0x7F);
}

std::uint8_t SignedByte(const char *key, std::int32_t value)
{
    return static_cast<std::uint8_t>(LIB::_limitsc_log(CODE, key, VSF_UNIT_FILE, __LINE__, value, -128, 127));
}

}  // namespace

// --- setup --------------------------------------------------------------------------------------

UVF_DRAVO_BANK_SETUP::~UVF_DRAVO_BANK_SETUP() = default;

const UVF_FIELD_TABLE<UVF_DRAVO_BANK_SETUP> &UVF_DRAVO_BANK_SETUP::Table()
{
    using R = UVF_DRAVO_BANK_SETUP;
    static const UVF_FIELD_TABLE<R> table(
        {{"lfoDvAmplitudeSlope", &R::lfoDvAmplitudeSlope},
         {"lfoDvAmplitudeOffset", &R::lfoDvAmplitudeOffset},
         {"lfoDvPitchSlope", &R::lfoDvPitchSlope},
         {"lfoDvPitchOffset", &R::lfoDvPitchOffset},
         {"headCrossfadeStartTime", &R::headCrossfadeStartTime},
         {"headCrossfadeTime", &R::headCrossfadeTime},
         {"headCrossfadeCenterNote", &R::headCrossfadeCenterNote},
         {"aeg1stReleaseRate", &R::aeg1stReleaseRate},
         {"aeg2ndReleaseTime", &R::aeg2ndReleaseTime},
         {"aeg2ndReleaseRate", &R::aeg2ndReleaseRate},
         {"aeg3rdReleaseTime", &R::aeg3rdReleaseTime},
         {"aeg3rdReleaseRate", &R::aeg3rdReleaseRate},
         {"lfoDvAmplitudeSens", &R::lfoDvAmplitudeSens, "lfoDvAmplitudeSense"},
         {"lfoDvMaxPitchDepth", &R::lfoDvMaxPitchDepth},
         {"aeg1stReleaseRateBT", &R::aeg1stReleaseRateBT},
         {"aeg2ndReleaseTimeBT", &R::aeg2ndReleaseTimeBT},
         {"aeg2ndReleaseRateBT", &R::aeg2ndReleaseRateBT},
         {"aeg3rdReleaseTimeBT", &R::aeg3rdReleaseTimeBT},
         {"aeg3rdReleaseRateBT", &R::aeg3rdReleaseRateBT},
         {"BTAegSubID1", &R::BTAegSubID1},
         {"BTAegSubID2", &R::BTAegSubID2},
         {"aeg1stReleaseRateNTL", &R::aeg1stReleaseRateNTL},
         {"aeg2ndReleaseTimeNTL", &R::aeg2ndReleaseTimeNTL},
         {"aeg2ndReleaseRateNTL", &R::aeg2ndReleaseRateNTL},
         {"aeg3rdReleaseTimeNTL", &R::aeg3rdReleaseTimeNTL},
         {"aeg3rdReleaseRateNTL", &R::aeg3rdReleaseRateNTL},
         {"ignoreCrossfadeStartAtVibratoRestart", &R::ignoreCrossfadeStartAtVibratoRestart},
         {"ignoreTailAtThisNote", &R::ignoreTailAtThisNote},
         {"lfoExtDvPitchPhaseDelay", &R::lfoExtDvPitchPhaseDelay},
         {"lfoExtDvPitchDepthRate", &R::lfoExtDvPitchDepthRate},
         {"extFadeInStartTime", &R::extFadeInStartTime},
         {"extFadeInTime", &R::extFadeInTime}},
        CODE, VSF_UNIT_FILE);
    return table;
}

bool UVF_DRAVO_BANK_SETUP::compare(const UVF_DRAVO_BANK_SETUP &other) const
{
    return Table().Equal(*this, other);
}

// --- record ------------------------------------------------------------------------------------

UVF_ELEMENT_BANK_DRAVO::~UVF_ELEMENT_BANK_DRAVO() = default;

bool UVF_ELEMENT_BANK_DRAVO::compare(const UVF_ELEMENT_BANK &other) const
{
    if (typeid(other) != typeid(UVF_ELEMENT_BANK_DRAVO) || !UVF_ELEMENT_BANK::compare(other))
        return false;
    return dravoBankSetup == static_cast<const UVF_ELEMENT_BANK_DRAVO &>(other).dravoBankSetup;
}

// --- bank ----------------------------------------------------------------------------------------

ELEMENT_BANK_DRAVO::~ELEMENT_BANK_DRAVO() = default;

unsigned ELEMENT_BANK_DRAVO::EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting)
{
    const UVF_ELEMENT_BANK_DRAVO &r = GetData();
    if (!r.bankEnable)
        return 0;
    const UVF_DRAVO_BANK_SETUP &s = r.dravoBankSetup;
    // The range tests in the order of their messages.
    const std::uint8_t noteLo =
        LIB::_limituc_log(CODE, "noteLimitLo", VSF_UNIT_FILE, __LINE__, r.noteLimitLo.value, 0, 127);
    const std::uint8_t noteHi =
        LIB::_limituc_log(CODE, "noteLimitHi", VSF_UNIT_FILE, __LINE__, r.noteLimitHi.value, 0, 127);
    // Each velocity on its own: a high limit below the low one stays.
    const std::uint8_t velocityLo =
        LIB::_limituc_log(CODE, "velocityLimitLo", VSF_UNIT_FILE, __LINE__, r.velocityLimitLo, 1, 127);
    const std::uint8_t velocityHi =
        LIB::_limituc_log(CODE, "velocityLimitHi", VSF_UNIT_FILE, __LINE__, r.velocityLimitHi, 1, 127);
    const std::uint8_t crossfadeStart = Steps("headCrossfadeStartTime", s.headCrossfadeStartTime);
    const std::uint8_t crossfade = Steps("headCrossfadeTime", s.headCrossfadeTime);
    const std::uint8_t second = Steps("aeg2ndReleaseTime", s.aeg2ndReleaseTime);
    const std::uint8_t secondBT = Steps("aeg2ndReleaseTimeBT", s.aeg2ndReleaseTimeBT);
    const std::uint8_t secondNTL = Steps("aeg2ndReleaseTimeNTL", s.aeg2ndReleaseTimeNTL);
    const std::uint8_t third = Steps("aeg3rdReleaseTime", s.aeg3rdReleaseTime);
    const std::uint8_t thirdBT = Steps("aeg3rdReleaseTimeBT", s.aeg3rdReleaseTimeBT);
    const std::uint8_t thirdNTL = Steps("aeg3rdReleaseTimeNTL", s.aeg3rdReleaseTimeNTL);
    const std::uint8_t fadeInStart = Steps("extFadeInStartTime", s.extFadeInStartTime);
    const std::uint8_t fadeIn = Steps("extFadeInTime", s.extFadeInTime);
    // The phase within one turn (the remainder keeps the phase's sign), as
    // 256 steps a turn.
    const double turn = std::fmod(static_cast<double>(s.lfoExtDvPitchPhaseDelay), 360.0);
    const std::uint8_t phase = LIB::_limituc_log(CODE, "lfoExtDvPitchPhaseDelay", VSF_UNIT_FILE, __LINE__,
                                                 LIB::rint(turn / 360.0 * 256.0), 0, 255);
    const std::uint8_t depthRate = LIB::_limituc_log(CODE, "lfoExtDvPitchDepthRate", VSF_UNIT_FILE, __LINE__,
                                                     LIB::rint(s.lfoExtDvPitchDepthRate * 100.0), 0, 100);
    const std::uint8_t amplitudeSlope = SignedByte("lfoDvAmplitudeSlope", s.lfoDvAmplitudeSlope);
    const std::uint8_t amplitudeOffset = SignedByte("lfoDvAmplitudeOffset", s.lfoDvAmplitudeOffset);
    const std::uint8_t pitchSlope = SignedByte("lfoDvPitchSlope", s.lfoDvPitchSlope);
    const std::uint8_t pitchOffset = SignedByte("lfoDvPitchOffset", s.lfoDvPitchOffset);
    const std::uint8_t amplitudeSens =
        LIB::_limituc_log(CODE, "lfoDvAmplitudeSens", VSF_UNIT_FILE, __LINE__, s.lfoDvAmplitudeSens, 0, 255);
    const std::uint8_t maxPitchDepth = LIB::_limituc_log(CODE, "lfoDvMaxPitchDepth", VSF_UNIT_FILE, __LINE__,
                                                         LIB::rint(s.lfoDvMaxPitchDepth.value), 0, 255);

    const unsigned char record[36] = {
        noteHi,
        noteLo,
        velocityHi,
        velocityLo,
        amplitudeSlope,
        amplitudeOffset,
        pitchSlope,
        pitchOffset,
        crossfadeStart,
        crossfade,
        Seven(s.headCrossfadeCenterNote.value),
        Seven(s.aeg1stReleaseRate),
        second,
        Seven(s.aeg2ndReleaseRate),
        third,
        Seven(s.aeg3rdReleaseRate),
        amplitudeSens,
        maxPitchDepth,
        Seven(s.aeg1stReleaseRateBT),
        secondBT,
        Seven(s.aeg2ndReleaseRateBT),
        thirdBT,
        Seven(s.aeg3rdReleaseRateBT),
        s.BTAegSubID1,
        s.BTAegSubID2,
        Seven(s.aeg1stReleaseRateNTL),
        secondNTL,
        Seven(s.aeg2ndReleaseRateNTL),
        thirdNTL,
        Seven(s.aeg3rdReleaseRateNTL),
        fadeInStart,
        fadeIn,
        static_cast<unsigned char>((s.ignoreCrossfadeStartAtVibratoRestart ? 0x02 : 0) |
                                   (s.ignoreTailAtThisNote ? 0x01 : 0)),
        phase,
        depthRate,
        0,
    };
    sink.PutBytes(record, sizeof record);
    Composition().SetPackagedTableNumber(GetAssignedPackagedTableNumber());
    const unsigned size = Composition().EncodeBin(sink, setting);
    SetAssignedPackagedTableNumber(Composition().GetAssignedPackagedTableNumber());
    return 36 + size;
}

DOM_DOCUMENT ELEMENT_BANK_DRAVO::MakeUVF()
{
    const UVF_ELEMENT_BANK_DRAVO &r = GetData();
    DOM_DOCUMENT document = Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement("elementBank");
    root.SetAttribute("xsi:type", UvfTypeText<DRAVO_TYPE>("ELEMENT_BANK"));
    document.AppendChild(root);
    AddElement(root, "noteLimitHi", r.noteLimitHi);
    AddElement(root, "noteLimitLo", r.noteLimitLo);
    AddElement(root, "velocityLimitHi", std::to_string(r.velocityLimitHi));
    AddElement(root, "velocityLimitLo", std::to_string(r.velocityLimitLo));
    if (!r.bankEnable)
        AddElement(root, "bankEnable", std::string("OFF"));
    DOM_ELEMENT setup = document.CreateElement(SETUP_ELEMENT);
    root.AppendChild(setup);
    UVF_DRAVO_BANK_SETUP::Table().Write(*this, setup, r.dravoBankSetup);
    DOM_ELEMENT composition = Composition().MakeUVF().FirstChildElement();
    if (!composition.IsNullNode())
        root.AppendChild(composition);
    return document;
}

bool ELEMENT_BANK_DRAVO::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    if (reader->Name() != SETUP_ELEMENT)
        return ELEMENT_BANK::SetPrm(version, reader);
    UVF_DRAVO_BANK_SETUP &s = GetData().dravoBankSetup;
    // The switches' older names say the opposite.
    const auto inverted = [this, &s](const std::string &name, XML_STREAM_READER *in, bool &result) {
        UVF_FLAG UVF_DRAVO_BANK_SETUP::*target = nullptr;
        if (name == "vibratoCrossfadeDelayEnable")
            target = &UVF_DRAVO_BANK_SETUP::ignoreCrossfadeStartAtVibratoRestart;
        else if (name == "tailEnable")
            target = &UVF_DRAVO_BANK_SETUP::ignoreTailAtThisNote;
        else
            return false;
        UVF_FLAG enabled = 0;
        ReadElement(in, enabled);
        s.*target = enabled ? 0 : 1;
        result = true;
        return true;
    };
    FIELD_SECTION<UVF_DRAVO_BANK_SETUP> section(SETUP_ELEMENT, UVF_DRAVO_BANK_SETUP::Table(), s, inverted);
    return section.Load(reader, version);
}

}  // namespace VSF
