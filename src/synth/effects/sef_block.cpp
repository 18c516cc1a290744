#include "sef_block.h"

#include "synth/effects/modules/sef_dyn_modules.h"
#include "synth/effects/modules/sef_mcd_apan.h"
#include "synth/effects/modules/sef_mcd_dlrot.h"
#include "synth/effects/modules/sef_mcd_drot.h"
#include "synth/effects/modules/sef_mcd_er.h"
#include "synth/effects/modules/sef_mcd_lofi.h"
#include "synth/effects/modules/sef_mcd_mod.h"
#include "synth/effects/modules/sef_mcd_isol.h"
#include "synth/effects/modules/sef_mcd_pch.h"
#include "synth/effects/modules/sef_mcd_pha.h"
#include "synth/effects/modules/sef_mcd_rev.h"
#include "synth/effects/modules/sef_mcd_ring.h"
#include "synth/effects/modules/sef_mcd_tkm.h"
#include "synth/effects/modules/sef_mcd_vflg.h"
#include "up_helpers.h"

#include <cmath>
#include <cstring>
#include <new>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

bool McdNoEff::ProcessPage(float** /*inputs*/, float** outputs, int count)
{
    for (int c = 0; c < 2; ++c)
        std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(count));
    return true;
}

bool McdThru::ProcessPage(float** inputs, float** outputs, int count)
{
    for (int c = 0; c < 2; ++c)
        if (outputs[c] != inputs[c])
            std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(count));
    return true;
}

// ---- Block ----

Block::Block(uint8_t mode, uint8_t configuration, uint16_t blockIndex, float* work)
    : up::Block(mode, configuration, blockIndex), work_(work)
{
    for (int k = 0; k < 8; ++k)
        lfoPage_[k] = work + 64 * k;
    for (KlibItpLvl& f : fades_)
        f.targetLevel[0] = f.range;
}

bool Block::ProcessPage(float** inputs, float** outputs, int count)
{
    if (!moduleRunsLfos_)
        for (int k = 0; k < lfoCount_; ++k)
            lfos_[k].Process(lfoPage_[k], count);
    return module_->ProcessPage(inputs, outputs, count);
}

bool Block::Process(float** inputs, float** outputs, int n)
{
    outputsConstant_ = false;
    if (n <= 0)
        return true;
    if (fades_[0].level[0] == 0.0f && fades_[1].level[0] == 0.0f) {
        ResetInternal();
        for (KlibItpLvl& f : fades_)
            f.targetLevel[0] = f.range;
    }
    float* in[2] = {inputs[0], inputs[1]};
    float* out[2] = {outputs[0], outputs[1]};
    int left = n;
    while (left > 0) {
        const int L = left < kPage ? left : kPage;
        tickCounter_ += static_cast<uint32_t>(L);
        if (tickCounter_ >= tickPeriod_) {
            up_TimerListSystem(&timerHead_);
            tickCounter_ -= tickPeriod_;
        }
        ProcessPage(in, out, L);
        for (int c = 0; c < 2; ++c) {
            in[c] += L;
            out[c] += L;
        }
        left -= L;
    }
    // A fade at rest at full level multiplies by exactly 1: it is skipped.
    bool faded[2];
    for (int c = 0; c < 2; ++c) {
        KlibItpLvl& f = fades_[c];
        faded[c] = !(f.level[0] == 1.0f && f.targetLevel[0] == 1.0f);
        if (faded[c])
            f.ProcessMulRep(outputs[c], outputs[c], n);
    }
    // One page whose outputs the module made one value each, unfaded: a
    // side whose value the saturation leaves as it is needs no pass.
    float values[2];
    const bool constant = n <= kPage && module_->LastPageValues(values);
    if (!outputGuard_)
        return true;
    // The block's output saturates at full scale, as the processor's output
    // word does: whatever the modules' gains add up to, nothing leaves
    // [-1, 1 - 2^-15].
    int kept = 0;
    for (int c = 0; c < 2; ++c) {
        if (constant && !faded[c] && bitsOf(sef_clamp(values[c])) == bitsOf(values[c]) &&
            bitsOf(sef_clamp4(klib_v4_splat(values[c]))[0]) == bitsOf(values[c])) {
            ++kept;
            continue;
        }
        float* const o = outputs[c];
        int i = 0;
        for (; i + 4 <= n; i += 4)
            klib_v4_store(o + i, sef_clamp4(klib_v4_load(o + i)));
        for (; i < n; ++i)
            o[i] = sef_clamp(o[i]);
    }
    if (kept == 2) {
        outputsConstant_ = true;
        outputValues_[0] = values[0];
        outputValues_[1] = values[1];
    }
    return true;
}

void Block::SendMcode16bitData(uint16_t step, uint8_t word, uint16_t data)
{
    module_->SendMcode16bitData(step, word, data);
}

void Block::SendBlockIpr(uint8_t state)
{
    module_->SendBlockIpr(state);
}

void Block::SetCoef(int16_t value, uint16_t reg)
{
    module_->SetCoef(value, reg);
}

void Block::SetAdrs(uint32_t value, uint16_t reg)
{
    module_->SetAdrs(value, reg);
}

void Block::SetSampleRateSpc(float rate)
{
    rate_ = rate;
    module_->SetSampleRate(rate);
    const int nums = module_->GetLfoNums();
    for (int k = 0; k < nums && k < 8; ++k)
        lfos_[k].SetSampleRate(rate);
    for (KlibItpLvl& f : fades_)
        f.SetSampleRate(rate);
    tickCounter_ = 0;
    const float period = rate * 0.01f;
    tickPeriod_ = period >= 4294967040.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(period);
}

void Block::SetModeSpc(uint8_t)
{
    for (KlibItpLvl& f : fades_)
        f.targetLevel[0] = 0.0f;
}

void Block::SetTypeSpc(UP_BASE_EFFECT_TYPE_ID, const uint16_t*, const uint16_t*)
{
    for (KlibItpLvl& f : fades_)
        f.targetLevel[0] = 0.0f;
}

void Block::ResetSpc()
{
    McdIF* const before = module_;
    SetMcd();
    const int nums = module_->GetLfoNums();
    lfoCount_ = nums < 8 ? nums : 8;
    if (module_ != before) {
        // A module made current runs at the block's rate, and so do the
        // LFOs it reads.
        module_->SetSampleRate(rate_);
        for (int k = 0; k < lfoCount_; ++k)
            if (lfos_[k].sampleRate != rate_)
                lfos_[k].SetSampleRate(rate_);
    }
    module_->Reset();
    module_->SetParameter(0, static_cast<float>(working_.blockKind));
    std::memset(work_, 0, sizeof(float) * kWorkArea);
    module_->MemoryCleared();
    moduleRunsLfos_ = module_->TakeLfos(lfos_, lfoCount_);
}

void Block::WriteRegister(uint16_t kind, uint16_t index, uint16_t value)
{
    switch (kind) {
    case 3: lfoResetMask_ = value; break;
    case 4:
        for (int k = 0; k < lfoCount_; ++k)
            if (lfoResetMask_ & (1u << k))
                lfos_[k].SetRegReset();
        break;
    case 5:
        if (index < lfoCount_)
            lfos_[index].SetRegFreq(value);
        break;
    case 6:
        if (index < lfoCount_)
            lfos_[index].SetRegWave(value);
        break;
    default: break;
    }
}

// ---- Module selection ----

McdKind sef_ModuleKindOf(UP_BASE_EFFECT_TYPE_ID id)
{
    struct Range {
        uint32_t first, last;
        McdKind kind;
    };
    static const Range ranges[] = {
        {51, 52, McdKind::APan},   {53, 53, McdKind::Asim},   {56, 71, McdKind::Cdd},    {76, 81, McdKind::Cmp},
        {82, 82, McdKind::DFlg},   {83, 83, McdKind::DFlt},   {84, 88, McdKind::Dlrot},  {89, 89, McdKind::DPha},
        {90, 95, McdKind::Drot},   {104, 105, McdKind::Er},   {107, 109, McdKind::Er},   {114, 114, McdKind::Isol},
        {115, 115, McdKind::Lofi}, {116, 119, McdKind::MCmp}, {124, 124, McdKind::Thru}, {125, 148, McdKind::Mod},
        {153, 160, McdKind::Pch},  {161, 164, McdKind::Pha},  {181, 188, McdKind::Rev3}, {189, 196, McdKind::Rev},
        {199, 200, McdKind::Ring}, {205, 207, McdKind::Sdst}, {214, 214, McdKind::Tkm},  {234, 236, McdKind::Vdst},
        {239, 239, McdKind::VFlg}, {251, 254, McdKind::Wdd},  {255, 267, McdKind::Wdst},
    };
    for (const Range& r : ranges)
        if (id >= r.first && id <= r.last)
            return r.kind;
    return McdKind::NoEff;
}

BlockU5m::BlockU5m(uint8_t mode, uint8_t configuration, uint16_t blockIndex)
    : Block(mode, configuration, blockIndex, workArea_)
{
    timerHolder_.programWord = 0;
    up_Timer_List_Construct(&timerHolder_.timer, &timerHead_, &timerTail_);
    for (McdIF*& m : modules_)
        m = &noEff_;
    modules_[static_cast<int>(McdKind::Thru)] = &thru_;
    float* const memory = workArea_ + kLfoPages + kScratch;
    rev_.reset(new (std::nothrow) McdU5mRev(workArea_, memory, kDelayMemory));
    rev3_.reset(new (std::nothrow) McdU5mRev(workArea_, memory, kDelayMemory));
    if (rev_)
        modules_[static_cast<int>(McdKind::Rev)] = rev_.get();
    if (rev3_)
        modules_[static_cast<int>(McdKind::Rev3)] = rev3_.get();
    er_.reset(new (std::nothrow) McdU5mEr(workArea_, memory, kDelayMemory));
    if (er_)
        modules_[static_cast<int>(McdKind::Er)] = er_.get();
    mod_.reset(new (std::nothrow) McdU5mMod(workArea_, memory, kDelayMemory));
    if (mod_)
        modules_[static_cast<int>(McdKind::Mod)] = mod_.get();
    dyn_.reset(new (std::nothrow) DynModules(workArea_));
    if (dyn_) {
        modules_[static_cast<int>(McdKind::Cmp)] = &dyn_->cmp;
        modules_[static_cast<int>(McdKind::Cdd)] = &dyn_->cdd;
        modules_[static_cast<int>(McdKind::Asim)] = &dyn_->asim;
        modules_[static_cast<int>(McdKind::Sdst)] = &dyn_->sdst;
        modules_[static_cast<int>(McdKind::Vdst)] = &dyn_->vdst;
        modules_[static_cast<int>(McdKind::Wdst)] = &dyn_->wdst;
        modules_[static_cast<int>(McdKind::Wdd)] = &dyn_->wdd;
        modules_[static_cast<int>(McdKind::MCmp)] = &dyn_->mcmp;
        modules_[static_cast<int>(McdKind::DFlg)] = &dyn_->dflg;
        modules_[static_cast<int>(McdKind::DFlt)] = &dyn_->dflt;
        modules_[static_cast<int>(McdKind::DPha)] = &dyn_->dpha;
    }
    pha_.reset(new (std::nothrow) McdU5mPha(workArea_));
    if (pha_)
        modules_[static_cast<int>(McdKind::Pha)] = pha_.get();
    isol_.reset(new (std::nothrow) McdU5mIsol(workArea_, memory, kDelayMemory));
    if (isol_)
        modules_[static_cast<int>(McdKind::Isol)] = isol_.get();
    dlrot_.reset(new (std::nothrow) McdU5mDlrot(workArea_, memory, kDelayMemory));
    if (dlrot_)
        modules_[static_cast<int>(McdKind::Dlrot)] = dlrot_.get();
    pch_.reset(new (std::nothrow) McdU5mPch(workArea_, memory, kDelayMemory));
    if (pch_)
        modules_[static_cast<int>(McdKind::Pch)] = pch_.get();
    lofi_.reset(new (std::nothrow) McdU5mLofi(workArea_));
    if (lofi_)
        modules_[static_cast<int>(McdKind::Lofi)] = lofi_.get();
    apan_.reset(new (std::nothrow) McdU5mAPan(workArea_, memory, kDelayMemory));
    if (apan_)
        modules_[static_cast<int>(McdKind::APan)] = apan_.get();
    tkm_.reset(new (std::nothrow) McdU5mTkm(workArea_));
    if (tkm_)
        modules_[static_cast<int>(McdKind::Tkm)] = tkm_.get();
    vflg_.reset(new (std::nothrow) McdU5mVFlg(workArea_, memory, kDelayMemory, table_));
    if (vflg_)
        modules_[static_cast<int>(McdKind::VFlg)] = vflg_.get();
    ring_.reset(new (std::nothrow) McdU5mRing(workArea_, memory, kDelayMemory, table_));
    if (ring_)
        modules_[static_cast<int>(McdKind::Ring)] = ring_.get();
    drot_.reset(new (std::nothrow) McdU5mDrot(workArea_, memory, kDelayMemory));
    if (drot_)
        modules_[static_cast<int>(McdKind::Drot)] = drot_.get();
    working_.coefSlotCount = 96;
    working_.lfoSlotCount = 6;
    working_.blockTableSize = kBlockTable;
    working_.coefImage = coefImage_;
    working_.adrsImage = adrsImage_;
    working_.lfoImage = lfoImage_;
    working_.repeatTimerHolder = &timerHolder_;
    working_.baseTypeId = 123;
    working_.familyRecord = nullptr;
    working_.typeIndex = 0;
    module_ = &noEff_;
}

BlockU5m::~BlockU5m() = default;

void BlockU5m::SendBlockTbl(uint32_t start, uint32_t count, const uint16_t* words)
{
    if (start >= kBlockTable)
        return;
    const uint32_t room = kBlockTable - start;
    const uint32_t n = count < room ? count : room;
    for (uint32_t k = 0; k < n; ++k)
        table_[start + k] = static_cast<float>(static_cast<int16_t>(words[k])) / 32768.0f;
}

void BlockU5m::ResetTimer()
{
    up_TimerDetach(&timerHolder_.timer);
}

void BlockU5m::SetMcd()
{
    module_ = modules_[static_cast<int>(sef_ModuleKindOf(working_.baseTypeId))];
}

BlockU5mNew::BlockU5mNew(uint8_t mode, uint8_t configuration, uint16_t blockIndex)
    : BlockU5m(mode, configuration, blockIndex)
{
    working_.driveRef = 68;
}

// ---- Common table ----

void uS_LsiSendCommonTbl(UP_CChipInfo_s*, uint32_t start, uint32_t count, const uint16_t* words)
{
    if (start >= kTblCmnSize)
        return;
    const uint32_t room = kTblCmnSize - start;
    const uint32_t n = count < room ? count : room;
    for (uint32_t k = 0; k < n; ++k)
        s_tblCmn[start + k] = static_cast<float>(words[k]) / 32768.0f;
}

TblCmnLocal::TblCmnLocal()
{
    UP_CChipInfo_s chip;
    chip.sendTable = uS_LsiSendCommonTbl;
    up_SetFixedTable(&chip);
}

void TblCmnLocal::SetData(uint32_t start, uint32_t count, const uint16_t* words)
{
    uS_LsiSendCommonTbl(nullptr, start, count, words);
}

namespace {
// At program start: the tables computed by rule, then the common table.
struct StartUp {
    StartUp() { up_PrepareTables(); }
} s_prepareTables;
const TblCmnLocal s_loadCommonTable;
} // namespace

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff

keff::dmi::up::sef::BlockU5m* up_sef_u5m_Create(uint8_t mode, uint8_t configuration, uint16_t blockIndex)
{
    auto* b = new (std::nothrow) keff::dmi::up::sef::BlockU5m(mode, configuration, blockIndex);
    if (b)
        b->Initialize();
    return b;
}

keff::dmi::up::sef::BlockU5m* up_sef_u5m_CreateNew(uint8_t mode, uint8_t configuration, uint16_t blockIndex)
{
    auto* b = new (std::nothrow) keff::dmi::up::sef::BlockU5mNew(mode, configuration, blockIndex);
    if (b)
        b->Initialize();
    return b;
}
