#pragma once
// The effect host: runs the reverb, chorus and variation cores on the send
// buses of a page, mixes their returns with smoothed stereo gains, and maps
// the tone generator's effect messages onto the cores and its own levels.

#include "synth/engine/dsp-util/KlibItp.h"

#include <cstdint>

namespace keff {
namespace dmi {
class CCore;
}
} // namespace keff

struct UEF_CTRL_PRM_s {
    int16_t modulation;
    int16_t pitchBend;
    int16_t channelPressure;
    int16_t assign1;
    int16_t assign2;
};

using UEF_PART_CTRL_FUNC = void (*)(void* user, int part, UEF_CTRL_PRM_s* record, int flag);

namespace ksyn {
namespace sutg {

class CSuef {
public:
    CSuef();
    virtual ~CSuef();
    CSuef(const CSuef&) = delete;
    CSuef& operator=(const CSuef&) = delete;

    virtual void Reset();
    virtual void SetSampleRate(float rate);
    virtual void SetParameter(int block, int, int a, int b, float value);
    virtual void GetParameter(int block, int, int a, int b, float* value);
    virtual void SetDmiParameter(int block, int, int a, int b, short value);
    virtual void GetDmiParameter(int block, int, int a, int b, short* value);
    virtual void ProcessMessage(uint8_t kind, uint8_t index, uint8_t value);
    virtual void SetInsPan(int type, uint16_t number, uint8_t value);
    virtual void SetInsVolume(int type, uint16_t number, uint8_t value);
    virtual void SetInsSend(int type, uint16_t number, uint16_t kind, uint8_t value);
    // Where an insertion block's output goes: target class (0 an effect
    // block, 1 an output), the destination's kind and its index (low byte).
    // An insertion output sent to an output skips the reverb and chorus.
    void SetInsAssign(int type, uint16_t number, uint32_t target, uint32_t kind, uint32_t index);
    virtual void EffectCtrlDepth();
    virtual void AttachPartCtrlPrmFunc(void* user, UEF_PART_CTRL_FUNC callback);
    virtual void ProcessPage();
    virtual bool Initialize(int page, float* mainL, float* mainR, float* revL, float* revR, float* choL, float* choR,
                            float* varL, float* varR);

    // The smoothers' targets (left, right): 0 reverb->main, 1 chorus->main,
    // 2 chorus->reverb, 3 variation->main, 4 variation->reverb,
    // 5 variation->chorus.
    float targetLeft(int path) const { return levels_[path].targetLevel[0]; }
    float targetRight(int path) const { return levels_[path].targetLevel[2]; }
    // The insertion block's assignment: target class, kind, index.
    struct InsAssign {
        uint32_t target, kind;
        uint8_t index;
    };
    InsAssign insAssign() const { return insAssign_; }
    // Whether the last page added the main and reverb buses' sends in one
    // pass a bus (their levels held).
    bool lastPageFused() const { return fused_; }
    keff::dmi::CCore* core(int block) const { return block >= 0 && block < 3 ? cores_[block] : nullptr; }
    int16_t variationRecord(int j) const { return j >= 0 && j < 16 ? static_cast<int16_t>((varMsb_[j] << 7) | varLsb_[j]) : 0; }

    // Helpers of the level tables.
    static float GetLnr_Log2(int32_t x);
    static int32_t GetLog2_M0375dB(int32_t v);
    static void GetLog2_Pan(int32_t p, int32_t* left, int32_t* right);
    static int32_t GetLog2_Rtn(int32_t v);
    static int32_t GetLog2_Db(float dB);

private:
    void ResetTcn();
    void recomputeReverb();
    void recomputeChorus();
    void recomputeVariationSystem();
    void recomputeInsertion();
    void setPath(int path, int32_t level, int32_t panL, int32_t panR, float scale);
    void GetCprmNum();

    int page_ = 64;
    static constexpr int16_t kDefaultType[6] = {0x01, 0x00, 0x41, 0x00, 0x05, 0x00};
    keff::dmi::CCore* cores_[3] = {nullptr, nullptr, nullptr};
    uint8_t varMsb_[16] = {};
    uint8_t varLsb_[16] = {};
    uint8_t gm2RevMsb_ = 0x01;
    uint8_t gm2ChoMsb_ = 0x41;
    // Settings, as listed by the tone generator.
    uint16_t revReturn_ = 64, revPan_ = 64, choReturn_ = 64, choPan_ = 64, choToRev_ = 0, varReturn_ = 64,
             varPan_ = 64, varToRev_ = 0, varToCho_ = 0, insVolume_ = 0, insPan_ = 64, insToRev_ = 127,
             insToCho_ = 127, varConnection_ = 0;
    // The system effects of set 0 until the tone generator assigns the block.
    InsAssign insAssign_ = {0, 17, 0};
    float* bus_[8] = {};
    // No two of the buses overlap.
    bool busesApart_ = false;
    bool fused_ = false;
    float inputGain_ = 1.0f;
    float outputGain_ = 4.0f;
    KlibItpLvl levels_[6] = {{0.043f, 1.0f}, {0.043f, 1.0f}, {0.043f, 1.0f},
                             {0.043f, 1.0f}, {0.043f, 1.0f}, {0.043f, 1.0f}};
    void* ctrlUser_ = nullptr;
    UEF_PART_CTRL_FUNC ctrlFunc_ = nullptr;
    uint8_t ctrl_[6] = {0x7F, 0x40, 0x40, 0x40, 0x40, 0x40};
    bool ctrlFlag_ = false;
    uint8_t ctrlParam_ = 0;
};

CSuef* suef_Create(int page, float* mainL, float* mainR, float* revL, float* revR, float* choL, float* choR,
                   float* varL, float* varR);

} // namespace sutg
} // namespace ksyn

// The functions through which the tone generator drives the effect host.
void uef_Init(ksyn::sutg::CSuef* host, void* toneGenerator);
void uef_RcvMessage(ksyn::sutg::CSuef* host, uint32_t message);
void uef_RcvBulkMessage(ksyn::sutg::CSuef* host, const uint8_t* bytes, uint32_t length);
void uef_Timer(ksyn::sutg::CSuef* host, int arg);
void uef_SetInsPan(ksyn::sutg::CSuef* host, int type, uint16_t number, uint8_t value);
void uef_SetInsVolume(ksyn::sutg::CSuef* host, int type, uint16_t number, uint8_t value);
void uef_SetInsSend(ksyn::sutg::CSuef* host, int type, uint16_t number, uint16_t kind, uint8_t value);
void uef_SetInsAssign(ksyn::sutg::CSuef* host, int type, uint16_t number, uint32_t target, uint32_t kind,
                      uint32_t index);
void uef_EffectCtrlDepth(ksyn::sutg::CSuef* host);
void uef_AttachPartCtrlPrmFunc(ksyn::sutg::CSuef* host, void* user, UEF_PART_CTRL_FUNC callback);
void uef_SetExtiPan(ksyn::sutg::CSuef* host);
void uef_SetExtiSend(ksyn::sutg::CSuef* host);
void uef_SetExtiVolume(ksyn::sutg::CSuef* host);
void uef_SetExtiAssign(ksyn::sutg::CSuef* host);
void uef_QmSendTune2Qmchor(ksyn::sutg::CSuef* host);
void uef_QmSendNtSht2Qmchor(ksyn::sutg::CSuef* host);
