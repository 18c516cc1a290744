#include "keff_dmi.h"

#include "sef_block.h"
#include "uef_preset.h"
#include "synth/engine/dsp-util/KlibConvert.h"

#include <cmath>
#include <new>

namespace keff {
namespace dmi {

CCore::CCore(const Settings& s)
    : blockKind_(s.blockKind), mode_(s.mode), configuration_(s.configuration), blockIndex_(s.blockIndex),
      msbLimit_(s.msbLimit)
{
}

CCore::~CCore()
{
    delete block_;
}

bool CCore::Initialize()
{
    block_ = CreateUpBlock(mode_, configuration_, blockIndex_);
    if (!block_)
        return false;
    msb_ = mode_ == 1 ? 0 : 64;
    lsb_ = 0;
    SetType();
    block_->SetSampleRate(44100.0f);
    return true;
}

int32_t CCore::GetVersion(uint32_t* a, uint32_t* b, uint32_t* c, uint32_t* d)
{
    if (!a || !b || !c || !d)
        return kBadArgument;
    *a = version_[0];
    *b = version_[1];
    *c = version_[2];
    *d = version_[3];
    return kOk;
}

int32_t CCore::Reset()
{
    return kNotSupported;
}

int32_t CCore::SetSampleRate(float rate)
{
    // A rate that is not a positive finite number is refused.
    if (!(rate > 0.0f) || std::isinf(rate))
        return kBadArgument;
    block_->SetSampleRate(rate);
    return kOk;
}

int32_t CCore::SetParameter(int, int, float)
{
    return kNotSupported;
}

int32_t CCore::GetParameter(int, int, float*)
{
    return kNotSupported;
}

int32_t CCore::SetType()
{
    uint32_t id = uef_GetBaseEffectTypeID(blockKind_, msb_, lsb_);
    if (id == 0) {
        lsb_ = static_cast<uint16_t>(lsb_ & 0xFFE0u);
        id = uef_GetBaseEffectTypeID(blockKind_, msb_, lsb_);
    }
    if (id == 0) {
        msb_ = (mode_ == 1 && msb_ < msbLimit_) ? 0 : 64;
        lsb_ = 0;
        id = uef_GetBaseEffectTypeID(blockKind_, msb_, lsb_);
        if (id == 0)
            return kBadArgument;
    }
    uint16_t user[32], hidden[32];
    uef_GetDefaultUserParameterList(blockKind_, msb_, lsb_, user);
    uef_GetDefaultHiddenParameterList(blockKind_, msb_, lsb_, hidden);
    if (uef_GetControlParameterListExists(blockKind_, msb_, lsb_) == 127)
        uef_GetControlParameterList(blockKind_, msb_, lsb_, control_);
    else
        uef_GetControlParameterList(blockKind_, msb_, static_cast<uint16_t>(lsb_ & 0xFFE0u), control_);
    block_->SetType(id, user, hidden);
    return kOk;
}

int32_t CCore::SetDmiParameter(int kind, int index, short value)
{
    const uint16_t u = static_cast<uint16_t>(value);
    switch (kind) {
    case 0:
        if (blockIndex_ != 2)
            return kNotSupported;
        if (value != 0 && value != 1)
            return kBadArgument;
        mode_ = value == 1 ? 1 : 2;
        block_->SetMode(mode_);
        return kOk;
    case 1:
    case 2:
        if (u > 127)
            return kBadArgument;
        (kind == 1 ? msb_ : lsb_) = u;
        return SetType();
    case 3:
        if (index < 0 || index > 31)
            return kBadArgument;
        block_->SetUprm(static_cast<uint8_t>(index), u);
        return kOk;
    case 6:
        if (index < 0 || index > 31)
            return kBadArgument;
        if (control_[index] == 127)
            block_->SetCprm(static_cast<uint8_t>(index), value);
        return kOk;
    default:
        return kBadArgument;
    }
}

int32_t CCore::GetDmiParameter(int kind, int index, short* value)
{
    if (!value)
        return kBadArgument;
    uint16_t v = 0;
    switch (kind) {
    case 1: v = msb_; break;
    case 2: v = lsb_; break;
    case 3:
    case 4:
    case 5:
    case 7: {
        if (index < 0 || index > 31)
            return kBadArgument;
        const uint8_t i = static_cast<uint8_t>(index);
        v = kind == 3 ? block_->GetUprm(i)
            : kind == 4 ? block_->GetUmax(i)
            : kind == 5 ? block_->GetUmin(i)
                        : (control_[i] == 127 ? 1 : 0);
        break;
    }
    default: return kBadArgument;
    }
    *value = static_cast<short>(v);
    return kOk;
}

int32_t CCore::Process(float** inputs, float** outputs, int count)
{
    if (!inputs || !outputs || !inputs[0] || !inputs[1] || !outputs[0] || !outputs[1] || count <= 0)
        return kOk;
    KlibFtzDaz guard(true);
    block_->Process(inputs, outputs, count);
    return kOk;
}

namespace KeffDmi {

CRevModel::CRevModel() : CCore({2, 1, 0, 0, 0xFFFF}) {}
CChoModel::CChoModel() : CCore({3, 1, 0, 1, 0xFFFF}) {}
CVarModel::CVarModel() : CCore({4, 2, 0, 2, 64}) {}

up::sef::BlockU5m* CRevModel::CreateUpBlock(uint8_t m, uint8_t c, uint16_t i) { return up_sef_u5m_Create(m, c, i); }
up::sef::BlockU5m* CChoModel::CreateUpBlock(uint8_t m, uint8_t c, uint16_t i) { return up_sef_u5m_Create(m, c, i); }
up::sef::BlockU5m* CVarModel::CreateUpBlock(uint8_t m, uint8_t c, uint16_t i) { return up_sef_u5m_Create(m, c, i); }
up::sef::BlockU5m* CRevModelNew::CreateUpBlock(uint8_t m, uint8_t c, uint16_t i)
{
    return up_sef_u5m_CreateNew(m, c, i);
}
up::sef::BlockU5m* CChoModelNew::CreateUpBlock(uint8_t m, uint8_t c, uint16_t i)
{
    return up_sef_u5m_CreateNew(m, c, i);
}
up::sef::BlockU5m* CVarModelNew::CreateUpBlock(uint8_t m, uint8_t c, uint16_t i)
{
    return up_sef_u5m_CreateNew(m, c, i);
}

} // namespace KeffDmi

namespace {

template <typename Model>
CCore* make()
{
    Model* core = new (std::nothrow) Model();
    if (!core)
        return nullptr;
    if (!core->Initialize()) {
        delete core;
        return nullptr;
    }
    return core;
}

} // namespace

} // namespace dmi
} // namespace keff

using namespace keff::dmi::KeffDmi;

keff::dmi::CCore* keff_dmi_CreateRev() { return keff::dmi::make<CRevModel>(); }
keff::dmi::CCore* keff_dmi_CreateRevNew() { return keff::dmi::make<CRevModelNew>(); }
keff::dmi::CCore* keff_dmi_CreateCho() { return keff::dmi::make<CChoModel>(); }
keff::dmi::CCore* keff_dmi_CreateChoNew() { return keff::dmi::make<CChoModelNew>(); }
keff::dmi::CCore* keff_dmi_CreateVar() { return keff::dmi::make<CVarModel>(); }
keff::dmi::CCore* keff_dmi_CreateVarNew() { return keff::dmi::make<CVarModelNew>(); }
