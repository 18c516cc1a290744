// The element choice of the articulation-element voice keys: the playing
// conditions that pick a key-on's elements (by the articulation switches,
// the voice's auto-select rows and its interval tables), the tail a key-off
// plays, and the control curves a key-on starts.

#include "Vkdravo.h"

#include "Part.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// Playing-condition bits.
constexpr uint16_t kCondHead = 0x0080, kCondAlternate = 0x0040, kCondLegato = 0x0020;
constexpr uint16_t kCondDravo = 0xCC00, kCondXa = 0xEE00;
// Auto-select row types.
constexpr uint8_t kRowHeadBend = 1, kRowTail = 2, kRowJoint = 3;
// The composite's switches enabling the rows.
constexpr uint8_t kEnableHeadBend = 0x80, kEnableTail = 0x40, kEnableJoint = 0x20;

} // namespace

uint8_t VKDRAVO_BASE_C::CompositeSwitches() const
{
    return part_ ? part_->Composite().DravoSwitches() : 0xE0;
}

uint8_t VKDRAVO_BASE_C::XaLegatoSubId(int16_t d, bool longHalf) const
{
    return static_cast<const VDVS_VCE_XA_COMMON*>(vce_)->GetXaLegatoSubID(d, longHalf);
}

bool VKDRAVO_BASE_C::VelocityPasses(uint8_t test, uint8_t velocity)
{
    const uint8_t threshold = test & 0x7F;
    return (test & 0x80) ? velocity <= threshold : velocity >= threshold;
}

// ---------------------------------------------------------------- starting a choice

void VKDRAVO_BASE_C::Set1stKon(KEY_ON_INFO* record, uint8_t id, KAS_TYPE* kas)
{
    record->conditions.bits |= kCondHead;
    record->conditions.value = id;
    StartPtn1stKon(record, kas);
}

void VKDRAVO_BASE_C::SetAltnat(KEY_ON_INFO* record, uint8_t id, KAS_TYPE* kas)
{
    record->conditions.bits |= kCondAlternate;
    record->conditions.value = id;
    StartPtn1stKon(record, kas);
}

void VKDRAVO_BASE_C::SetLegato(KEY_ON_INFO* record, uint8_t id, KAS_TYPE* kas)
{
    record->conditions.bits |= kCondLegato;
    record->conditions.value = id;
    StartPtnLgtKon(record, kas);
}

void VKDRAVO_BASE_C::StartPtn1stKon(KEY_ON_INFO* record, KAS_TYPE* kas)
{
    StartPtnDyn(record);
    StartPtnLfo(record, kas);
    StartPtnPit(record);
}

void VKDRAVO_BASE_C::StartPtnLgtKon(KEY_ON_INFO* record, KAS_TYPE* kas)
{
    if (vce_->GetDynFlg() & 1)
        StartPtnDyn(record);
    StartPtnLfo(record, kas);
    if (vce_->GetPitFlg() & 1)
        StartPtnPit(record);
}

// ---------------------------------------------------------------- voices with articulation

void VKDRAVO_BASE_C::ChgEle(KEY_ON_INFO* record, KAS_TYPE* kas)
{
    const int16_t d = kas->noteDifference;
    record->conditions.bits |= XaFamily() ? kCondXa : kCondDravo;
    for (int k = 0; k < 3; ++k) {
        if (!(sw_[k].status & kSwArmed))
            continue;
        AfterCcEfct(k);
        if (kas->kind == kKindAlternate || kas->kind == kKindFirst) {
            const uint8_t id = GetFstId(k);
            if (Sw_SubId_isValid(id)) {
                Set1stKon(record, id, kas);
                sw_[k].status |= kSwUsed;
                kas->kind = kKindFirst;
                SetPartPfmInfo();
                return;
            }
        } else if (kas->kind == kKindLegato) {
            const uint8_t id = GetLgtId(k);
            if (Sw_SubId_isValid(id)) {
                SetLegato(record, id, kas);
                sw_[k].status |= kSwUsed;
                SetPartPfmInfo();
                return;
            }
        }
        SetPartPfmInfo();
    }
    const uint8_t enable = CompositeSwitches();
    for (int i = 0; i < 8; ++i) {
        const uint8_t type = vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelType);
        if (type == kRowJoint && (enable & kEnableJoint) && kas->kind == kKindLegato) {
            const uint8_t r = ChkJoint(record, kas, i);
            if (r != 255) {
                SetLegato(record, r, kas);
                return;
            }
        } else if (type == kRowHeadBend && (enable & kEnableHeadBend) && kas->kind == kKindFirst) {
            const uint8_t r = ChkIBend(record, kas, i);
            if (r != 255) {
                Set1stKon(record, r, kas);
                return;
            }
        }
    }
    switch (kas->kind) {
    case kKindLegato:
        if (XaFamily()) {
            const uint32_t longTime = 5u * static_cast<const VDVS_VCE_XA_COMMON*>(vce_)->GetLongLegatoTime();
            const bool longHalf = kas->sinceKeyOn >= longTime;
            SetLegato(record, longHalf ? XaLegatoSubId(d, true) : GetLegatoHdNumNorm(d), kas);
        } else if (d < -9 || d > 9) {
            SetAltnat(record, GetAlternateHdNumNorm(d), kas);
            kas->kind = kKindLegatoAlt;
        } else {
            SetLegato(record, GetLegatoHdNumNorm(d), kas);
        }
        break;
    case kKindAlternate:
        SetAltnat(record, GetAlternateHdNumNorm(d), kas);
        break;
    case kKindFirst:
        Set1stKon(record, 1, kas);
        break;
    case kKindKeySwitch:
        record->conditions.bits |= kCondHead;
        record->conditions.value = 1;
        for (int k = 0; k < 3; ++k)
            if (vce_->GetSwTriggerNoteNum(k) == record->note)
                SendSwStatusToMain(kPfmUsed, k);
        break;
    default:
        break;
    }
}

uint8_t VKDRAVO_BASE_C::GetLegatoHdNumNorm(int16_t d) const
{
    return XaFamily() ? XaLegatoSubId(d, false) : vce_->GetLegatoSubID(d);
}

uint8_t VKDRAVO_BASE_C::ChkIBend(KEY_ON_INFO* record, KAS_TYPE* kas, int i) const
{
    const uint32_t t = kas->sinceKeyOff;
    if (!(vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelTimeL) < t))
        return 255;
    const uint8_t upper = vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelTimeH);
    if (upper != 255 && !(t < upper))
        return 255;
    return ChkJoint(record, kas, i);
}

uint8_t VKDRAVO_BASE_C::ChkJoint(KEY_ON_INFO* record, KAS_TYPE* kas, int i) const
{
    const int d = kas->noteDifference;
    if (d < vce_->GetArticAutoSelectDataSigned(i, kAutoSelIntervalL) ||
        d > vce_->GetArticAutoSelectDataSigned(i, kAutoSelIntervalH))
        return 255;
    if (!VelocityPasses(vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelVelocity), record->velocity))
        return 255;
    return vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelSubId);
}

uint8_t VKDRAVO_BASE_C::GetTailNumNorm(NKDRAVO_BASE_C* nk)
{
    const uint8_t none = XaFamily() ? 1 : 255;
    for (int k = 0; k < 3; ++k) {
        if (!(sw_[k].status & kSwArmed))
            continue;
        AfterCcEfct(k);
        const uint8_t id = GetTailId(k);
        if (Sw_SubId_isValid(id)) {
            sw_[k].status |= kSwUsed;
            SetPartPfmInfo();
            return id;
        }
        SetPartPfmInfo();
    }
    if (!(CompositeSwitches() & kEnableTail) || !nk)
        return none;
    const int32_t t = nk->KeyOnTime();
    for (int i = 0; i < 8; ++i) {
        if (vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelType) != kRowTail)
            continue;
        if (!(int32_t(vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelTimeL)) < t))
            continue;
        const uint8_t upper = vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelTimeH);
        if (upper != 255 && !(t < int32_t(upper)))
            continue;
        if (!VelocityPasses(vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelVelocity), nk->GetVel()))
            continue;
        return vce_->GetArticAutoSelectDataUnsigned(i, kAutoSelSubId);
    }
    return none;
}

// ---------------------------------------------------------------- voices without articulation

uint8_t VKDRAVO_BASE_C::GetFstHdNumNoArtic() const
{
    static const uint8_t kHeads[15] = {30, 40, 41, 1, 1, 1, 1, 1, 42, 1, 1, 50, 51, 52, 53};
    const uint8_t g = PartValue(PartPrmIndex::kGeneralPurpose8);
    return g >= 1 && g <= 15 ? kHeads[g - 1] : 1;
}

uint8_t VKDRAVO_BASE_C::ChkSpLegatoHdNumNoArtic(int16_t d) const
{
    const uint8_t g = PartValue(PartPrmIndex::kGeneralPurpose8);
    if (XaFamily())
        return g == 6 ? 60 : g == 7 ? 61 : g == 8 ? 50 : 255;
    if (g == 6 && d >= 10 && d <= 12)
        return 60;
    if (g == 7 && d >= -12 && d <= -10)
        return 61;
    if (g == 8 && (d == -2 || d == -1))
        return 50;
    return 255;
}

uint8_t VKDRAVO_BASE_C::GetLegatoHdNumNoArtic(int16_t d) const
{
    const uint8_t special = ChkSpLegatoHdNumNoArtic(d);
    if (special != 255)
        return special;
    if (XaFamily()) {
        const bool longHalf =
            clock_ - lastKonTime_ >= 5u * static_cast<const VDVS_VCE_XA_COMMON*>(vce_)->GetLongLegatoTime();
        return XaLegatoSubId(d, longHalf);
    }
    return d >= -9 && d <= 9 ? vce_->GetLegatoSubID(d) : 255;
}

uint8_t VKDRAVO_BASE_C::GetTailNumNoARTiC() const
{
    switch (PartValue(PartPrmIndex::kGeneralPurpose8)) {
    case 4:
        return 34;
    case 5:
        return 44;
    case 10:
        return 45;
    case 11:
        return 46;
    default:
        return XaFamily() ? 1 : 255;
    }
}

void VKDRAVO_BASE_C::ChgEleNoARTiC(KEY_ON_INFO* record, KAS_TYPE* kas)
{
    const int16_t d = kas->noteDifference;
    SP_CNDTN& c = record->conditions;
    if (XaFamily()) {
        const uint8_t g = PartValue(PartPrmIndex::kGeneralPurpose8);
        if (g >= 20 && g <= 23) {
            static const uint8_t kValues[4] = {100, 101, 102, 127};
            const uint8_t w = kValues[g - 20];
            if (kas->kind == kKindFirst || kas->kind == kKindKeySwitch) {
                c.bits |= kCondHead;
                c.value = w;
            } else if (kas->kind == kKindAlternate) {
                c.bits |= kCondAlternate;
                c.value = w;
            } else if (kas->kind == kKindLegato) {
                c.bits |= kCondLegato;
                c.value = w;
            }
        } else if (kas->kind == kKindFirst || kas->kind == kKindKeySwitch) {
            c.bits |= kCondHead;
            c.value = GetFstHdNumNoArtic();
        } else if (kas->kind == kKindAlternate) {
            c.bits |= kCondAlternate;
            c.value = GetAlternateHdNumNoArtic(d);
        } else if (kas->kind == kKindLegato) {
            const uint8_t a = GetLegatoHdNumNoArtic(d);
            if (a != 255) {
                c.bits |= kCondLegato;
                c.value = a;
            }
        }
        c.bits |= kCondXa;
        return;
    }
    if (kas->kind == kKindFirst || kas->kind == kKindKeySwitch) {
        c.bits |= kCondHead;
        c.value = GetFstHdNumNoArtic();
    } else if (kas->kind == kKindAlternate) {
        c.bits |= kCondAlternate;
        c.value = GetAlternateHdNumNoArtic(d);
    } else if (kas->kind == kKindLegato) {
        const uint8_t a = GetLegatoHdNumNoArtic(d);
        if (a == 255) {
            c.bits |= kCondAlternate;
            c.value = GetAlternateHdNumNoArtic(d);
            kas->kind = kKindLegatoAlt;
        } else {
            c.bits |= kCondLegato;
            c.value = a;
        }
    }
    c.bits |= kCondDravo;
}

// ---------------------------------------------------------------- control curves

void VKDRAVO_BASE_C::PlayOrStop(NTRL_ART_ELMNT curve, uint16_t table)
{
    if (table == 0xFFFF)
        player_.Stop(curve);
    else
        player_.Play(curve, table);
}

uint16_t VKDRAVO_BASE_C::SeqRule(uint8_t kind, uint8_t& counter) const
{
    const uint8_t i = counter & 7;
    ++counter;
    return vce_->GetArticPtnSelDataTblNumBsc(kind, i);
}

uint16_t VKDRAVO_BASE_C::VelNtRule(uint8_t kind, uint8_t x) const
{
    for (uint8_t i = 0; i < 8; ++i)
        if (x >= vce_->GetArticPtnSelPrmBsc(kind, i))
            return vce_->GetArticPtnSelDataTblNumBsc(kind, i);
    return 0xFFFF;
}

uint16_t VKDRAVO_BASE_C::VelNtSeqRule(uint8_t kind, uint8_t* counters, uint8_t x) const
{
    uint8_t i;
    if (x < vce_->GetArticPtnSelPrmBsc(kind, 0)) {
        i = static_cast<uint8_t>((counters[1] & 3) | 4);
        ++counters[1];
    } else {
        i = counters[0] & 3;
        ++counters[0];
    }
    return vce_->GetArticPtnSelDataTblNumBsc(kind, i);
}

uint16_t VKDRAVO_BASE_C::VelAndNtRule(uint8_t kind, uint8_t velocity, uint8_t note) const
{
    const uint8_t base = velocity >= vce_->GetArticPtnSelPrmBsc(kind, 4) ? 0 : 4;
    for (uint8_t j = 0; j < 4; ++j)
        if (note >= vce_->GetArticPtnSelPrmBsc(kind, j))
            return vce_->GetArticPtnSelDataTblNumBsc(kind, static_cast<uint8_t>(base + j));
    return 0xFFFF;
}

uint16_t VKDRAVO_BASE_C::CcSelectRuleSp(uint8_t x) const
{
    for (uint8_t i = 0; i < 4; ++i)
        if (x >= vce_->GetArticPtnSelPrmLfoSp(i))
            return vce_->GetArticPtnSelDataTblNumLfoSp(i);
    return 0xFFFF;
}

uint16_t VKDRAVO_BASE_C::VelAndNtRuleSp(uint8_t velocity, uint8_t note) const
{
    uint8_t i = velocity < vce_->GetArticPtnSelPrmLfoSp(1) ? 2 : 0;
    if (note < vce_->GetArticPtnSelPrmLfoSp(0))
        ++i;
    return vce_->GetArticPtnSelDataTblNumLfoSp(i);
}

uint16_t VKDRAVO_BASE_C::BasicRule(uint8_t kind, uint8_t mode, uint8_t velocity, uint8_t note, uint8_t controller)
{
    switch (mode) {
    case 1:
        return SeqRule(kind, counters_[kind][0]);
    case 2:
        return VelNtRule(kind, velocity);
    case 3:
        return VelNtRule(kind, note);
    case 4:
        return VelNtSeqRule(kind, counters_[kind], velocity);
    case 5:
        return VelNtSeqRule(kind, counters_[kind], note);
    case 6:
        return VelAndNtRule(kind, velocity, note);
    case 255:
        return CcSelectRule(kind, controller);
    default:
        return 0xFFFF;
    }
}

void VKDRAVO_BASE_C::StartPtnDyn(KEY_ON_INFO* record)
{
    PlayOrStop(kNtrlArtDyn,
               BasicRule(kPtnDyn, vce_->GetDynPtnMode(), record->velocity, record->note, PartValue(PartPrmIndex::kGeneralPurpose1)));
}

void VKDRAVO_BASE_C::StartPtnPit(KEY_ON_INFO* record)
{
    PlayOrStop(kNtrlArtPit,
               BasicRule(kPtnPit, vce_->GetPitPtnMode(), record->velocity, record->note, PartValue(PartPrmIndex::kGeneralPurpose3)));
}

void VKDRAVO_BASE_C::StartPtnLfo(KEY_ON_INFO* record, KAS_TYPE* kas)
{
    if (kas->kind == kKindFirst && record->conditions.value == 1) {
        const uint8_t special = vce_->GetLfoSpecialPtnMode();
        if (special == 255) {
            PlayOrStop(kNtrlArtLfo, CcSelectRuleSp(PartValue(PartPrmIndex::kGeneralPurpose2)));
            return;
        }
        if (special == 1) {
            PlayOrStop(kNtrlArtLfo, VelAndNtRuleSp(record->velocity, record->note));
            return;
        }
    }
    PlayOrStop(kNtrlArtLfo,
               BasicRule(kPtnLfo, vce_->GetLfoBasicPtnMode(), record->velocity, record->note, PartValue(PartPrmIndex::kGeneralPurpose2)));
}

} // namespace UTG
