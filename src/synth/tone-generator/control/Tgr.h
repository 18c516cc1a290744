#pragma once
// Routing of the parts to the effect blocks and outputs: which resource a
// part's sound passes through, where each channel connects at key-on, the
// two system-effect sets, and the resources of a part's behind voice.

#include "Adp.h"
#include "Rsc.h"

#include <cstdint>

namespace UTG {

class UTG_CONCRETE;
class INT_SETUP;

// An output or the system effects a part can end in.
class OUTPUT_DEST_ABSTRACT {
public:
    virtual ~OUTPUT_DEST_ABSTRACT() = default;
    virtual void Init(uint8_t number) = 0;
    virtual bool IsValid(const PART_C* part) const = 0;
    virtual bool IsValid_DrumNote(uint8_t) const { return false; }
    const CONNECTION& Connection() const { return conn_; }

protected:
    CONNECTION conn_;
};

class OUTPUT_DEST_SYSTEM_EFFECT : public OUTPUT_DEST_ABSTRACT {
public:
    void Init(uint8_t number) override { conn_ = CONNECTION{0, 17, 1, number}; }
    bool IsValid(const PART_C*) const override { return true; }
};

class OUTPUT_DEST_DIRECT : public OUTPUT_DEST_ABSTRACT {
public:
    void Init(uint8_t number) override { conn_ = CONNECTION{1, 0, 5, number}; }
    bool IsValid(const PART_C* part) const override;
};

// Destinations that never match in this system (their number is 127).
class OUTPUT_DEST_QM2 : public OUTPUT_DEST_DIRECT {
public:
    bool IsValid(const PART_C* part) const override;
};
class OUTPUT_DEST_RZN : public OUTPUT_DEST_QM2 {};

class OUTPUT_DEST_INDIV : public OUTPUT_DEST_ABSTRACT {
public:
    void Init(uint8_t number) override { conn_ = CONNECTION{1, 1, 4, number}; }
    void SetIndividual(uint8_t n) { indiv_ = n; }
    bool IsValid(const PART_C* part) const override;
    bool IsValid_DrumNote(uint8_t note) const override { return indiv_ != 0 && note == indiv_; }

protected:
    uint8_t indiv_ = 0;
};

class OUTPUT_DEST_INDIV_STEREO : public OUTPUT_DEST_INDIV {
public:
    void Init(uint8_t number) override { conn_ = CONNECTION{1, 0, 5, number}; }
};

class TGR_CONTROL_OUTPUT_DEST {
public:
    void Init(ksyn::sutg::CSuef* host);
    // behind: the voice behind goes to the set the front voice does not.
    void GetOutputConnectInfo(CONNECTION* conn, const PART_C* part, bool behind) const;
    void GetOutputConnectInfo_Drum(CONNECTION* conn, const PART_C* part, uint8_t, bool behind) const
    {
        GetOutputConnectInfo(conn, part, behind);
    }
    const OUTPUT_DEST_ABSTRACT* GetOutDest_SystemEffect(const PART_C* part, bool behind) const;
    const OUTPUT_DEST_ABSTRACT* SearchOutDest_DirectOut(const PART_C* part) const;
    uint8_t GetDrumNoteIndivNum(const PART_C*, uint8_t) const { return 127; }
    void ChgEnableIndiv(uint8_t position, uint8_t value);
    void ChgFrontSystemEffect();
    void ChangeGroupSystemEffect(uint8_t group, uint8_t value);
    uint8_t FrontSelector() const { return front_; }
    bool GroupMode() const { return groupMode_ != 0; }
    uint8_t IndivEnable(int i) const { return i >= 0 && i < 6 ? enable_[i] : 0; }

private:
    OUTPUT_DEST_SYSTEM_EFFECT sys_[2];
    OUTPUT_DEST_DIRECT direct_[4];
    OUTPUT_DEST_RZN rzn_;
    OUTPUT_DEST_QM2 qm2_;
    OUTPUT_DEST_INDIV indiv_[6];
    OUTPUT_DEST_INDIV_STEREO indivStereo_[3];
    ksyn::sutg::CSuef* host_ = nullptr;
    uint8_t enable_[6] = {};
    uint8_t front_ = 0;
    uint8_t groupTable_[2] = {};
    uint8_t groupMode_ = 0;
};

class TGR_CONCRETE {
public:
    static constexpr int kParts = 16;
    // GetPartConnection flag: the behind voice.
    static constexpr uint8_t kBehindVoice = 0x40;
    // Search conditions.
    enum SEARCH_CONDITION : uint8_t { kSearchLast = 0, kSearchFirst = 1, kSearchGoesTo = 2, kSearchFeeds = 3 };

    TGR_CONCRETE();
    void Init(UTG_CONCRETE* tg);
    void Reset();
    void Mute(PART_C*, bool) {}
    void ChgVol(PART_C* part);
    void ChgPan(PART_C* part, uint8_t value);
    void ChgDry(PART_C* part, uint8_t value);
    void ChgRev(PART_C* part, uint8_t value);
    void ChgCho(PART_C* part, uint8_t value);
    void ChgVar(PART_C* part, uint8_t value);
    void ChgInputExpression(PART_C* part);
    void ChgIndiv(PART_C* part);
    void ChgIndivEnable(uint8_t position, uint8_t value);
    void ChgPart(uint8_t group, uint32_t type, PART_C* part);
    void ChgVarSysIns(uint8_t mode);
    void ChgGroupSysEffect(uint8_t group, uint8_t value) { out_.ChangeGroupSystemEffect(group, value); }
    bool GetVarSysIns() const { return var_.GetSysIns() == 1; }
    void GetPartConnection(CONNECTION* conn, PART_C* part, uint8_t flags, const INT_SETUP* intSetup,
                           const uint8_t* drumSetup, uint8_t note);
    bool ReplaceConnectingRsc(PART_C* part, uint8_t maxInsertions);
    bool CanReplaceInsertionRsc(PART_C* part, uint8_t maxInsertions);
    void ChgFrontSystemEffect();
    void DampAndEmpty_BehindInsertions(uint8_t partNumber);
    void DampBehindSystemEffect() {}
    uint8_t ConnectVoiceTypeSpecificRsc_AndGetRscNum(PART_C* part, uint8_t vkeyType);
    void DisconnectVoiceTypeSpecificRsc(PART_C* part, uint8_t vkeyType, uint8_t number, bool behind);
    ABSTRACT_RSC* SearchConnectiveRsc(uint8_t condition, const ABSTRACT_RSC* rsc);
    void GetInfo_forConnectingRsc(CONNECTION* conn, PART_C* part, const ABSTRACT_RSC* rsc, bool behind);
    void Update_connectingRsc_forPart(PART_C* part);

    ABSTRACT_RSC* SearchRsc(PART_C* part, uint8_t condition, uint8_t state);
    ABSTRACT_RSC* SearchTgPartRsc() { return &tgPart_; }
    ABSTRACT_RSC* SearchVariationRsc(const PART_C* part);
    ABSTRACT_RSC* GetRsc(uint8_t group, uint32_t type);
    // A change of an A/D part. No resource of this system acts on an A/D
    // part (its resource is never connected and the variation block is
    // assigned to MIDI parts only), so the routing only counts them.
    void ChgAdPart(const ADP_C*, AD_CHANGE change)
    {
        if (change < kAdChangeCount)
            ++adChanges_[change];
    }
    uint32_t AdChanges(AD_CHANGE change) const { return change < kAdChangeCount ? adChanges_[change] : 0; }
    VARIATION_RSC* Variation() { return &var_; }
    const TGR_CONTROL_OUTPUT_DEST& Output() const { return out_; }
    bool BehindActive(int p) const { return p >= 0 && p < kParts && behind_[p]; }

private:
    struct CONNECTING_RSC_STATE {
        ABSTRACT_RSC* first = nullptr;
        ABSTRACT_RSC* last = nullptr;
    };
    int Slot(const PART_C* part) const;
    ABSTRACT_RSC* Last(PART_C* part) { return SearchRsc(part, kSearchLast, 0); }
    void ReconnectDspInsertionVol(ABSTRACT_RSC* rsc);

    ABSTRACT_RSC* table_[2] = {nullptr, nullptr};
    ADPART_RSC adPart_;
    INSERTION_RSC insertion_;
    DSP_INSERTION_VOL_RSC dspInsVol_;
    VARIATION_RSC var_;
    VOICE_TYPE_SPECIFIC_RSC voiceTypeSpecific_;
    TGPART_RSC tgPart_;
    TGR_CONTROL_OUTPUT_DEST out_;
    UTG_CONCRETE* tg_ = nullptr;
    CONNECTING_RSC_STATE slots_[kParts][2];
    uint8_t behind_[kParts] = {};
    uint8_t frontPending_[kParts] = {};
    uint8_t behindKept_[kParts] = {};
    uint32_t adChanges_[kAdChangeCount] = {};
};

} // namespace UTG
