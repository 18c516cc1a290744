#pragma once
// The software signal processor behind an effect-unit block: runs the block
// in pages of at most 64 samples, owns eight LFOs and the work area with the
// delay memory, ticks the block's timers every 10 ms, fades the output out
// and in around every change of type or connection mode, and forwards
// register writes to the module of the current base effect type.

#include "sef_units.h"
#include "up_block.h"
#include "synth/engine/dsp-util/KlibItp.h"

#include <cstdint>
#include <memory>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

constexpr uint32_t kDelayMemory = 1u << 17;
constexpr uint32_t kLfoPages = 8 * 64;
constexpr uint32_t kScratch = 11 * 64;
constexpr uint32_t kWorkArea = kLfoPages + kScratch + kDelayMemory;
constexpr uint32_t kBlockTable = 16384;
constexpr int kPage = 64;

class McdIF {
public:
    virtual ~McdIF() = default;
    virtual void Reset() = 0;
    virtual void SetSampleRate(float rate) = 0;
    virtual void SetParameter(int kind, float value) = 0;
    virtual int GetLfoNums() = 0;
    virtual void SetCoef(short value, unsigned short reg) = 0;
    virtual void SetAdrs(unsigned int value, unsigned short reg) = 0;
    virtual void SendMcode16bitData(unsigned short step, unsigned char word, unsigned short data) = 0;
    virtual void SendBlockIpr(unsigned char state) = 0;
    virtual bool ProcessPage(float** inputs, float** outputs, int count) = 0;
    // The block has just cleared the whole delay memory to +0.0 (after the
    // module's reset, when the module became current).
    virtual void MemoryCleared() {}
    // The block offers the module its LFOs (count of them, writing the LFO
    // pages of the work area) when the module becomes current. A module
    // that takes them (true) runs them itself, each page, before it reads
    // their pages, and may instead only move them on over a page it does
    // not read them.
    virtual bool TakeLfos(Lfo* /*lfos*/, int /*count*/) { return false; }
    // Whether every sample of the last page's two outputs was one value,
    // given in values[0] and values[1] (a module that rested whole).
    virtual bool LastPageValues(float* /*values*/) const { return false; }
};

// The base of every family's module: keeps the work area and the LFO pages.
class McdBase : public McdIF {
public:
    explicit McdBase(float* work) : work_(work)
    {
        for (int k = 0; k < 8; ++k)
            lfo_[k] = work + 64 * k;
    }

protected:
    float* work_;
    float* lfo_[8];
};

class McdNoEff : public McdIF {
public:
    void Reset() override {}
    void SetSampleRate(float) override {}
    void SetParameter(int, float) override {}
    int GetLfoNums() override { return 0; }
    void SetCoef(short, unsigned short) override {}
    void SetAdrs(unsigned int, unsigned short) override {}
    void SendMcode16bitData(unsigned short, unsigned char, unsigned short) override {}
    void SendBlockIpr(unsigned char) override {}
    bool ProcessPage(float** inputs, float** outputs, int count) override;
};

class McdThru : public McdNoEff {
public:
    bool ProcessPage(float** inputs, float** outputs, int count) override;
};

class Block : public up::Block {
public:
    Block(uint8_t mode, uint8_t configuration, uint16_t blockIndex, float* work);

    bool Process(float** inputs, float** outputs, int count) override;
    // One page (count <= 64) without timer tick and fade.
    bool ProcessPage(float** inputs, float** outputs, int count);

    uint32_t GetMemSize() override { return kDelayMemory; }
    void SendHalt(uint8_t) override {}
    void SendMcode16bitData(uint16_t step, uint8_t word, uint16_t data) override;
    void SendBlockIpr(uint8_t state) override;
    void SetSampleRateSpc(float rate) override;
    void SetModeSpc(uint8_t mode) override;
    void SetTypeSpc(UP_BASE_EFFECT_TYPE_ID id, const uint16_t* user, const uint16_t* hidden) override;
    void ResetSpc() override;
    void SetCoef(int16_t value, uint16_t reg) override;
    void SetAdrs(uint32_t value, uint16_t reg) override;
    void WriteRegister(uint16_t kind, uint16_t index, uint16_t value) override;

    // Makes the module of the working base effect type current.
    virtual void SetMcd() = 0;

    McdIF* currentModule() const { return module_; }
    int lfoCount() const { return lfoCount_; }
    const Lfo& lfo(int k) const { return lfos_[k & 7]; }
    uint32_t tickCounter() const { return tickCounter_; }
    uint32_t tickPeriod() const { return tickPeriod_; }
    const KlibItpLvl& fade(int side) const { return fades_[side & 1]; }
    const float* workArea() const { return work_; }
    float sampleRate() const { return rate_; }
    // Whether every sample of the last call's two outputs was one value,
    // given in values[0] and values[1] (a one-page call whose module
    // rested whole, its fades at rest and its values inside full scale).
    bool LastOutputValues(float* values) const
    {
        values[0] = outputValues_[0];
        values[1] = outputValues_[1];
        return outputsConstant_;
    }
    // Whether the block's output saturation runs (on unless a test turns
    // it off to hear what the modules put out before the last guard).
    void SetOutputGuard(bool on) { outputGuard_ = on; }
    bool outputGuard() const { return outputGuard_; }

protected:
    McdIF* module_ = nullptr;
    float* work_;
    float* lfoPage_[8];
    Lfo lfos_[8];
    int32_t lfoCount_ = 0;
    // The current module runs the LFOs itself.
    bool moduleRunsLfos_ = false;
    uint16_t lfoResetMask_ = 0;
    KlibItpLvl fades_[2] = {{s_timeItpMute, 1.0f}, {s_timeItpMute, 1.0f}};
    uint32_t tickCounter_ = 0;
    uint32_t tickPeriod_ = 441;
    float rate_ = 44100.0f;
    bool outputsConstant_ = false;
    bool outputGuard_ = true;
    float outputValues_[2] = {};
};

// The distortion, amp, wah and dynamics modules (modules/sef_dyn_modules.h).
struct DynModules;
struct DynModulesDeleter {
    void operator()(DynModules* m) const;
};

// The modules of the effect families, by the base effect type ids they
// serve: every family has its module; an id no family serves, and a block
// whose modules could not be allocated, run the no-effect module.
enum class McdKind {
    NoEff, Thru, APan, Asim, Cdd, Cmp, DFlg, DFlt, Dlrot, DPha, Drot, Er, Isol, Lofi, MCmp, Mod, Pch, Pha,
    Rev3, Rev, Ring, Sdst, Tkm, Vdst, VFlg, Wdd, Wdst, Count
};
McdKind sef_ModuleKindOf(UP_BASE_EFFECT_TYPE_ID id);

class McdU5mRev;
class McdU5mEr;
class McdU5mMod;
class McdU5mPha;
class McdU5mIsol;
class McdU5mDlrot;
class McdU5mPch;
class McdU5mLofi;
class McdU5mAPan;
class McdU5mTkm;
class McdU5mVFlg;
class McdU5mRing;
class McdU5mDrot;

class BlockU5m : public Block {
public:
    BlockU5m(uint8_t mode, uint8_t configuration, uint16_t blockIndex);
    ~BlockU5m() override;

    void SendBlockTbl(uint32_t start, uint32_t count, const uint16_t* words) override;
    void ResetTimer() override;
    void SetMcd() override;

    const float* blockTable() const { return table_; }
    McdIF* module(McdKind kind) const { return modules_[static_cast<int>(kind)]; }

protected:
    UP_RepeatTimerHolder_s timerHolder_;
    McdNoEff noEff_;
    McdThru thru_;
    std::unique_ptr<McdU5mRev> rev_, rev3_;
    std::unique_ptr<McdU5mEr> er_;
    std::unique_ptr<McdU5mMod> mod_;
    std::unique_ptr<McdU5mPha> pha_;
    std::unique_ptr<McdU5mIsol> isol_;
    std::unique_ptr<McdU5mDlrot> dlrot_;
    std::unique_ptr<McdU5mPch> pch_;
    std::unique_ptr<McdU5mLofi> lofi_;
    std::unique_ptr<McdU5mAPan> apan_;
    std::unique_ptr<McdU5mTkm> tkm_;
    std::unique_ptr<McdU5mVFlg> vflg_;
    std::unique_ptr<McdU5mRing> ring_;
    std::unique_ptr<McdU5mDrot> drot_;
    McdIF* modules_[static_cast<int>(McdKind::Count)];
    int16_t coefImage_[96] = {};
    uint32_t adrsImage_[32] = {};
    uint32_t lfoImage_[6] = {};
    float table_[kBlockTable] = {};
    float workArea_[kWorkArea] = {};
    std::unique_ptr<DynModules, DynModulesDeleter> dyn_;
};

class BlockU5mNew : public BlockU5m {
public:
    BlockU5mNew(uint8_t mode, uint8_t configuration, uint16_t blockIndex);
};

// Loads the common table's fixed curves (also done once at program start).
class TblCmnLocal {
public:
    TblCmnLocal();
    void SetData(uint32_t start, uint32_t count, const uint16_t* words);
};

void uS_LsiSendCommonTbl(UP_CChipInfo_s* record, uint32_t start, uint32_t count, const uint16_t* words);

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

keff::dmi::up::sef::BlockU5m* up_sef_u5m_Create(uint8_t mode, uint8_t configuration, uint16_t blockIndex);
keff::dmi::up::sef::BlockU5m* up_sef_u5m_CreateNew(uint8_t mode, uint8_t configuration, uint16_t blockIndex);
