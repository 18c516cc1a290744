#include "Vkof.h"

#include "Nkey.h"
#include "Part.h"
#include "UtgConcrete.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

// Organ parameter number of each byte of the 17-byte setup.
constexpr uint8_t kSetupNumber[VKORG_BAR_C::kSetupBytes] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22, 0x24, 0x30};
constexpr unsigned kAttackLength = 0x20, kResponse = 0x21, kAttackMode = 0x22, kWaveVariation = 0x24, kVolume = 0x30;
constexpr int kSetupResponse = 13, kSetupWave = 15, kSetupVolume = 16;
// The voice's organ setup starts at this byte of its common block.
constexpr int kVoiceSetup = 12;
// Entries of the key-on record's special-element volumes: element bit 6
// (organ wheels) and bit 7 (key click).
constexpr int kWheelLevelField = 5;
constexpr int kNoiseLevelField = 6;

bool MapHas(const uint8_t* map, uint8_t n)
{
    return (map[n >> 3] >> (n & 7)) & 1;
}

KEYC_KON_PRM KeyOf(uint8_t note, uint8_t velocity)
{
    KEYC_KON_PRM k;
    k.note = note;
    k.velocity = velocity;
    k.octave = 0;
    return k;
}

NKEY_BASE_C* Base(NKEY_C* nk)
{
    return static_cast<NKEY_BASE_C*>(nk);
}

} // namespace

// ---------------------------------------------------------------- notes

void VKORG_NT_C::SetKeyOnCount(const KEYC_KON_PRM* key)
{
    if (count == 255)
        return;
    if (count == 0)
        velocity = key->velocity;
    ++count;
}

bool VKORG_NT_C::ChkNoteOnCount()
{
    if (count)
        --count;
    return count == 0;
}

void VKORG_MD_C::Init(VKOF_C* o)
{
    owner = o;
    keyOnCount = 0;
    for (uint8_t& n : keyOnList)
        n = 255;
    ResetPrtmMap();
    for (VKORG_NT_C& nt : noteTable)
        nt.Init();
}

bool VKORG_MD_C::ChkExistInList(uint8_t note) const
{
    for (int i = 0; i < keyOnCount; ++i)
        if (keyOnList[i] == note)
            return true;
    return false;
}

bool VKORG_MD_C::AddToKeyOnList(uint8_t note)
{
    if (note > 127 || ChkExistInList(note) || keyOnCount >= 128)
        return false;
    keyOnList[keyOnCount++] = note;
    return true;
}

void VKORG_MD_C::DeleteToKeyOnList(uint8_t note)
{
    for (int i = 0; i < keyOnCount; ++i) {
        if (keyOnList[i] != note)
            continue;
        for (int j = i; j + 1 < keyOnCount; ++j)
            keyOnList[j] = keyOnList[j + 1];
        keyOnList[--keyOnCount] = 255;
        return;
    }
}

void VKORG_MD_C::AddToPrtmMap(uint8_t note)
{
    if (note < 128)
        prtmMap[note >> 3] = static_cast<uint8_t>(prtmMap[note >> 3] | (1u << (note & 7)));
}

void VKORG_MD_C::DeleteToPrtmMap(uint8_t note)
{
    if (note < 128)
        prtmMap[note >> 3] = static_cast<uint8_t>(prtmMap[note >> 3] & ~(1u << (note & 7)));
}

bool VKORG_MD_C::SrcNoteExist(uint8_t note) const
{
    return note < 128 && MapHas(prtmMap, note);
}

void VKORG_MD_C::ResetPrtmMap()
{
    for (uint8_t& b : prtmMap)
        b = 0;
}

bool VKORG_MD_C::IsRegisteredToMap() const
{
    for (uint8_t b : prtmMap)
        if (b)
            return true;
    return false;
}

uint8_t VKORG_MD_C::GetSrcNote() const
{
    for (uint8_t n = 0; n < 128; ++n)
        if (MapHas(prtmMap, n))
            return n;
    return 255;
}

const uint8_t (&VKORG_ATK_C::decayLvlByAtkLen)[9] = ORG_LEVEL_TABLES::decayLvlByAtkLen;

void VKORG_ATK_C::Init(VKOF_C* o)
{
    owner = o;
    atkLength = 0;
    atkNote = 255;
    atkTicks = 0;
    for (int16_t& l : savedAtkLevel)
        l = kOrgNoAttackLevel;
}

// ---------------------------------------------------------------- wheel bank

void VKORG_WHL_C::Init(VKOF_C* owner)
{
    owner_ = owner;
    InitWheel();
    for (uint8_t w = 0; w < kOrgWheels; ++w) {
        VKORG_WLI_C* wheel;
        if (w < 12)
            wheel = &foldback_[w];
        else if (w < 67)
            wheel = &plain_[w - 12];
        else
            wheel = &foldback_[12 + w - 67];
        wheel->Init(w, owner);
        wheel_[w] = wheel;
    }
}

void VKORG_WHL_C::InitWheel()
{
    for (uint8_t& b : changedMap_)
        b = 0;
    for (uint8_t& w : wheelOnList_)
        w = 255;
    wheelOnCount_ = 0;
    noiseNkey_ = nullptr;
}

bool VKORG_WHL_C::CheckWheelOn(uint8_t w) const
{
    for (int i = 0; i < wheelOnCount_; ++i)
        if (wheelOnList_[i] == w)
            return true;
    return false;
}

void VKORG_WHL_C::ChangeWheelOnList(uint8_t w)
{
    for (int i = 0; i < wheelOnCount_; ++i) {
        if (wheelOnList_[i] != w)
            continue;
        for (int j = i; j + 1 < wheelOnCount_; ++j)
            wheelOnList_[j] = wheelOnList_[j + 1];
        wheelOnList_[--wheelOnCount_] = 255;
        return;
    }
}

void VKORG_WHL_C::AddWheelOn(uint8_t w)
{
    if (w < kOrgWheels && !CheckWheelOn(w) && wheelOnCount_ < kOrgWheels)
        wheelOnList_[wheelOnCount_++] = w;
}

// ---------------------------------------------------------------- voice key

VKOF_C::VKOF_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg, VKORG_BAR_C* records)
    : VKEY_BASE_C(part, view, tg), records_(records), activeBar_(records)
{
    type_ = kVkeyOrganFlute;
    PwrOn();
    InitAll();
}

VKOF_C::~VKOF_C()
{
    atkTimer_.Detach();
}

void VKOF_C::PwrOn()
{
    atkTimer_.Init(tg_);
    atkTimer_.Attach(&VKOF_C::AttackTimer, this, 1);
}

void VKOF_C::InitAll()
{
    mode_ = VK_ORG_MODE_USER;
    activeBar_ = &records_[0];
    whl_.Init(this);
    md_.Init(this);
    atk_.Init(this);
}

void VKOF_C::InitOrgan()
{
    mode_ = VK_ORG_MODE_USER;
    activeBar_ = &records_[0];
}

void VKOF_C::SetupDrawbar()
{
    activeBar_ = &records_[0];
}

void VKOF_C::GetSpVoiceSetup(const uint8_t* voice, uint8_t* out)
{
    for (int i = 0; i < VKORG_BAR_C::kSetupBytes; ++i) {
        uint8_t v = voice ? voice[kVoiceSetup + i] : 0;
        if (i == kSetupWave)
            v &= 3;
        // Voice bytes are outside data: held to each byte's range.
        out[i] = v > VKORG_BAR_C::OrganPrmTable[i] ? VKORG_BAR_C::OrganPrmTable[i] : v;
    }
}

void VKOF_C::GetDrawbarInfo(unsigned which, uint8_t* out) const
{
    const VKORG_BAR_C* r = which >= 2 ? activeBar_ : &records_[which];
    r->GetSetup(out);
}

uint8_t VKOF_C::SendDrawbar(unsigned which, unsigned number) const
{
    const VKORG_BAR_C* r = which >= 2 ? activeBar_ : &records_[which];
    return r->GetOneDrawbar(number);
}

void VKOF_C::SendAtkAndRlsRateVal(uint8_t response)
{
    const uint8_t r = response > 8 ? 8 : response;
    if (!part_)
        return;
    part_->RcvMessage(kPrmDirect, 195, VKORG_BAR_C::ResponseToAtkRateTable[r], 0, 0);
    part_->RcvMessage(kPrmDirect, 196, VKORG_BAR_C::ResponseToReleaseTable[r], 0, 0);
}

void VKOF_C::InitVce(const uint8_t* voice, uint16_t attribute)
{
    VKEY_BASE_C::InitVce(voice, attribute);
    if ((attribute >> 8) != 0x64)
        return;
    const uint8_t msb = PartValue(PartPrmIndex::kBankMsb), lsb = PartValue(PartPrmIndex::kBankLsb), program = PartValue(PartPrmIndex::kProgram);
    uint8_t info[VKORG_BAR_C::kSetupBytes];
    if (msb == 10 || (msb == 0 && lsb == 126 && program == 16)) {
        GetDrawbarInfo(VK_ORG_MODE_ACTIVE, info);
        mode_ = VK_ORG_MODE_USER;
        activeBar_ = &records_[0];
    } else {
        GetSpVoiceSetup(voice, info);
        mode_ = VK_ORG_MODE_PRESET;
        activeBar_ = &records_[1];
    }
    SendAtkAndRlsRateVal(info[kSetupResponse]);
    ChangeAllDrawbar(info);
}

void VKOF_C::SelectPresetUser(const uint8_t* voice, VK_ORG_MODE m)
{
    if (m >= VK_ORG_MODE_ACTIVE)
        return;
    uint8_t info[VKORG_BAR_C::kSetupBytes];
    if (m == VK_ORG_MODE_PRESET)
        GetSpVoiceSetup(voice, info);
    else
        GetDrawbarInfo(VK_ORG_MODE_ACTIVE, info);
    ChangeMode(info, m);
}

void VKOF_C::ChangeMode(const uint8_t* info, VK_ORG_MODE m)
{
    if (m >= VK_ORG_MODE_ACTIVE || !info)
        return;
    mode_ = m;
    activeBar_ = &records_[m];
    SendAtkAndRlsRateVal(info[kSetupResponse]);
    ChangeAllDrawbar(info);
}

void VKOF_C::RcvBulkMsg(const uint8_t* msg)
{
    if (!msg)
        return;
    uint8_t setup[VKORG_BAR_C::kSetupBytes];
    for (int i = 0; i < VKORG_BAR_C::kSetupBytes; ++i) {
        const uint8_t v = msg[4 + i];
        setup[i] = v > VKORG_BAR_C::OrganPrmTable[i] ? VKORG_BAR_C::OrganPrmTable[i] : v;
    }
    SendAtkAndRlsRateVal(setup[kSetupResponse]);
    if (mode_ == VK_ORG_MODE_USER)
        ChangeAllDrawbar(setup);
    else
        records_[0].SetAllDrawbar(setup);
}

void VKOF_C::RcvPrm(uint8_t number, uint8_t value)
{
    if (number == kResponse) {
        SendAtkAndRlsRateVal(value);
        (mode_ == VK_ORG_MODE_USER ? activeBar_ : &records_[0])->SetOneDrawbar(number, value);
        return;
    }
    if (mode_ == VK_ORG_MODE_USER)
        ChangeOneDrawbar(number, value);
    else
        records_[0].SetOneDrawbar(number, value);
}

uint8_t VKOF_C::GetPrm(uint8_t number) const
{
    const uint8_t v = activeBar_->GetOneDrawbar(number);
    return v == 255 ? 0 : v;
}

void VKOF_C::RcvDrawbar(VK_ORG_MODE m, unsigned number, uint8_t value)
{
    if (m >= VK_ORG_MODE_ACTIVE || m == mode_)
        ChangeOneDrawbar(number, value);
    else
        records_[m].SetOneDrawbar(number, value);
}

void VKOF_C::RcvDrawbarMsg(VK_ORG_MODE m, const uint8_t* info)
{
    if (!info)
        return;
    if (m >= VK_ORG_MODE_ACTIVE || m == mode_)
        ChangeAllDrawbar(info);
    else
        records_[m].SetAllDrawbar(info);
}

void VKOF_C::ChangeOneDrawbar(unsigned number, uint8_t value)
{
    const uint8_t old = activeBar_->GetOneDrawbar(number);
    if (old == 255 || old == value)
        return;
    if (number <= 8) {
        ChangeFootageBar(static_cast<uint8_t>(number), value, true);
    } else if (number == kWaveVariation) {
        activeBar_->SetOneDrawbar(number, value);
        ChangeWaveVariation();
    } else if (number == kVolume) {
        ChangeMainVol(value);
    } else {
        activeBar_->SetOneDrawbar(number, value);
    }
}

void VKOF_C::UpdateChangedByBar(uint8_t bar)
{
    for (uint8_t w = 0; w < kOrgWheels; ++w) {
        if (!whl_.CheckWheelMap(w))
            continue;
        whl_.ResetWheelMap(w);
        VKORG_WLI_C* wheel = whl_.Wheel(w);
        uint8_t n = bar < kOrgFootageBars ? wheel->GetFootageKeyOnNoteNum(bar) : 255;
        if (n == 255)
            n = wheel->GetWheelOnNote();
        const KEYC_KON_PRM key = KeyOf(n, n < 128 ? md_.noteTable[n].velocity : 0);
        ChangeWheelState(n < 128 ? &key : nullptr, w);
    }
}

void VKOF_C::ChangeFootageBar(uint8_t bar, uint8_t value, bool update)
{
    if (bar >= kOrgFootageBars)
        return;
    for (int i = 0; i < md_.keyOnCount; ++i)
        FootageBarKeyOff(md_.keyOnList[i], bar);
    activeBar_->SetOneDrawbar(bar, value);
    if (value != 0) {
        for (int i = 0; i < md_.keyOnCount; ++i) {
            const uint8_t n = md_.keyOnList[i];
            const KEYC_KON_PRM key = KeyOf(n, md_.noteTable[n].velocity);
            FootageBarKeyOn(&md_.noteTable[n], &key, bar);
        }
    }
    if (update)
        UpdateChangedByBar(bar);
}

void VKOF_C::ChangeFootageBarAll(const uint8_t* info)
{
    for (uint8_t bar = 0; bar < kOrgFootageBars; ++bar)
        if (Bar(bar) != info[bar])
            ChangeFootageBar(bar, info[bar], false);
    UpdateChangedByBar(255);
}

void VKOF_C::RebuildFootage()
{
    for (int i = 0; i < md_.keyOnCount; ++i) {
        const uint8_t n = md_.keyOnList[i];
        const KEYC_KON_PRM key = KeyOf(n, md_.noteTable[n].velocity);
        for (uint8_t bar = 0; bar < kOrgFootageBars; ++bar)
            FootageBarKeyOn(&md_.noteTable[n], &key, bar);
        ApplyChangedWheels(&key);
    }
}

void VKOF_C::ChangeWaveVariation()
{
    NoiseNoteOff();
    OrganAllDamp();
    RebuildFootage();
    if (md_.keyOnCount)
        NoiseNoteOn();
}

void VKOF_C::ChangeMainVol(uint8_t value)
{
    const uint8_t old = Bar(kVolume);
    activeBar_->SetOneDrawbar(kVolume, value);
    if (value == 0 || old != 0)
        RefreshWheel();
    else
        ChangeWaveVariation();
    ChangeNoiseLvl();
}

void VKOF_C::ChangeAllDrawbar(const uint8_t* info)
{
    for (int i = 9; i <= 14; ++i)
        if (Bar(kSetupNumber[i]) != info[i])
            activeBar_->SetOneDrawbar(kSetupNumber[i], info[i]);
    if (Bar(kWaveVariation) != info[kSetupWave]) {
        for (int i = 0; i < kOrgFootageBars; ++i)
            activeBar_->SetOneDrawbar(kSetupNumber[i], info[i]);
        activeBar_->SetOneDrawbar(kVolume, info[kSetupVolume]);
        activeBar_->SetOneDrawbar(kWaveVariation, info[kSetupWave]);
        ChangeWaveVariation();
        return;
    }
    ChangeFootageBarAll(info);
    if (Bar(kVolume) != info[kSetupVolume])
        ChangeMainVol(info[kSetupVolume]);
}

// ---------------------------------------------------------------- keys

void VKOF_C::MonoPolyProc()
{
    if (!ChkKeyOnforMono())
        return;
    GetAttackLevel();
    OrganAllDamp();
    if (PartValue(PartPrmIndex::kSustain) < 64)
        return;
    // Pedal-held notes end with the new key: a copy, as key-offs change
    // the list.
    uint8_t held[128];
    const int n = md_.keyOnCount;
    for (int i = 0; i < n; ++i)
        held[i] = md_.keyOnList[i];
    for (int i = 0; i < n; ++i) {
        VKORG_NT_C& nt = md_.noteTable[held[i]];
        if (nt.state != VKORG_NT_C::NT_SUSTAINED)
            continue;
        nt.state = VKORG_NT_C::NT_HELD;
        KEYC_KON_PRM k = KeyOf(held[i], 0);
        KeyOffNote(&k, true);
    }
}

void VKOF_C::PortamentoProc()
{
    if (md_.IsRegisteredToMap()) {
        const uint8_t s = md_.GetSrcNote();
        VKORG_NT_C& nt = md_.noteTable[s];
        if (nt.count != 0)
            nt.count = 1;
        if (md_.ChkExistInList(s)) {
            nt.count = 0;
            OrganKeyOff(s);
            md_.DeleteToKeyOnList(s);
        }
        md_.DeleteToPrtmMap(s);
    }
    if (!md_.IsRegisteredToMap())
        activeBar_->SetOneDrawbar(kAttackMode, static_cast<uint8_t>(Bar(kAttackMode) & ~2));
}

void VKOF_C::KeyOn(KEYC_KON_PRM* prm)
{
    if (!prm || prm->note > 127 || ChkKeyOnforQx(prm->note, prm->velocity) != 0)
        return;
    KEYC_KON_PRM key = *prm;
    key.velocity = LimitVelocity(key.velocity);
    MonoPolyProc();
    VKORG_NT_C& nt = md_.noteTable[key.note];
    nt.SetKeyOnCount(&key);
    if (md_.ChkExistInList(key.note)) {
        if (nt.state == VKORG_NT_C::NT_SUSTAINED)
            nt.state = VKORG_NT_C::NT_RESTRUCK;
        return;
    }
    md_.AddToKeyOnList(key.note);
    OrganKeyOn(&key);
    PortamentoProc();
}

void VKOF_C::ResetAttack()
{
    atk_.Init(this);
}

void VKOF_C::KeyOff(KEYC_KON_PRM* prm)
{
    KeyOffNote(prm, false);
}

void VKOF_C::KeyOffNote(const KEYC_KON_PRM* prm, bool ignorePedal)
{
    if (!prm || prm->note > 127 || !md_.ChkExistInList(prm->note))
        return;
    const uint8_t note = prm->note;
    VKORG_NT_C& nt = md_.noteTable[note];
    uint8_t last = 255;
    bool held = false;
    if (nt.count != 0) {
        --nt.count;
        held = nt.count != 0;
    }
    if (!held) {
        if (!ignorePedal && PartValue(PartPrmIndex::kSustain) >= 64) {
            nt.state = VKORG_NT_C::NT_SUSTAINED;
        } else {
            last = md_.Last();
            OrganKeyOff(note);
            md_.DeleteToKeyOnList(note);
            md_.DeleteToPrtmMap(note);
            if (md_.keyOnCount == 0) {
                NoiseNoteOff();
                ResetAttack();
            }
        }
    }
    if (md_.keyOnCount) {
        if (ChkKeyOnforMono() && last == note) {
            // Mono play goes back to the previous held key.
            OrganAllDamp();
            const uint8_t n = md_.Last();
            const KEYC_KON_PRM k = KeyOf(n, md_.noteTable[n].velocity);
            OrganKeyOn(&k);
        }
        return;
    }
    if (!IsFrontVoice())
        nkInfo_ = static_cast<uint8_t>(nkInfo_ & ~kNkActive);
}

void VKOF_C::HoldProc(uint8_t value)
{
    if (value >= 64)
        return;
    uint8_t copy[128];
    const int n = md_.keyOnCount;
    for (int i = 0; i < n; ++i)
        copy[i] = md_.keyOnList[i];
    for (int i = 0; i < n; ++i) {
        VKORG_NT_C& nt = md_.noteTable[copy[i]];
        if (nt.state != VKORG_NT_C::NT_SUSTAINED)
            continue;
        nt.state = VKORG_NT_C::NT_HELD;
        KEYC_KON_PRM k = KeyOf(copy[i], 0);
        KeyOff(&k);
    }
}

void VKOF_C::AllKof(uint8_t)
{
    uint8_t copy[128];
    const int n = md_.keyOnCount;
    for (int i = 0; i < n; ++i)
        copy[i] = md_.keyOnList[i];
    for (int i = 0; i < n; ++i) {
        const uint8_t times = md_.noteTable[copy[i]].count;
        for (uint8_t t = 0; t < times; ++t) {
            KEYC_KON_PRM k = KeyOf(copy[i], 0);
            KeyOff(&k);
        }
    }
}

void VKOF_C::AllDmp()
{
    OrganAllDamp();
    md_.Init(this);
    ResetAttack();
}

void VKOF_C::PrtmCtrl(uint8_t note, uint8_t)
{
    if (note == 0x80) {
        activeBar_->SetOneDrawbar(kAttackMode, static_cast<uint8_t>(Bar(kAttackMode) & ~2));
        md_.ResetPrtmMap();
        return;
    }
    if (note > 127 || !md_.ChkExistInList(note))
        return;
    md_.AddToPrtmMap(note);
    activeBar_->SetOneDrawbar(kAttackMode, static_cast<uint8_t>(Bar(kAttackMode) | 2));
    atk_.atkNote = md_.Last();
    atk_.atkLength = Bar(kAttackLength);
}

void VKOF_C::RlsNkey(NKEY_C* nk, uint8_t rlsMode)
{
    if (!nk || nk->GetParentVkey() != this)
        return;
    // Damping unlinks the note key from the chain.
    nk->Damp(rlsMode);
    for (uint8_t w = 0; w < kOrgWheels; ++w) {
        VKORG_WLI_C* wheel = whl_.Wheel(w);
        if (wheel->WheelNkey() == nk) {
            wheel->SetWheelNkey(nullptr);
            break;
        }
    }
    if (whl_.NoiseNkey() == nk)
        whl_.SetNoiseNkey(nullptr);
}

bool VKOF_C::CheckReleaseState(const NKEY_C* nk) const
{
    if (!nk)
        return false;
    int guard = 0;
    for (const NKEY_C* k = top_; k && guard < 1024; k = k->GetNextNkey(), ++guard)
        if (k == nk)
            return true;
    return false;
}

// ---------------------------------------------------------------- wheels

void VKOF_C::FootageBarKeyOn(const VKORG_NT_C* nt, const KEYC_KON_PRM* key, uint8_t bar)
{
    const uint8_t p = Bar(bar);
    if (p == 0 || bar >= kOrgFootageBars)
        return;
    const int n = key->note + noteOffsetByDrawbar[bar];
    int level = ORG_LEVEL_TABLES::KeyScale(n) + ORG_LEVEL_TABLES::DrawbarLevel(p) +
                ORG_LEVEL_TABLES::levelByVelocity[nt->velocity & 127];
    if (level > 255)
        level = 255;
    const uint8_t w = wheelIndexOf(n);
    whl_.Wheel(w)->WheelOnByFootage(key, bar, static_cast<uint8_t>(level));
    whl_.SetWheelMap(w);
}

void VKOF_C::FootageBarKeyOff(uint8_t note, uint8_t bar)
{
    const uint8_t w = wheelIndexOf(note + noteOffsetByDrawbar[bar]);
    VKORG_WLI_C* wheel = whl_.Wheel(w);
    if (wheel->FootageCount() && wheel->WheelOffByFootage(note, bar))
        whl_.SetWheelMap(w);
}

void VKOF_C::AttackBarKeyOn(const VKORG_NT_C* nt, const KEYC_KON_PRM* key, uint8_t bar)
{
    if (bar >= kOrgAttackBars)
        return;
    const uint8_t p = Bar(0x10u + bar);
    if (p == 0)
        return;
    const int n = key->note + noteOffsetByAtkDrawbar[bar];
    const int l = ORG_LEVEL_TABLES::KeyScale(n) + ORG_LEVEL_TABLES::DrawbarLevel(p) +
                  ORG_LEVEL_TABLES::levelByPercussionVelocity[nt->velocity & 127];
    const uint8_t mode = Bar(kAttackMode);
    int level;
    if (mode == 0) {
        level = l;
    } else {
        if (atk_.atkNote == 255)
            atk_.SetAttackInfo(key->note, Bar(kAttackLength));
        const int q = mode == 2 ? atk_.savedAtkLevel[bar]
                                : atk_.atkTicks * ORG_LEVEL_TABLES::AttackDecay(atk_.atkLength) + 4 * l;
        level = q / 4;
    }
    level = level < 0 ? 0 : (level > 255 ? 255 : level);
    const uint8_t w = wheelIndexOf(n);
    whl_.Wheel(w)->WheelOnByAttack(key, bar, static_cast<int16_t>(level * 4));
    whl_.SetWheelMap(w);
}

void VKOF_C::AttackBarKeyOff(uint8_t note, uint8_t bar)
{
    const uint8_t w = wheelIndexOf(note + noteOffsetByAtkDrawbar[bar]);
    VKORG_WLI_C* wheel = whl_.Wheel(w);
    if (wheel->AttackCount() && wheel->WheelOffByAttack(note, bar))
        whl_.SetWheelMap(w);
}

void VKOF_C::ApplyChangedWheels(const KEYC_KON_PRM* key)
{
    for (uint8_t w = 0; w < kOrgWheels; ++w) {
        if (!whl_.CheckWheelMap(w))
            continue;
        whl_.ResetWheelMap(w);
        ChangeWheelState(key, w);
    }
}

void VKOF_C::OrganKeyOn(const KEYC_KON_PRM* key)
{
    const VKORG_NT_C* nt = &md_.noteTable[key->note & 127];
    for (uint8_t bar = 0; bar < kOrgFootageBars; ++bar)
        FootageBarKeyOn(nt, key, bar);
    for (uint8_t bar = 0; bar < kOrgAttackBars; ++bar)
        AttackBarKeyOn(nt, key, bar);
    ApplyChangedWheels(key);
    if (md_.keyOnCount == 1)
        NoiseNoteOn();
}

void VKOF_C::OrganKeyOff(uint8_t note)
{
    for (uint8_t bar = 0; bar < kOrgFootageBars; ++bar)
        FootageBarKeyOff(note, bar);
    for (uint8_t bar = 0; bar < kOrgAttackBars; ++bar)
        AttackBarKeyOff(note, bar);
    ApplyChangedWheels(nullptr);
}

void VKOF_C::OrganAllDamp()
{
    VKEY_BASE_C::AllDmp();
    for (int i = 0; i < whl_.WheelOnCount(); ++i) {
        const uint8_t w = whl_.WheelOn(i);
        whl_.Wheel(w)->Init(w, this);
    }
    whl_.InitWheel();
}

bool VKOF_C::StartNkey(KEY_ON_INFO* record, NKEY_C** out)
{
    *out = nullptr;
    if (!tg_)
        return false;
    NKEY_SLOT* slot = tg_->Asgn()->GetNewNkey();
    if (!slot)
        return false;
    NKEY_BASE_C* nk = slot->MakeNormal(this);
    if (!nk || nk->KeyOn(record) != 0)
        return false;
    *out = nk;
    return true;
}

void VKOF_C::StopWheel(uint8_t w)
{
    if (!whl_.CheckWheelOn(w))
        return;
    VKORG_WLI_C* wheel = whl_.Wheel(w);
    NKEY_C* nk = static_cast<NKEY_C*>(wheel->WheelNkey());
    if (CheckReleaseState(nk) && !(nk->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived))
        nk->KeyOff();
    wheel->Init(w, this);
    whl_.ChangeWheelOnList(w);
}

void VKOF_C::ChangeWheelState(const KEYC_KON_PRM* key, uint8_t w)
{
    VKORG_WLI_C* wheel = whl_.Wheel(w);
    if (!wheel)
        return;
    if (!wheel->HasKeyOns()) {
        StopWheel(w);
        return;
    }
    const uint8_t level = wheel->GetCalcWheelLevel(Bar(kVolume));
    if ((wheel->FootageCount() == 0 && level >= 128) || level == 255) {
        StopWheel(w);
        return;
    }
    if (whl_.CheckWheelOn(w)) {
        NKEY_C* nk = static_cast<NKEY_C*>(wheel->WheelNkey());
        if (CheckReleaseState(nk))
            Base(nk)->ChgVolSpEle(level, kWheelElements);
        return;
    }
    if (!key)
        return;
    NKEY_C* old = static_cast<NKEY_C*>(wheel->WheelNkey());
    if (CheckReleaseState(old))
        RlsNkey(old, 8);
    wheel->SetWheelNkey(nullptr);
    KEY_ON_INFO record;
    record.note = key->note;
    record.velocity = record.originalVelocity = key->velocity;
    record.logicalVelocity = record.originalLogicalVelocity = CalcVel(key->velocity);
    record.octave = static_cast<uint8_t>(key->octave);
    record.elementNote = record.logicalNote = CalcLogicalNote(static_cast<uint8_t>(36 + w));
    record.vceCmn = voice_;
    record.voiceKey = this;
    record.specialVolume[kWheelLevelField] = level;
    record.conditions.bits = kWheelElements;
    record.conditions.value = static_cast<uint16_t>(Bar(kWaveVariation) + 1);
    NKEY_C* nk = nullptr;
    if (!StartNkey(&record, &nk))
        return; // keeps its key-ons; the next change with a key tries again
    whl_.AddWheelOn(w);
    wheel->SetWheelNkey(nk);
}

void VKOF_C::RefreshWheel()
{
    KEYC_KON_PRM key;
    bool have = false;
    for (uint8_t w = 0; w < kOrgWheels; ++w) {
        VKORG_WLI_C* wheel = whl_.Wheel(w);
        if (!wheel->HasKeyOns())
            continue;
        whl_.SetWheelMap(w);
        if (!whl_.CheckWheelOn(w)) {
            const uint8_t n = wheel->GetWheelOnNote();
            if (n < 128) {
                key = KeyOf(n, md_.noteTable[n].velocity);
                have = true;
            }
        }
    }
    ApplyChangedWheels(have ? &key : nullptr);
}

uint8_t VKOF_C::GetNoiseLvl(uint8_t volume) const
{
    const int l = ORG_LEVEL_TABLES::DrawbarLevel(volume) + 65;
    return static_cast<uint8_t>(l > 255 ? 255 : l);
}

void VKOF_C::NoiseNoteOn()
{
    if (Bar(kWaveVariation) == 0)
        return;
    KEY_ON_INFO record;
    record.note = 16;
    record.velocity = record.originalVelocity = record.logicalVelocity = record.originalLogicalVelocity = CalcVel(127);
    record.octave = 128;
    record.elementNote = record.logicalNote = 16;
    record.vceCmn = voice_;
    record.voiceKey = this;
    record.specialVolume[kNoiseLevelField] = GetNoiseLvl(Bar(kVolume));
    record.conditions.bits = kNoiseElements;
    record.conditions.value = 0;
    NKEY_C* nk = nullptr;
    if (StartNkey(&record, &nk))
        whl_.SetNoiseNkey(nk);
}

void VKOF_C::NoiseNoteOff()
{
    NKEY_C* nk = whl_.NoiseNkey();
    if (CheckReleaseState(nk) && !(nk->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived))
        nk->KeyOff();
    whl_.SetNoiseNkey(nullptr);
}

void VKOF_C::ChangeNoiseLvl()
{
    NKEY_C* nk = whl_.NoiseNkey();
    if (CheckReleaseState(nk))
        Base(nk)->ChgVolSpEle(GetNoiseLvl(Bar(kVolume)), kNoiseElements);
    else
        whl_.SetNoiseNkey(nullptr);
}

void VKOF_C::AttackTimerProc()
{
    const uint8_t mode = Bar(kAttackMode);
    if (mode != 0 && atk_.atkTicks != 255)
        ++atk_.atkTicks;
    const int16_t decay = ORG_LEVEL_TABLES::AttackDecay(mode != 0 ? atk_.atkLength : Bar(kAttackLength));
    // A copy: wheels that fall silent leave the list.
    uint8_t on[kOrgWheels];
    const int n = whl_.WheelOnCount();
    for (int i = 0; i < n; ++i)
        on[i] = whl_.WheelOn(i);
    for (int i = 0; i < n; ++i)
        if (whl_.Wheel(on[i])->ChangeWheelOnAttackLevel(decay))
            ChangeWheelState(nullptr, on[i]);
}

void VKOF_C::GetAttackLevel()
{
    if (Bar(kAttackMode) != 2)
        return;
    for (uint8_t j = 0; j < kOrgAttackBars; ++j) {
        if (atk_.atkNote > 127) {
            atk_.savedAtkLevel[j] = kOrgNoAttackLevel;
            continue;
        }
        const uint8_t w = wheelIndexOf(atk_.atkNote + noteOffsetByAtkDrawbar[j]);
        atk_.savedAtkLevel[j] = whl_.Wheel(w)->GetWheelOnAttackLevel(j, atk_.atkNote);
    }
}

} // namespace UTG
