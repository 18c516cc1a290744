#pragma once
// The element bank of the articulation-element voice type (DRAVO): the
// generic zone (note and velocity limits, enable) with a bank setup of its
// own ("dravoBankSetup": the articulation LFO's per-zone amplitude and
// pitch, the head crossfade, three release sets of the amplitude envelope,
// the ext pitch LFO and fade-in, two switches), written for the instrument
// as a 36-byte record followed by the bank's block composition.

#include <cstdint>
#include <typeinfo>

#include "vsf/voice-base/vsf_elm_bnk.h"
#include "vsf/voice-base/vsf_field_table.h"
#include "vsf_blk_dravo.h"
#include "vsf_vcedata_dravo_traits.h"

namespace VSF {

class UVF_DRAVO_BANK_SETUP {
public:
    virtual ~UVF_DRAVO_BANK_SETUP();
    UVF_DRAVO_BANK_SETUP() = default;
    UVF_DRAVO_BANK_SETUP(const UVF_DRAVO_BANK_SETUP &) = default;
    UVF_DRAVO_BANK_SETUP &operator=(const UVF_DRAVO_BANK_SETUP &) = default;

    bool operator==(const UVF_DRAVO_BANK_SETUP &other) const
    {
        return typeid(*this) == typeid(other) && compare(other);
    }
    bool operator!=(const UVF_DRAVO_BANK_SETUP &other) const { return !(*this == other); }
    // The 32 fields in declared order (doubles by value, switches by truth).
    virtual bool compare(const UVF_DRAVO_BANK_SETUP &other) const;

    std::int32_t lfoDvAmplitudeSlope = 0;
    std::int32_t lfoDvAmplitudeOffset = 0;
    std::int32_t lfoDvPitchSlope = 0;
    std::int32_t lfoDvPitchOffset = 0;
    std::int32_t headCrossfadeStartTime = 100;
    std::int32_t headCrossfadeTime = 100;
    UVF_NOTE headCrossfadeCenterNote = 60;
    UVF_UINT8 aeg1stReleaseRate = 127;
    std::int32_t aeg2ndReleaseTime = 0;
    UVF_UINT8 aeg2ndReleaseRate = 127;
    std::int32_t aeg3rdReleaseTime = 0;
    UVF_UINT8 aeg3rdReleaseRate = 127;
    std::int32_t lfoDvAmplitudeSens = 128;
    UVF_CENT lfoDvMaxPitchDepth = 100.0;
    UVF_UINT8 aeg1stReleaseRateBT = 127;
    std::int32_t aeg2ndReleaseTimeBT = 0;
    UVF_UINT8 aeg2ndReleaseRateBT = 127;
    std::int32_t aeg3rdReleaseTimeBT = 0;
    UVF_UINT8 aeg3rdReleaseRateBT = 127;
    // 255: no sub-ID.
    UVF_UINT8 BTAegSubID1 = 255;
    UVF_UINT8 BTAegSubID2 = 255;
    UVF_UINT8 aeg1stReleaseRateNTL = 127;
    std::int32_t aeg2ndReleaseTimeNTL = 0;
    UVF_UINT8 aeg2ndReleaseRateNTL = 127;
    std::int32_t aeg3rdReleaseTimeNTL = 0;
    UVF_UINT8 aeg3rdReleaseRateNTL = 127;
    UVF_FLAG ignoreCrossfadeStartAtVibratoRestart = 0;
    UVF_FLAG ignoreTailAtThisNote = 0;
    std::int32_t lfoExtDvPitchPhaseDelay = 0;
    // 1.0 is 100 %.
    double lfoExtDvPitchDepthRate = 0.0;
    std::int32_t extFadeInStartTime = 0;
    std::int32_t extFadeInTime = 0;

    // The section's keys in the order they are written ("lfoDvAmplitudeSens"
    // also read under "lfoDvAmplitudeSense"; the two switches' older names,
    // of the opposite sense, are read by the bank).
    static const UVF_FIELD_TABLE<UVF_DRAVO_BANK_SETUP> &Table();
};

class UVF_ELEMENT_BANK_DRAVO : public UVF_ELEMENT_BANK {
public:
    ~UVF_ELEMENT_BANK_DRAVO() override;
    // False for a bank record of another class; then the zone and the setup.
    bool compare(const UVF_ELEMENT_BANK &other) const override;

    UVF_DRAVO_BANK_SETUP dravoBankSetup;
};

class ELEMENT_BANK_DRAVO : public BANK_DERIVED<DRAVO_TYPE> {
public:
    static constexpr const char *SETUP_ELEMENT = "dravoBankSetup";

    ELEMENT_BANK_DRAVO() = default;
    ELEMENT_BANK_DRAVO(const ELEMENT_BANK_DRAVO &other) : BANK_DERIVED<DRAVO_TYPE>(other) {}
    ~ELEMENT_BANK_DRAVO() override;

    // Nothing for a disabled bank; else the 36-byte record (single bytes, the
    // same for every target) and the composition.
    unsigned EncodeBin(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
    // "elementBank": the zone, "bankEnable" OFF only for a disabled bank,
    // "dravoBankSetup", then the composition.
    DOM_DOCUMENT MakeUVF() override;
    // The generic bank's children and "dravoBankSetup" (a section without a
    // child fails the bank).
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;
};

// Compiled once, in vsf_elm_bank_dravo.cpp.
#define VSF_DRAVO_BANK_INSTANCES(EXTERN)                               \
    EXTERN template class BANK_DERIVED<DRAVO_TYPE>;                   \
    EXTERN template class ELEMENT_BANK_FACTORY_DERIVED<ELEMENT_BANK_DRAVO>;

VSF_DRAVO_BANK_INSTANCES(extern)

}  // namespace VSF
