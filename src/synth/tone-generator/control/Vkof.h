#pragma once
// The drawbar organ's voice key. It does not start one note key per played
// note: every held key switches footage and attack (percussion)
// contributions on the tone wheels, and each wheel with contributions
// sounds as a note key of its own; a separate note key plays the key click.
// The organ setting comes from the user or the preset record, both kept by
// the part's composite voice key so drawbars survive voice changes.

#include "OrgBar.h"
#include "OrgWheel.h"
#include "Tmr.h"
#include "VkeyBase.h"

#include <cstdint>
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

class VKOF_C;

enum VK_ORG_MODE : uint32_t { VK_ORG_MODE_USER = 0, VK_ORG_MODE_PRESET = 1, VK_ORG_MODE_ACTIVE = 2 };

// One MIDI note's key-on bookkeeping.
struct VKORG_NT_C {
    enum : uint8_t { NT_HELD = 0, NT_RESTRUCK = 1, NT_SUSTAINED = 2 };
    uint8_t count = 0;    // key-ons not yet keyed off (saturating)
    uint8_t velocity = 0; // of the key-on that raised count from 0
    uint8_t state = NT_HELD;

    void Init() { count = velocity = state = 0; }
    void SetKeyOnCount(const KEYC_KON_PRM* key);
    // Takes one key-off; true when no key-on remains.
    bool ChkNoteOnCount();
};

// Held notes in key-on order and the portamento source notes.
struct VKORG_MD_C {
    VKOF_C* owner = nullptr;
    uint8_t keyOnCount = 0;
    uint8_t keyOnList[128];
    uint8_t prtmMap[16];
    VKORG_NT_C noteTable[128];

    void Init(VKOF_C* o);
    bool AddToKeyOnList(uint8_t note);
    bool ChkExistInList(uint8_t note) const;
    void DeleteToKeyOnList(uint8_t note);
    uint8_t Last() const { return keyOnCount ? keyOnList[keyOnCount - 1] : 255; }
    void AddToPrtmMap(uint8_t note);
    void DeleteToPrtmMap(uint8_t note);
    bool SrcNoteExist(uint8_t note) const;
    void ResetPrtmMap();
    bool IsRegisteredToMap() const;
    uint8_t GetSrcNote() const;
};

// The percussion's running state.
struct VKORG_ATK_C {
    static const uint8_t (&decayLvlByAtkLen)[9];
    VKOF_C* owner = nullptr;
    uint8_t atkLength = 0;
    uint8_t atkNote = 255;
    uint8_t atkTicks = 0;
    int16_t savedAtkLevel[kOrgAttackBars] = {kOrgNoAttackLevel, kOrgNoAttackLevel, kOrgNoAttackLevel};

    void Init(VKOF_C* o);
    void SetAttackInfo(uint8_t note, uint8_t length)
    {
        atkNote = note;
        atkLength = length;
        atkTicks = 0;
    }
};

// The 79 wheels and which of them sound.
class VKORG_WHL_C {
public:
    void Init(VKOF_C* owner);
    void InitWheel();
    void SetWheelMap(uint8_t w) { changedMap_[w >> 3] = static_cast<uint8_t>(changedMap_[w >> 3] | (1u << (w & 7))); }
    void ResetWheelMap(uint8_t w) { changedMap_[w >> 3] = static_cast<uint8_t>(changedMap_[w >> 3] & ~(1u << (w & 7))); }
    bool CheckWheelMap(uint8_t w) const { return (changedMap_[w >> 3] >> (w & 7)) & 1; }
    bool CheckWheelOn(uint8_t w) const;
    void ChangeWheelOnList(uint8_t w);
    void AddWheelOn(uint8_t w);
    VKORG_WLI_C* Wheel(uint8_t w) const { return w < kOrgWheels ? wheel_[w] : nullptr; }
    uint8_t WheelOnCount() const { return wheelOnCount_; }
    uint8_t WheelOn(int i) const { return i >= 0 && i < wheelOnCount_ ? wheelOnList_[i] : 255; }
    NKEY_C* NoiseNkey() const { return noiseNkey_; }
    void SetNoiseNkey(NKEY_C* nk) { noiseNkey_ = nk; }

private:
    VKOF_C* owner_ = nullptr;
    uint8_t changedMap_[10] = {};
    uint8_t wheelOnList_[kOrgWheels] = {};
    uint8_t wheelOnCount_ = 0;
    NKEY_C* noiseNkey_ = nullptr;
    VKORG_WLI_C* wheel_[kOrgWheels] = {};
    VKORG_WLI_C plain_[55];
    VKORG_WLI_FOLDBACK_C foldback_[24];
};

class VKOF_C final : public VKEY_BASE_C {
public:
    // Special conditions of the wheel and key-click elements.
    static constexpr uint16_t kWheelElements = 0x40;
    static constexpr uint16_t kNoiseElements = 0x80;

    // `records` is the part's user organ record followed by its preset one.
    VKOF_C(PART_C* part, const VD_C* view, UTG_CONCRETE* tg, VKORG_BAR_C* records);
    ~VKOF_C() override;

    void InitVce(const uint8_t* voice, uint16_t attribute) override;
    void KeyOn(KEYC_KON_PRM* key) override;
    void KeyOff(KEYC_KON_PRM* key) override;
    void AllKof(uint8_t owner) override;
    void AllDmp() override;
    void PrtmCtrl(uint8_t note, uint8_t owner) override;
    void Hold() override { HoldProc(PartValue(PartPrmIndex::kSustain)); }
    void Sost(bool) override {}
    void RlsNkey(NKEY_C* nk, uint8_t rlsMode) override;
    bool KeyOffIsDeferrableBySameNote() const override { return false; }

    void PwrOn();
    void InitAll();
    void InitOrgan();
    void SetupDrawbar();
    static void GetSpVoiceSetup(const uint8_t* voice, uint8_t* out);
    void GetDrawbarInfo(unsigned which, uint8_t* out) const;
    uint8_t SendDrawbar(unsigned which, unsigned number) const;
    void SelectPresetUser(const uint8_t* voice, VK_ORG_MODE m);
    void ChangeMode(const uint8_t* info, VK_ORG_MODE m);
    // An organ bulk message: the setup is its bytes 4-20.
    void RcvBulkMsg(const uint8_t* msg);
    void RcvPrm(uint8_t number, uint8_t value);
    uint8_t GetPrm(uint8_t number) const;
    void RcvDrawbar(VK_ORG_MODE m, unsigned number, uint8_t value);
    void RcvDrawbarMsg(VK_ORG_MODE m, const uint8_t* info);
    void ChangeOneDrawbar(unsigned number, uint8_t value);
    void ChangeAllDrawbar(const uint8_t* info);
    void ChangeFootageBar(uint8_t bar, uint8_t value, bool update);
    void ChangeFootageBarAll(const uint8_t* info);
    void ChangeWaveVariation();
    void ChangeMainVol(uint8_t value);
    void HoldProc(uint8_t value);

    // Wheel work.
    void OrganKeyOn(const KEYC_KON_PRM* key);
    void OrganKeyOff(uint8_t note);
    void OrganAllDamp();
    void FootageBarKeyOn(const VKORG_NT_C* nt, const KEYC_KON_PRM* key, uint8_t bar);
    void FootageBarKeyOff(uint8_t note, uint8_t bar);
    void AttackBarKeyOn(const VKORG_NT_C* nt, const KEYC_KON_PRM* key, uint8_t bar);
    void AttackBarKeyOff(uint8_t note, uint8_t bar);
    void ChangeWheelState(const KEYC_KON_PRM* key, uint8_t w);
    void ApplyChangedWheels(const KEYC_KON_PRM* key);
    void RefreshWheel();
    void NoiseNoteOn();
    void NoiseNoteOff();
    void ChangeNoiseLvl();
    uint8_t GetNoiseLvl(uint8_t volume) const;
    void AttackTimerProc();
    void GetAttackLevel();
    bool CheckReleaseState(const NKEY_C* nk) const;

    // Read-back.
    VK_ORG_MODE Mode() const { return mode_; }
    const VKORG_BAR_C& ActiveBar() const { return *activeBar_; }
    const VKORG_MD_C& Md() const { return md_; }
    const VKORG_ATK_C& Atk() const { return atk_; }
    const VKORG_WHL_C& Wheels() const { return whl_; }
    bool ChkKeyOnforMono() const { return PartValue(PartPrmIndex::kMonoPoly) == 0; }

private:
    static void AttackTimer(void* self) { static_cast<VKOF_C*>(self)->AttackTimerProc(); }
    uint8_t Bar(unsigned number) const { return activeBar_->GetOneDrawbar(number); }
    void SendAtkAndRlsRateVal(uint8_t response);
    void StopWheel(uint8_t w);
    bool StartNkey(KEY_ON_INFO* record, NKEY_C** out);
    void MonoPolyProc();
    // A key-off; pedal-held notes ended by a mono key-on ignore the pedal.
    void KeyOffNote(const KEYC_KON_PRM* prm, bool ignorePedal);
    void PortamentoProc();
    void ResetAttack();
    void RebuildFootage();
    void UpdateChangedByBar(uint8_t bar);

    VK_ORG_MODE mode_ = VK_ORG_MODE_USER;
    VKORG_BAR_C* records_ = nullptr;
    VKORG_BAR_C* activeBar_ = nullptr;
    VKORG_WHL_C whl_;
    VKORG_MD_C md_;
    VKORG_ATK_C atk_;
    TMR_C atkTimer_;
};

} // namespace UTG
