// The articulation state sets of the articulation-element voices: which byte
// of the voice setup record or the bank header each reading takes, per
// family, and the interval tables of the legato and alternate sub-IDs.

#include "synth/tone-generator/control/Vdvs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace UTG;

namespace {

// A record whose every byte differs from its neighbours, so the value read
// names the offset it came from.
std::vector<uint8_t> Record(size_t size)
{
    std::vector<uint8_t> r(size);
    for (size_t i = 0; i < size; ++i)
        r[i] = static_cast<uint8_t>(i * 37 + 11);
    return r;
}

int U16At(const std::vector<uint8_t>& r, unsigned at)
{
    return r[at] | r[at + 1] << 8;
}

struct VoiceRow {
    std::string name;
    std::function<int(const VDVS_VCE_DRAVO_BASE&)> read;
    unsigned offset;
    enum { kByte, kSigned, kWord } form;
};

int Expected(const std::vector<uint8_t>& r, unsigned offset, int form)
{
    if (form == VoiceRow::kWord)
        return U16At(r, offset);
    if (form == VoiceRow::kSigned)
        return static_cast<int8_t>(r[offset]);
    return r[offset];
}

const std::vector<VoiceRow>& VoiceRows()
{
    using S = const VDVS_VCE_DRAVO_BASE&;
    static const std::vector<VoiceRow> rows = {
        {"AlternativeJudgeTime", [](S s) { return s.GetAlternativeJudgeTime(); }, 0x0C, VoiceRow::kByte},
        {"VceNoFlg", [](S s) { return s.GetVceNoFlg(); }, 0x0D, VoiceRow::kByte},
        {"DynVelInitTableNum", [](S s) { return s.GetDynVelInitTableNum(); }, 0x54, VoiceRow::kWord},
        {"DynVelTargetTableNum", [](S s) { return s.GetDynVelTargetTableNum(); }, 0x56, VoiceRow::kWord},
        {"DynVelATTableNum", [](S s) { return s.GetDynVelATTableNum(); }, 0x58, VoiceRow::kWord},
        {"DynMWTableNum", [](S s) { return s.GetDynMWTableNum(); }, 0x5A, VoiceRow::kWord},
        {"DynDecayRateTableNum", [](S s) { return s.GetDynDecayRateTableNum(); }, 0x5C, VoiceRow::kWord},
        {"DynATRate", [](S s) { return s.GetDynATRate(); }, 0x5E, VoiceRow::kByte},
        {"DynDelayTime", [](S s) { return s.GetDynDelayTime(); }, 0x5F, VoiceRow::kByte},
        {"DynFlg", [](S s) { return s.GetDynFlg(); }, 0x60, VoiceRow::kByte},
        {"DynPtnMode", [](S s) { return s.GetDynPtnMode(); }, 0x61, VoiceRow::kByte},
        {"XfadeDynValueMax", [](S s) { return s.GetXfadeDynValueMax(); }, 0x7A, VoiceRow::kByte},
        {"XfadeDynValueMin", [](S s) { return s.GetXfadeDynValueMin(); }, 0x7B, VoiceRow::kByte},
        {"DynToVolTblNum", [](S s) { return s.GetDynToVolTblNum(); }, 0x7C, VoiceRow::kWord},
        {"LfoBasicPtnMode", [](S s) { return s.GetLfoBasicPtnMode(); }, 0x98, VoiceRow::kByte},
        {"LfoSpecialPtnMode", [](S s) { return s.GetLfoSpecialPtnMode(); }, 0x99, VoiceRow::kByte},
        {"LfoChAfterTouchEffRt", [](S s) { return s.GetLfoChAfterTouchEffRt(); }, 0xA6, VoiceRow::kByte},
        {"LfoKeyOnDelayTime", [](S s) { return s.GetLfoKeyOnDelayTime(); }, 0xA7, VoiceRow::kByte},
        {"LfoCtrlrDptSensTblNum", [](S s) { return s.GetLfoCtrlrDptSensTblNum(); }, 0xA8, VoiceRow::kWord},
        {"LfoCtrlrSpdSensTblNum", [](S s) { return s.GetLfoCtrlrSpdSensTblNum(); }, 0xAA, VoiceRow::kWord},
        {"LfoInitCount", [](S s) { return s.GetLfoInitCount(); }, 0xAC, VoiceRow::kByte},
        {"PitPtnMode", [](S s) { return s.GetPitPtnMode(); }, 0xC8, VoiceRow::kByte},
        {"PitFlg", [](S s) { return s.GetPitFlg(); }, 0xC9, VoiceRow::kByte},
        {"DynToPitTblNum", [](S s) { return s.GetDynToPitTblNum(); }, 0xCA, VoiceRow::kWord},
        {"Sw1FirstKeyOn", [](S s) { return s.GetSw1FirstKeyOnSubID(); }, 0xD0, VoiceRow::kByte},
        {"Sw1LegatoKeyOn", [](S s) { return s.GetSw1LegatoKeyOnSubID(); }, 0xD1, VoiceRow::kByte},
        {"Sw1Tail", [](S s) { return s.GetSw1TailSubID(); }, 0xD2, VoiceRow::kByte},
        {"Sw1Trigger", [](S s) { return s.GetSw1TriggerNoteNum(); }, 0xD3, VoiceRow::kByte},
        {"Sw3FirstKeyOn", [](S s) { return s.GetSw3FirstKeyOnSubID(); }, 0xD4, VoiceRow::kByte},
        {"Sw3LegatoKeyOn", [](S s) { return s.GetSw3LegatoKeyOnSubID(); }, 0xD5, VoiceRow::kByte},
        {"Sw3Tail", [](S s) { return s.GetSw3TailSubID(); }, 0xD6, VoiceRow::kByte},
        {"Sw3Trigger", [](S s) { return s.GetSw3TriggerNoteNum(); }, 0xD7, VoiceRow::kByte},
        {"Sw2FirstKeyOn", [](S s) { return s.GetSw2FirstKeyOnSubID(); }, 0xD8, VoiceRow::kByte},
        {"Sw2LegatoKeyOn", [](S s) { return s.GetSw2LegatoKeyOnSubID(); }, 0xD9, VoiceRow::kByte},
        {"Sw2Tail", [](S s) { return s.GetSw2TailSubID(); }, 0xDA, VoiceRow::kByte},
        {"Sw2Trigger", [](S s) { return s.GetSw2TriggerNoteNum(); }, 0xDB, VoiceRow::kByte},
        // Switch numbers: 0 is Sw1, 1 is Sw2 (at 0xD8), 2 is Sw3 (at 0xD4).
        {"SwFirstKeyOn(0)", [](S s) { return s.GetSwFirstKeyOnSubID(0); }, 0xD0, VoiceRow::kByte},
        {"SwLegatoKeyOn(1)", [](S s) { return s.GetSwLegatoKeyOnSubID(1); }, 0xD9, VoiceRow::kByte},
        {"SwTail(1)", [](S s) { return s.GetSwTailSubID(1); }, 0xDA, VoiceRow::kByte},
        {"SwTail(2)", [](S s) { return s.GetSwTailSubID(2); }, 0xD6, VoiceRow::kByte},
        {"SwTrigger(2)", [](S s) { return s.GetSwTriggerNoteNum(2); }, 0xD7, VoiceRow::kByte},
        {"AutoSelect(0,0)", [](S s) { return s.GetArticAutoSelectDataUnsigned(0, kAutoSelType); }, 0xE0,
         VoiceRow::kByte},
        {"AutoSelect(3,6)", [](S s) { return s.GetArticAutoSelectDataUnsigned(3, kAutoSelVelocity); }, 0xFE,
         VoiceRow::kByte},
        {"AutoSelectSigned(7,5)", [](S s) { return s.GetArticAutoSelectDataSigned(7, kAutoSelIntervalH); },
         0x11D, VoiceRow::kSigned},
        {"PolyDetectTime", [](S s) { return s.GetPolyDetectTime(); }, 0x122, VoiceRow::kByte},
        {"PtnTbl dyn 0", [](S s) { return s.GetArticPtnSelDataTblNumBsc(0, 0); }, 0x62, VoiceRow::kWord},
        {"PtnTbl dyn 7", [](S s) { return s.GetArticPtnSelDataTblNumBsc(0, 7); }, 0x70, VoiceRow::kWord},
        {"PtnTbl lfo 3", [](S s) { return s.GetArticPtnSelDataTblNumBsc(1, 3); }, 0x86, VoiceRow::kWord},
        {"PtnTbl pit 7", [](S s) { return s.GetArticPtnSelDataTblNumBsc(2, 7); }, 0xBE, VoiceRow::kWord},
        {"PtnPrm dyn 7", [](S s) { return s.GetArticPtnSelPrmBsc(0, 7); }, 0x79, VoiceRow::kByte},
        {"PtnPrm lfo 0", [](S s) { return s.GetArticPtnSelPrmBsc(1, 0); }, 0x90, VoiceRow::kByte},
        {"PtnPrm pit 5", [](S s) { return s.GetArticPtnSelPrmBsc(2, 5); }, 0xC5, VoiceRow::kByte},
        {"LfoSpTbl 0", [](S s) { return s.GetArticPtnSelDataTblNumLfoSp(0); }, 0x9A, VoiceRow::kWord},
        {"LfoSpTbl 3", [](S s) { return s.GetArticPtnSelDataTblNumLfoSp(3); }, 0xA0, VoiceRow::kWord},
        {"LfoSpPrm 3", [](S s) { return s.GetArticPtnSelPrmLfoSp(3); }, 0xA5, VoiceRow::kByte},
    };
    return rows;
}

} // namespace

TEST(ArticulationStateSet, VoiceReadingsTakeTheirBytesInEveryFamily)
{
    const std::vector<uint8_t> r = Record(420);
    VDVS_VCE_DRAVO dravo;
    VDVS_VCE_XAF xaf;
    VDVS_VCE_XAV xav;
    const VDVS_VCE_DRAVO_BASE* sets[] = {&dravo, &xaf, &xav};
    for (VDVS_VCE_DRAVO_BASE* s : {static_cast<VDVS_VCE_DRAVO_BASE*>(&dravo), static_cast<VDVS_VCE_DRAVO_BASE*>(&xaf),
                                   static_cast<VDVS_VCE_DRAVO_BASE*>(&xav)})
        s->SetDVS(VDVS_BASE::Of(r.data()));
    for (const VoiceRow& row : VoiceRows())
        for (const VDVS_VCE_DRAVO_BASE* s : sets)
            EXPECT_EQ(row.read(*s), Expected(r, row.offset, row.form)) << row.name;
}

TEST(ArticulationStateSet, FamiliesDifferOnlyWhereTheirLayoutsDo)
{
    std::vector<uint8_t> r = Record(420);
    VDVS_VCE_DRAVO dravo;
    VDVS_VCE_XAF xaf;
    VDVS_VCE_XAV xav;
    dravo.SetDVS(VDVS_BASE::Of(r.data()));
    xaf.SetDVS(VDVS_BASE::Of(r.data()));
    xav.SetDVS(VDVS_BASE::Of(r.data()));

    // Wave patterns: none for DRAVO, bytes 0x120 and 0x121 for XAF and XAV.
    EXPECT_EQ(dravo.GetLfoAmpWavePtnNo(), 0);
    EXPECT_EQ(dravo.GetLfoPitchWavePtnNo(), 0);
    for (const VDVS_VCE_DRAVO_BASE* s : {static_cast<const VDVS_VCE_DRAVO_BASE*>(&xaf),
                                         static_cast<const VDVS_VCE_DRAVO_BASE*>(&xav)}) {
        EXPECT_EQ(s->GetLfoAmpWavePtnNo(), r[0x120]);
        EXPECT_EQ(s->GetLfoPitchWavePtnNo(), r[0x121]);
    }
    // The legato pitch envelope is never set by these families.
    for (const VDVS_VCE_DRAVO_BASE* s : {static_cast<const VDVS_VCE_DRAVO_BASE*>(&dravo),
                                         static_cast<const VDVS_VCE_DRAVO_BASE*>(&xaf)}) {
        EXPECT_EQ(s->GetLegatoPEGAtkLevel(5), 0);
        EXPECT_EQ(s->GetLegatoPEGTime(), 0);
    }
    // Range of intervals for which a legato sub-ID is looked up.
    const struct {
        short d;
        bool dravo, xa;
    } ranges[] = {{0, true, true},     {9, true, true},    {-9, true, true},   {10, false, true},
                  {-10, false, true},  {13, false, true},  {-13, false, true}, {14, false, false},
                  {-14, false, false}, {SHRT_MIN, false, false}, {SHRT_MAX, false, false}};
    for (const auto& c : ranges) {
        EXPECT_EQ(dravo.ChkLegatoDiffIsInRange(c.d), c.dravo) << c.d;
        EXPECT_EQ(xaf.ChkLegatoDiffIsInRange(c.d), c.xa) << c.d;
        EXPECT_EQ(xav.ChkLegatoDiffIsInRange(c.d), c.xa) << c.d;
    }
    EXPECT_EQ(xav.GetWideIntervalThreshold(), r[0x125]);
    EXPECT_EQ(xaf.GetLongLegatoTime(), r[0x40]);
}

TEST(ArticulationStateSet, AnOtherSwitchNumberAnswersNone)
{
    std::vector<uint8_t> r = Record(420);
    VDVS_VCE_XAF s;
    s.SetDVS(VDVS_BASE::Of(r.data()));
    for (int k : {3, -1, 255}) {
        EXPECT_EQ(s.GetSwFirstKeyOnSubID(k), 255) << k;
        EXPECT_EQ(s.GetSwLegatoKeyOnSubID(k), 255) << k;
        EXPECT_EQ(s.GetSwTailSubID(k), 255) << k;
        EXPECT_EQ(s.GetSwTriggerNoteNum(k), 255) << k;
    }
}

TEST(ArticulationStateSet, LegatoAndAlternateSubIdsFollowTheInterval)
{
    const std::vector<uint8_t> r = Record(420);
    VDVS_VCE_DRAVO dravo;
    VDVS_VCE_XAV xav;
    dravo.SetDVS(VDVS_BASE::Of(r.data()));
    xav.SetDVS(VDVS_BASE::Of(r.data()));

    // Interval -> byte of the DRAVO legato table (XAF and XAV read it too).
    const struct {
        short d;
        unsigned at;
    } legato[] = {{0, 0x1C},  {-1, 0x1C}, {1, 0x1B},  {4, 0x18},        {8, 0x14},        {9, 0x14},
                  {100, 0x14}, {-2, 0x1D}, {-8, 0x23}, {-9, 0x23},       {SHRT_MIN, 0x23}, {SHRT_MAX, 0x14}};
    for (const auto& c : legato) {
        EXPECT_EQ(dravo.GetLegatoSubID(c.d), r[c.at]) << c.d;
        EXPECT_EQ(xav.GetLegatoSubID(c.d), r[c.at]) << c.d;
    }

    const struct {
        short d;
        unsigned at;
    } alternate[] = {{-20, 0x51}, {-8, 0x51}, {-1, 0x4A}, {0, 0x49}, {3, 0x46}, {8, 0x41}, {20, 0x41},
                     {SHRT_MIN, 0x51}, {SHRT_MAX, 0x41}};
    for (const auto& c : alternate) {
        EXPECT_EQ(dravo.GetAlternateSubID(c.d), r[c.at]) << c.d;
        EXPECT_EQ(xav.GetAlternateSubID(c.d), r[c.at]) << c.d;
    }

    // The XAF/XAV halves: the normal half from 0x10 to 0x27, the long half
    // 0x18 further on.
    const struct {
        short d;
        int index;
        unsigned at;
    } halves[] = {{SHRT_MIN, 0, 0x27}, {-13, 0, 0x27}, {-12, 1, 0x27}, {-5, 8, 0x20},    {-1, 12, 0x1C},
                  {0, 12, 0x1C},       {1, 13, 0x1B},  {12, 24, 0x10}, {13, 25, 0x10},   {14, 25, 0x10},
                  {SHRT_MAX, 25, 0x10}};
    VDVS_VCE_XAF xaf;
    xaf.SetDVS(VDVS_BASE::Of(r.data()));
    for (const auto& c : halves) {
        EXPECT_EQ(VDVS_VCE_XAF::LgtIndex(c.d), c.index) << c.d;
        EXPECT_EQ(VDVS_VCE_XAF::tVcLgtOfsTblXaf[0][c.index], c.at) << c.d;
        EXPECT_EQ(VDVS_VCE_XAV::tVcLgtOfsTblXav[1][c.index], c.at + 0x18) << c.d;
        EXPECT_EQ(xaf.GetXaLegatoSubID(c.d, false), r[c.at]) << c.d;
        EXPECT_EQ(xav.GetXaLegatoSubID(c.d, true), r[c.at + 0x18]) << c.d;
    }
    // Every offset of the halves lies in its section of the record.
    for (int i = 0; i < 26; ++i) {
        EXPECT_GE(VDVS_VCE_XAF::tVcLgtOfsTblXaf[0][i], 0x10);
        EXPECT_LE(VDVS_VCE_XAF::tVcLgtOfsTblXaf[0][i], 0x27);
        EXPECT_EQ(VDVS_VCE_XAF::tVcLgtOfsTblXaf[1][i], VDVS_VCE_XAF::tVcLgtOfsTblXaf[0][i] + 0x18);
    }
}

TEST(ArticulationStateSet, BankReadingsAndDisableFlags)
{
    std::vector<uint8_t> r = Record(36);
    VDVS_BNK_DRAVO dravo;
    VDVS_BNK_XAF xaf;
    VDVS_BNK_XAV xav;
    const VDVS_BNK_DRAVO_BASE* sets[] = {&dravo, &xaf, &xav};
    dravo.SetDVS(VDVS_BASE::Of(r.data()));
    xaf.SetDVS(VDVS_BASE::Of(r.data()));
    xav.SetDVS(VDVS_BASE::Of(r.data()));

    using S = const VDVS_BNK_DRAVO_BASE&;
    const struct {
        const char* name;
        std::function<int(S)> read;
        unsigned at;
        bool isSigned;
    } rows[] = {
        {"LfoAmpSlope", [](S s) { return s.GetLfoAmpSlope(); }, 4, true},
        {"LfoAmpOffset", [](S s) { return s.GetLfoAmpOffset(); }, 5, true},
        {"LfoPitchSlope", [](S s) { return s.GetLfoPitchSlope(); }, 6, true},
        {"LfoPitchOffset", [](S s) { return s.GetLfoPitchOffset(); }, 7, true},
        {"HeadXfadeStartTime", [](S s) { return s.GetHeadXfadeStartTime(); }, 8, false},
        {"HeadXfadeTime", [](S s) { return s.GetHeadXfadeTime(); }, 9, false},
        {"HeadXfadeCenterNote", [](S s) { return s.GetHeadXfadeCenterNote(); }, 10, false},
        {"AegRlsRate1", [](S s) { return s.GetAegRlsRate1(); }, 11, false},
        {"AegRlsTime2", [](S s) { return s.GetAegRlsTime2(); }, 12, false},
        {"AegRlsRate2", [](S s) { return s.GetAegRlsRate2(); }, 13, false},
        {"AegRlsTime3", [](S s) { return s.GetAegRlsTime3(); }, 14, false},
        {"AegRlsRate3", [](S s) { return s.GetAegRlsRate3(); }, 15, false},
        {"LfoAmpSense", [](S s) { return s.GetLfoAmpSense(); }, 16, false},
        {"LfoMaxPitDepth", [](S s) { return s.GetLfoMaxPitDepth(); }, 17, false},
        {"BTAegRlsRate1", [](S s) { return s.GetBTAegRlsRate1(); }, 18, false},
        {"BTAegRlsTime2", [](S s) { return s.GetBTAegRlsTime2(); }, 19, false},
        {"BTAegRlsRate2", [](S s) { return s.GetBTAegRlsRate2(); }, 20, false},
        {"BTAegRlsTime3", [](S s) { return s.GetBTAegRlsTime3(); }, 21, false},
        {"BTAegRlsRate3", [](S s) { return s.GetBTAegRlsRate3(); }, 22, false},
        {"BTAegSubID1", [](S s) { return s.GetBTAegSubID1(); }, 23, false},
        {"BTAegSubID2", [](S s) { return s.GetBTAegSubID2(); }, 24, false},
    };
    for (const auto& row : rows)
        for (const VDVS_BNK_DRAVO_BASE* s : sets)
            EXPECT_EQ(row.read(*s), row.isSigned ? int(static_cast<int8_t>(r[row.at])) : int(r[row.at]))
                << row.name;

    // Byte 32: bit 0 disables the tail, bit 1 the vibrato crossfade delay;
    // the DRAVO bank answers 0 to both whatever the byte holds.
    const struct {
        uint8_t byte32;
        int tail, vibDelay;
    } flags[] = {{0x00, 0, 0}, {0x01, 1, 0}, {0x02, 0, 1}, {0x03, 1, 1}, {0xFC, 0, 0}, {0xFF, 1, 1}};
    for (const auto& c : flags) {
        r[32] = c.byte32;
        EXPECT_EQ(dravo.GetTailDisableFlag(), 0) << int(c.byte32);
        EXPECT_EQ(dravo.GetVibXFadeDlyDisableFlag(), 0) << int(c.byte32);
        for (const VDVS_BNK_DRAVO_BASE* s : {static_cast<const VDVS_BNK_DRAVO_BASE*>(&xaf),
                                             static_cast<const VDVS_BNK_DRAVO_BASE*>(&xav)}) {
            EXPECT_EQ(s->GetTailDisableFlag(), c.tail) << int(c.byte32);
            EXPECT_EQ(s->GetVibXFadeDlyDisableFlag(), c.vibDelay) << int(c.byte32);
        }
    }
}
