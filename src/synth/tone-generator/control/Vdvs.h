#pragma once
// Articulation state sets: read-only views over one articulation setup
// record of the articulation-element voices (DRAVO, XAV, XAF). The voice
// level reads the voice's 420-byte common record, the bank level the 36-byte
// header of one element bank. Every articulation setting is read through
// these sets, so the three families can place or read a few settings
// differently behind one interface. A set keeps nothing but its record
// pointer; it is used only after SetDVS with a record (the image reader has
// already checked that the record lies in the image).

#include "ImageSpan.h"

#include <cstdint>

namespace UTG {

// An articulation setup record in the voice image (a voice common record or
// a bank header); read only as bytes.
struct VCE_DRAVO_SETUP;

// The parameters of one auto-select row.
enum AUTO_SEL_PRM : int {
    kAutoSelType = 0,
    kAutoSelSubId = 1,
    kAutoSelTimeL = 2,
    kAutoSelTimeH = 3,
    kAutoSelIntervalL = 4,
    kAutoSelIntervalH = 5,
    kAutoSelVelocity = 6,
};

class VDVS_BASE {
public:
    virtual ~VDVS_BASE() = default;
    virtual void SetDVS(const VCE_DRAVO_SETUP* record) { record_ = record; }
    const VCE_DRAVO_SETUP* DVS() const { return record_; }

    static const VCE_DRAVO_SETUP* Of(const uint8_t* bytes) { return reinterpret_cast<const VCE_DRAVO_SETUP*>(bytes); }

protected:
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(record_); }
    uint8_t U8(unsigned at) const { return Bytes()[at]; }
    int8_t S8(unsigned at) const { return static_cast<int8_t>(Bytes()[at]); }
    uint16_t U16(unsigned at) const { return Rd16(Bytes() + at); }

private:
    const VCE_DRAVO_SETUP* record_ = nullptr;
};

// Voice level, DRAVO layout.
class VDVS_VCE_DRAVO_BASE : public VDVS_BASE {
public:
    // Offsets of the legato sub-IDs by interval: index 0 below -8, d + 9 for
    // -8..-1, d + 8 for 0..9 (0 sharing the byte of -1), 17 above 9.
    static const uint8_t tVcLgtOfsTbl[18];
    // Offsets of the alternate sub-IDs for the intervals -8..+8.
    static const uint8_t tVcAltOfsTbl[17];

    virtual uint8_t GetAlternativeJudgeTime() const { return U8(0x0C); }
    virtual uint8_t GetVceNoFlg() const { return U8(0x0D); }
    virtual bool ChkLegatoDiffIsInRange(short d) const { return d >= -9 && d <= 9; }
    virtual uint8_t GetLegatoSubID(short d) const;
    virtual uint8_t GetAlternateSubID(short d) const;
    virtual uint8_t GetLegatoPEGAtkLevel(short) const { return 0; }
    virtual uint8_t GetLegatoPEGTime() const { return 0; }
    virtual uint16_t GetDynVelInitTableNum() const { return U16(0x54); }
    virtual uint16_t GetDynVelTargetTableNum() const { return U16(0x56); }
    virtual uint16_t GetDynVelATTableNum() const { return U16(0x58); }
    virtual uint16_t GetDynMWTableNum() const { return U16(0x5A); }
    virtual uint16_t GetDynDecayRateTableNum() const { return U16(0x5C); }
    virtual uint8_t GetDynATRate() const { return U8(0x5E); }
    virtual uint8_t GetDynDelayTime() const { return U8(0x5F); }
    virtual uint8_t GetDynFlg() const { return U8(0x60); }
    virtual uint8_t GetDynPtnMode() const { return U8(0x61); }
    virtual uint8_t GetXfadeDynValueMax() const { return U8(0x7A); }
    virtual uint8_t GetXfadeDynValueMin() const { return U8(0x7B); }
    virtual uint16_t GetDynToVolTblNum() const { return U16(0x7C); }
    virtual uint8_t GetLfoBasicPtnMode() const { return U8(0x98); }
    virtual uint8_t GetLfoSpecialPtnMode() const { return U8(0x99); }
    virtual uint8_t GetLfoChAfterTouchEffRt() const { return U8(0xA6); }
    virtual uint8_t GetLfoKeyOnDelayTime() const { return U8(0xA7); }
    virtual uint16_t GetLfoCtrlrDptSensTblNum() const { return U16(0xA8); }
    virtual uint16_t GetLfoCtrlrSpdSensTblNum() const { return U16(0xAA); }
    virtual uint8_t GetLfoInitCount() const { return U8(0xAC); }
    virtual uint8_t GetPitPtnMode() const { return U8(0xC8); }
    virtual uint8_t GetPitFlg() const { return U8(0xC9); }
    virtual uint16_t GetDynToPitTblNum() const { return U16(0xCA); }
    // Switch k (0, 1, 2); 255 for any other switch.
    virtual uint8_t GetSwFirstKeyOnSubID(int k) const { return SwByte(k, 0); }
    virtual uint8_t GetSwLegatoKeyOnSubID(int k) const { return SwByte(k, 1); }
    virtual uint8_t GetSwTailSubID(int k) const { return SwByte(k, 2); }
    virtual uint8_t GetSwTriggerNoteNum(int k) const { return SwByte(k, 3); }
    virtual uint8_t GetSw1FirstKeyOnSubID() const { return U8(0xD0); }
    virtual uint8_t GetSw1LegatoKeyOnSubID() const { return U8(0xD1); }
    virtual uint8_t GetSw1TailSubID() const { return U8(0xD2); }
    virtual uint8_t GetSw1TriggerNoteNum() const { return U8(0xD3); }
    virtual uint8_t GetSw3FirstKeyOnSubID() const { return U8(0xD4); }
    virtual uint8_t GetSw3LegatoKeyOnSubID() const { return U8(0xD5); }
    virtual uint8_t GetSw3TailSubID() const { return U8(0xD6); }
    virtual uint8_t GetSw3TriggerNoteNum() const { return U8(0xD7); }
    virtual uint8_t GetSw2FirstKeyOnSubID() const { return U8(0xD8); }
    virtual uint8_t GetSw2LegatoKeyOnSubID() const { return U8(0xD9); }
    virtual uint8_t GetSw2TailSubID() const { return U8(0xDA); }
    virtual uint8_t GetSw2TriggerNoteNum() const { return U8(0xDB); }
    // Row i (0-7), parameter p (0-6); the callers keep these bounds.
    virtual uint8_t GetArticAutoSelectDataUnsigned(int i, AUTO_SEL_PRM p) const { return U8(0xE0 + 8 * i + p); }
    virtual int8_t GetArticAutoSelectDataSigned(int i, AUTO_SEL_PRM p) const { return S8(0xE0 + 8 * i + p); }
    virtual uint8_t GetLfoAmpWavePtnNo() const { return 0; }
    virtual uint8_t GetLfoPitchWavePtnNo() const { return 0; }
    virtual uint8_t GetPolyDetectTime() const { return U8(0x122); }
    // Kind 0 dynamics, 1 LFO, 2 pitch; i 0-7 (the callers keep these bounds).
    virtual uint16_t GetArticPtnSelDataTblNumBsc(unsigned char kind, unsigned char i) const;
    virtual uint8_t GetArticPtnSelPrmBsc(unsigned char kind, unsigned char i) const;
    // i 0-3.
    virtual uint16_t GetArticPtnSelDataTblNumLfoSp(unsigned char i) const { return U16(0x9A + 2 * i); }
    virtual uint8_t GetArticPtnSelPrmLfoSp(unsigned char i) const { return U8(0xA2 + i); }

private:
    uint8_t SwByte(int k, int field) const;
};

class VDVS_VCE_DRAVO : public VDVS_VCE_DRAVO_BASE {};

// What the XAF and XAV voice sets share: the wider legato range, the wave
// pattern numbers and the two-halved legato table.
class VDVS_VCE_XA_COMMON : public VDVS_VCE_DRAVO_BASE {
public:
    // Offsets of the legato sub-IDs, normal half [0] and long half [1], by
    // LgtIndex(d).
    static const uint8_t tVcLgtOfsTbl2[2][26];
    // Index into a half: 0 below -12, d + 13 for -12..-1, d + 12 for 0..13
    // (0 sharing the byte of -1), 25 above 13.
    static int LgtIndex(short d);

    bool ChkLegatoDiffIsInRange(short d) const override { return d >= -13 && d <= 13; }
    uint8_t GetLfoAmpWavePtnNo() const override { return U8(0x120); }
    uint8_t GetLfoPitchWavePtnNo() const override { return U8(0x121); }

    // The legato sub-ID for interval d from the normal or the long half.
    uint8_t GetXaLegatoSubID(short d, bool longHalf) const { return U8(tVcLgtOfsTbl2[longHalf ? 1 : 0][LgtIndex(d)]); }
    // The legato time above which the long half plays, in units of 5 ticks.
    uint8_t GetLongLegatoTime() const { return U8(0x40); }
};

class VDVS_VCE_XAF : public VDVS_VCE_XA_COMMON {
public:
    static constexpr const uint8_t (&tVcLgtOfsTblXaf)[2][26] = tVcLgtOfsTbl2;
    static constexpr const uint8_t (&tVcAltOfsTblXaf)[17] = tVcAltOfsTbl;
};

class VDVS_VCE_XAV : public VDVS_VCE_XA_COMMON {
public:
    static constexpr const uint8_t (&tVcLgtOfsTblXav)[2][26] = tVcLgtOfsTbl2;
    static constexpr const uint8_t (&tVcAltOfsTblXav)[17] = tVcAltOfsTbl;
    // The interval in semitones from which a legato note counts as wide;
    // 0: never.
    uint8_t GetWideIntervalThreshold() const { return U8(0x125); }
};

// Bank level, DRAVO layout (the 36-byte bank header; bytes 0-3 are its note
// and velocity ranges).
class VDVS_BNK_DRAVO_BASE : public VDVS_BASE {
public:
    virtual int8_t GetLfoAmpSlope() const { return S8(4); }
    virtual int8_t GetLfoAmpOffset() const { return S8(5); }
    virtual int8_t GetLfoPitchSlope() const { return S8(6); }
    virtual int8_t GetLfoPitchOffset() const { return S8(7); }
    virtual uint8_t GetHeadXfadeStartTime() const { return U8(8); }
    virtual uint8_t GetHeadXfadeTime() const { return U8(9); }
    virtual uint8_t GetHeadXfadeCenterNote() const { return U8(10); }
    virtual uint8_t GetAegRlsRate1() const { return U8(11); }
    virtual uint8_t GetAegRlsTime2() const { return U8(12); }
    virtual uint8_t GetAegRlsRate2() const { return U8(13); }
    virtual uint8_t GetAegRlsTime3() const { return U8(14); }
    virtual uint8_t GetAegRlsRate3() const { return U8(15); }
    virtual uint8_t GetLfoAmpSense() const { return U8(16); }
    virtual uint8_t GetLfoMaxPitDepth() const { return U8(17); }
    virtual uint8_t GetBTAegRlsRate1() const { return U8(18); }
    virtual uint8_t GetBTAegRlsTime2() const { return U8(19); }
    virtual uint8_t GetBTAegRlsRate2() const { return U8(20); }
    virtual uint8_t GetBTAegRlsTime3() const { return U8(21); }
    virtual uint8_t GetBTAegRlsRate3() const { return U8(22); }
    virtual uint8_t GetBTAegSubID1() const { return U8(23); }
    virtual uint8_t GetBTAegSubID2() const { return U8(24); }
    virtual uint8_t GetVibXFadeDlyDisableFlag() const { return 0; }
    virtual uint8_t GetTailDisableFlag() const { return 0; }
};

class VDVS_BNK_DRAVO : public VDVS_BNK_DRAVO_BASE {};

class VDVS_BNK_XA_COMMON : public VDVS_BNK_DRAVO_BASE {
public:
    uint8_t GetVibXFadeDlyDisableFlag() const override { return (U8(32) >> 1) & 1; }
    uint8_t GetTailDisableFlag() const override { return U8(32) & 1; }
};

class VDVS_BNK_XAF : public VDVS_BNK_XA_COMMON {};
class VDVS_BNK_XAV : public VDVS_BNK_XA_COMMON {};

} // namespace UTG
