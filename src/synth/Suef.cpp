#include "Suef.h"

#include "effects/keff_dmi.h"
#include "effects/sef_block.h"
#include "effects/sef_held.h"
#include "synth/engine/dsp-util/KlibBuf.h"
#include "synth/engine/dsp-util/KlibNoFma.h"
#include "synth/engine/dsp-util/KlibVec4.h"

#include <cmath>
#include <new>

namespace ksyn {
namespace sutg {

namespace {

struct Lnr {
    float v[64];
    Lnr()
    {
        for (int k = 0; k < 64; ++k)
            v[k] = static_cast<float>(std::exp2(k / 64.0));
    }
};
const Lnr s_tblLnr_Log2_Theory;

const int16_t s_tblLog2_Rtn_UpCalc[128] = {
    -1024, -448, -384, -348, -320, -300, -284, -268, -256, -244, -236, -228, -220, -212, -204, -196,
    -192,  -188, -180, -176, -172, -168, -164, -160, -156, -152, -148, -144, -140, -136, -132, -132,
    -128,  -124, -124, -120, -116, -116, -112, -108, -108, -104, -104, -100, -100, -96,  -96,  -92,
    -92,   -88,  -88,  -84,  -84,  -80,  -80,  -76,  -76,  -76,  -72,  -72,  -68,  -68,  -68,  -64,
    -64,   -64,  -60,  -60,  -56,  -56,  -56,  -52,  -52,  -52,  -52,  -48,  -48,  -48,  -44,  -44,
    -44,   -40,  -40,  -40,  -40,  -36,  -36,  -36,  -32,  -32,  -32,  -32,  -28,  -28,  -28,  -28,
    -24,   -24,  -24,  -24,  -24,  -20,  -20,  -20,  -20,  -16,  -16,  -16,  -16,  -16,  -12,  -12,
    -12,   -12,  -12,  -8,   -8,   -8,   -8,   -8,   -4,   -4,   -4,   -4,   -4,   0,    0,    0};

const int16_t s_tblLog2_Pan_UpCalc[132] = {
    -1024, -1024, -408, -344, -304, -276, -256, -240, -228, -212, -204, -192, -184, -176, -168, -164, -156,
    -148, -144, -140, -136, -128, -124, -120, -116, -112, -108, -108, -104, -100, -96, -92, -92, -88,
    -84, -84, -80, -76, -76, -72, -72, -68, -68, -64, -64, -60, -60, -56, -56, -52, -52,
    -48, -48, -48, -44, -44, -44, -40, -40, -40, -36, -36, -36, -32, -32, -32, -28, -28,
    -28, -28, -24, -24, -24, -24, -20, -20, -20, -20, -20, -16, -16, -16, -16, -16, -16,
    -12, -12, -12, -12, -12, -12, -8, -8, -8, -8, -8, -8, -8, -8, -4, -4, -4,
    -4, -4, -4, -4, -4, -4, -4, -4, -4, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,};

const uint8_t T_GML2_REV_MSB_LSB[9][2] = {{0x02, 0x05}, {0x02, 0x06}, {0x02, 0x07}, {0x01, 0x06}, {0x01, 0x07},
                                         {0x01, 0x07}, {0x01, 0x07}, {0x01, 0x07}, {0x04, 0x07}};
const uint8_t T_GML2_CHO_MSB_LSB[6][2] = {{0x41, 0x03}, {0x41, 0x04}, {0x41, 0x05},
                                         {0x41, 0x06}, {0x41, 0x07}, {0x43, 0x07}};

const uint8_t T_GML2_REV_TIME_TO_QX[128] = {
    0x03, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05, 0x05,
    0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x07, 0x07, 0x07, 0x07, 0x07, 0x07, 0x08, 0x08, 0x08,
    0x08, 0x08, 0x09, 0x09, 0x09, 0x09, 0x0A, 0x0A, 0x0A, 0x0A, 0x0B, 0x0B, 0x0B, 0x0B, 0x0C, 0x0C,
    0x0C, 0x0D, 0x0D, 0x0D, 0x0E, 0x0E, 0x0E, 0x0F, 0x0F, 0x0F, 0x10, 0x10, 0x11, 0x11, 0x11, 0x12,
    0x12, 0x13, 0x13, 0x14, 0x14, 0x15, 0x15, 0x16, 0x16, 0x17, 0x17, 0x18, 0x19, 0x19, 0x1A, 0x1B,
    0x1B, 0x1C, 0x1D, 0x1D, 0x1E, 0x1F, 0x20, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x32, 0x32, 0x32, 0x33, 0x33, 0x33, 0x34, 0x34,
    0x34, 0x34, 0x35, 0x35, 0x35, 0x36, 0x36, 0x36, 0x37, 0x37, 0x38, 0x38, 0x38, 0x39, 0x39, 0x3A};

const uint8_t T_GML2_CHO_RATE_TO_QX[128] = {
    0x00, 0x03, 0x06, 0x09, 0x0C, 0x0E, 0x11, 0x14, 0x17, 0x1A, 0x1D, 0x20, 0x23, 0x26, 0x29, 0x2C,
    0x2E, 0x31, 0x34, 0x37, 0x3A, 0x3D, 0x40, 0x41, 0x43, 0x44, 0x46, 0x47, 0x49, 0x4A, 0x4C, 0x4C,
    0x4D, 0x4E, 0x4F, 0x4F, 0x50, 0x51, 0x52, 0x52, 0x53, 0x54, 0x54, 0x55, 0x56, 0x57, 0x57, 0x58,
    0x58, 0x59, 0x59, 0x59, 0x5A, 0x5A, 0x5B, 0x5B, 0x5B, 0x5C, 0x5C, 0x5C, 0x5D, 0x5D, 0x5D, 0x5E,
    0x5E, 0x5F, 0x5F, 0x5F, 0x60, 0x60, 0x60, 0x61, 0x61, 0x61, 0x62, 0x62, 0x63, 0x63, 0x63, 0x64,
    0x64, 0x64, 0x65, 0x65, 0x65, 0x65, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x67, 0x67, 0x67, 0x67,
    0x67, 0x68, 0x68, 0x68, 0x68, 0x68, 0x68, 0x69, 0x69, 0x69, 0x69, 0x69, 0x6A, 0x6A, 0x6A, 0x6A,
    0x6A, 0x6A, 0x6B, 0x6B, 0x6B, 0x6B, 0x6B, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x6C, 0x6D, 0x6D, 0x6D};

uint8_t choDepthChorus(int v)
{
    const int r = (94 * v + 121) / 55;
    return static_cast<uint8_t>(r > 127 ? 127 : r);
}
uint8_t choDepthFlanger(int v)
{
    const int r = (41 * v + 47) / 12;
    return static_cast<uint8_t>(r > 127 ? 127 : r);
}
uint8_t choFbChorus(int v)
{
    const int r = 0x40 + (2 * v + 1) / 3;
    return static_cast<uint8_t>(r > 127 ? 127 : r);
}
uint8_t choFbFlanger(int v)
{
    return static_cast<uint8_t>(0x40 + v / 2);
}

enum Path { RevMain, ChoMain, ChoRev, VarMain, VarRev, VarCho };
constexpr float kScale = 2.0f;

// r = (r + a ga) + b gb, sample by sample: two klib_buf_MulAdd passes in
// one, each sum in the same order.
KLIB_NO_FP_CONTRACT void addTwo(float* r, const float* a, float ga, const float* b, float gb, int n)
{
    const KlibV4 gav = klib_v4_splat(ga), gbv = klib_v4_splat(gb);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        klib_v4_store(r + i, (klib_v4_load(r + i) + klib_v4_load(a + i) * gav) + klib_v4_load(b + i) * gbv);
    for (; i < n; ++i)
        r[i] = (r[i] + a[i] * ga) + b[i] * gb;
}

// m = (((m + a ga) + b gb) + c gc) s: three klib_buf_MulAdd passes and a
// klib_buf_MulRep in one, in the same order.
KLIB_NO_FP_CONTRACT void addThreeScaled(float* m, const float* a, float ga, const float* b, float gb, const float* c,
                                        float gc, float s, int n)
{
    const KlibV4 gav = klib_v4_splat(ga), gbv = klib_v4_splat(gb), gcv = klib_v4_splat(gc), sv = klib_v4_splat(s);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const KlibV4 v = ((klib_v4_load(m + i) + klib_v4_load(a + i) * gav) + klib_v4_load(b + i) * gbv) +
                         klib_v4_load(c + i) * gcv;
        klib_v4_store(m + i, v * sv);
    }
    for (; i < n; ++i)
        m[i] = (((m[i] + a[i] * ga) + b[i] * gb) + c[i] * gc) * s;
}

} // namespace

constexpr int16_t CSuef::kDefaultType[6];

float CSuef::GetLnr_Log2(int32_t x)
{
    if (x < -1023)
        return 0.0f;
    const int32_t e = (x + 1024) >> 6;
    return std::ldexp(s_tblLnr_Log2_Theory.v[x & 63], e - 16);
}

int32_t CSuef::GetLog2_M0375dB(int32_t v)
{
    if (v < 0)
        v = 0;
    if (v >= 255)
        return -1024;
    return -4 * v;
}

void CSuef::GetLog2_Pan(int32_t p, int32_t* left, int32_t* right)
{
    if (p < 1)
        p = 1;
    if (p > 127)
        p = 127;
    *left = s_tblLog2_Pan_UpCalc[128 - p];
    *right = s_tblLog2_Pan_UpCalc[p];
}

int32_t CSuef::GetLog2_Rtn(int32_t v)
{
    return s_tblLog2_Rtn_UpCalc[v < 0 ? 0 : (v > 127 ? 127 : v)];
}

int32_t CSuef::GetLog2_Db(float dB)
{
    return dB > -96.0f ? static_cast<int32_t>(dB / 6.0f * 64.0f) : -1024;
}

CSuef::CSuef() = default;

CSuef::~CSuef()
{
    for (keff::dmi::CCore*& c : cores_) {
        delete c;
        c = nullptr;
    }
}

bool CSuef::Initialize(int page, float* mainL, float* mainR, float* revL, float* revR, float* choL, float* choR,
                       float* varL, float* varR)
{
    float* buses[8] = {mainL, mainR, revL, revR, choL, choR, varL, varR};
    if (page <= 0)
        return false;
    for (float* b : buses)
        if (!b)
            return false;
    keff::dmi::CCore* (*makers[3])() = {keff_dmi_CreateRevNew, keff_dmi_CreateChoNew, keff_dmi_CreateVarNew};
    for (int i = 0; i < 3; ++i) {
        cores_[i] = makers[i]();
        if (!cores_[i]) {
            for (keff::dmi::CCore*& c : cores_) {
                delete c;
                c = nullptr;
            }
            return false;
        }
    }
    page_ = page;
    for (int i = 0; i < 8; ++i)
        bus_[i] = buses[i];
    busesApart_ = true;
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            busesApart_ = busesApart_ && (bus_[i] + page_ <= bus_[j] || bus_[j] + page_ <= bus_[i]);
    Reset();
    SetSampleRate(44100.0f);
    return true;
}

void CSuef::Reset()
{
    revReturn_ = 64;
    revPan_ = 64;
    choReturn_ = 64;
    choPan_ = 64;
    choToRev_ = 0;
    varReturn_ = 64;
    varPan_ = 64;
    varToRev_ = 0;
    varToCho_ = 0;
    insVolume_ = 0;
    insPan_ = 64;
    insToRev_ = 127;
    insToCho_ = 127;
    varConnection_ = 0;
    insAssign_ = {0, 17, 0};
    ResetTcn();
    for (int b = 0; b < 3; ++b) {
        cores_[b]->SetDmiParameter(1, 0, kDefaultType[2 * b]);
        cores_[b]->SetDmiParameter(2, 0, kDefaultType[2 * b + 1]);
    }
    for (int j = 0; j < 16; ++j)
        varMsb_[j] = varLsb_[j] = 0;
    ctrl_[0] = 0x7F;
    for (int i = 1; i < 6; ++i)
        ctrl_[i] = 0x40;
    GetCprmNum();
}

void CSuef::SetSampleRate(float rate)
{
    if (!(rate > 0.0f) || std::isinf(rate))
        return;
    for (keff::dmi::CCore* c : cores_)
        c->SetSampleRate(rate);
    for (KlibItpLvl& l : levels_)
        l.SetSampleRate(rate);
}

void CSuef::SetParameter(int block, int, int a, int b, float value)
{
    if (keff::dmi::CCore* c = core(block))
        c->SetParameter(a, b, value);
}

void CSuef::GetParameter(int block, int, int a, int b, float* value)
{
    if (keff::dmi::CCore* c = core(block); c && value)
        c->GetParameter(a, b, value);
}

void CSuef::SetDmiParameter(int block, int, int a, int b, short value)
{
    if (keff::dmi::CCore* c = core(block))
        c->SetDmiParameter(a, b, value);
}

void CSuef::GetDmiParameter(int block, int, int a, int b, short* value)
{
    if (keff::dmi::CCore* c = core(block); c && value)
        c->GetDmiParameter(a, b, value);
}

void CSuef::setPath(int path, int32_t level, int32_t panL, int32_t panR, float scale)
{
    KlibItpLvl& l = levels_[path];
    l.targetLevel[0] = GetLnr_Log2(level + panL) * scale * l.range;
    l.targetLevel[2] = GetLnr_Log2(level + panR) * scale * l.range;
}

void CSuef::recomputeReverb()
{
    int32_t pl, pr;
    GetLog2_Pan(revPan_, &pl, &pr);
    setPath(RevMain, GetLog2_Rtn(revReturn_), pl, pr, kScale);
}

void CSuef::recomputeChorus()
{
    int32_t pl, pr;
    GetLog2_Pan(choPan_, &pl, &pr);
    setPath(ChoMain, GetLog2_Rtn(choReturn_), pl, pr, kScale);
    setPath(ChoRev, GetLog2_Rtn(choToRev_), pl, pr, kScale);
}

void CSuef::recomputeVariationSystem()
{
    if (varConnection_ != 1)
        return;
    int32_t pl, pr;
    GetLog2_Pan(varPan_, &pl, &pr);
    setPath(VarMain, GetLog2_Rtn(varReturn_), pl, pr, kScale);
    setPath(VarRev, GetLog2_Rtn(varToRev_), pl, pr, kScale);
    setPath(VarCho, GetLog2_Rtn(varToCho_), pl, pr, kScale);
}

void CSuef::recomputeInsertion()
{
    if (varConnection_ != 0)
        return;
    int32_t pl, pr;
    GetLog2_Pan(insPan_, &pl, &pr);
    const int32_t vol = GetLog2_M0375dB(insVolume_);
    setPath(VarMain, vol - 96, pl, pr, kScale);
    // Assigned to an output, the block's sound bypasses the system effects.
    const bool output = insAssign_.target == 1;
    setPath(VarRev, output ? -1024 : vol + GetLog2_M0375dB(insToRev_) - 64, pl, pr, kScale);
    setPath(VarCho, output ? -1024 : vol + GetLog2_M0375dB(insToCho_) - 64, pl, pr, kScale);
}

void CSuef::ResetTcn()
{
    recomputeReverb();
    recomputeChorus();
    recomputeVariationSystem();
    recomputeInsertion();
    if (varConnection_ == 0 || varConnection_ == 1)
        cores_[2]->SetDmiParameter(0, 0, static_cast<short>(varConnection_));
}

void CSuef::GetCprmNum()
{
    ctrlFlag_ = false;
    for (int n = 0; n < 16; ++n) {
        short v = 0;
        if (cores_[2]->GetDmiParameter(7, n, &v) == 0 && v != 0) {
            ctrlFlag_ = true;
            ctrlParam_ = static_cast<uint8_t>(n);
            return;
        }
    }
}

void CSuef::EffectCtrlDepth()
{
    int16_t amount = 0;
    if (ctrlFlag_ && ctrlFunc_) {
        UEF_CTRL_PRM_s rec{0, 0, 0, 0, 0};
        ctrlFunc_(ctrlUser_, ctrl_[0], &rec, 1);
        const int16_t values[5] = {rec.modulation, rec.pitchBend, rec.channelPressure, rec.assign1, rec.assign2};
        for (int i = 0; i < 5; ++i) {
            const int d = ctrl_[1 + i];
            if (d == 0x40)
                continue;
            const int term = i == 1 ? (d - 64) * values[i] / 8192 : (d - 64) * values[i] / 64;
            amount = static_cast<int16_t>(amount + term);
        }
        if (amount > 127)
            amount = 127;
        if (amount < -127)
            amount = -127;
    }
    cores_[2]->SetDmiParameter(6, ctrlParam_, amount);
}

void CSuef::AttachPartCtrlPrmFunc(void* user, UEF_PART_CTRL_FUNC callback)
{
    ctrlUser_ = user;
    ctrlFunc_ = callback;
}

void CSuef::SetInsPan(int type, uint16_t number, uint8_t value)
{
    if (type != 0 || number != 0)
        return;
    insPan_ = value;
    recomputeInsertion();
}

void CSuef::SetInsVolume(int type, uint16_t number, uint8_t value)
{
    if (type != 0 || number != 0)
        return;
    insVolume_ = value;
    recomputeInsertion();
}

void CSuef::SetInsSend(int type, uint16_t number, uint16_t kind, uint8_t value)
{
    if (type != 0 || number != 0)
        return;
    if (kind == 1)
        insToRev_ = value;
    else if (kind == 2)
        insToCho_ = value;
    else
        return;
    recomputeInsertion();
}

void CSuef::SetInsAssign(int type, uint16_t number, uint32_t target, uint32_t kind, uint32_t index)
{
    if (type != 0 || number != 0)
        return;
    insAssign_ = {target, kind, static_cast<uint8_t>(index & 0xFF)};
    recomputeInsertion();
}

void CSuef::ProcessMessage(uint8_t kind, uint8_t index, uint8_t value)
{
    const uint8_t n = value > 127 ? 127 : value;
    switch (kind) {
    case 0: Reset(); break;
    case 2: case 3: cores_[0]->SetDmiParameter(kind - 1, 0, value); break;
    case 4: cores_[0]->SetDmiParameter(3, index, value); break;
    case 5: case 6: cores_[1]->SetDmiParameter(kind - 4, 0, value); break;
    case 7: cores_[1]->SetDmiParameter(3, index, value); break;
    case 8:
    case 9:
        cores_[2]->SetDmiParameter(kind - 7, 0, value);
        for (int j = 0; j < 16; ++j)
            varMsb_[j] = varLsb_[j] = 0;
        GetCprmNum();
        EffectCtrlDepth();
        break;
    case 10: {
        const int j = index & 0x7F;
        if (j > 15)
            break;
        if (index & 0x80)
            varMsb_[j] = value;
        else
            varLsb_[j] = value;
        cores_[2]->SetDmiParameter(3, j, static_cast<short>(((varMsb_[j] << 7) & 0x3FFF) | (varLsb_[j] & 0x7F)));
        break;
    }
    case 11:
        if (index < 6)
            ctrl_[index] = value;
        EffectCtrlDepth();
        break;
    case 12: revReturn_ = value; recomputeReverb(); break;
    case 13: revPan_ = value; recomputeReverb(); break;
    case 14: choReturn_ = value; recomputeChorus(); break;
    case 15: choPan_ = value; recomputeChorus(); break;
    case 16: choToRev_ = value; recomputeChorus(); break;
    case 17: varReturn_ = value; recomputeVariationSystem(); break;
    case 18: varPan_ = value; recomputeVariationSystem(); break;
    case 19: varToRev_ = value; recomputeVariationSystem(); break;
    case 20: varToCho_ = value; recomputeVariationSystem(); break;
    case 21:
        varConnection_ = value;
        if (value == 0 || value == 1) {
            cores_[2]->SetDmiParameter(0, 0, value);
            recomputeVariationSystem();
            recomputeInsertion();
        }
        GetCprmNum();
        EffectCtrlDepth();
        break;
    case 22: {
        const int r = (value <= 4 || value == 8) ? value : 4;
        gm2RevMsb_ = T_GML2_REV_MSB_LSB[r][0];
        ProcessMessage(2, 0, T_GML2_REV_MSB_LSB[r][0]);
        ProcessMessage(3, 0, T_GML2_REV_MSB_LSB[r][1]);
        break;
    }
    case 23:
        if (gm2RevMsb_ <= 4)
            ProcessMessage(4, 0, T_GML2_REV_TIME_TO_QX[n]);
        break;
    case 24: {
        const int r = value < 6 ? value : 2;
        gm2ChoMsb_ = T_GML2_CHO_MSB_LSB[r][0];
        ProcessMessage(5, 0, T_GML2_CHO_MSB_LSB[r][0]);
        ProcessMessage(6, 0, T_GML2_CHO_MSB_LSB[r][1]);
        ProcessMessage(16, 0, 0);
        break;
    }
    case 25:
        if (gm2ChoMsb_ == 0x41 || gm2ChoMsb_ == 0x43)
            ProcessMessage(7, 0, T_GML2_CHO_RATE_TO_QX[n]);
        break;
    case 26:
        if (gm2ChoMsb_ == 0x43)
            ProcessMessage(7, 1, choDepthFlanger(n));
        else if (gm2ChoMsb_ == 0x41)
            ProcessMessage(7, 1, choDepthChorus(n));
        break;
    case 27:
        if (gm2ChoMsb_ == 0x43)
            ProcessMessage(7, 2, choFbFlanger(n));
        else if (gm2ChoMsb_ == 0x41)
            ProcessMessage(7, 2, choFbChorus(n));
        break;
    case 28: ProcessMessage(16, 0, n); break;
    default: break;
    }
}

void CSuef::ProcessPage()
{
    float** mainLR = &bus_[0];
    float** rev = &bus_[2];
    float** cho = &bus_[4];
    float** var = &bus_[6];
    // A gain of exactly one leaves every sample as it is.
    if (inputGain_ != 1.0f)
        for (int i = 0; i < 8; i += 2)
            klib_buf_MulRep(bus_[i], inputGain_, bus_[i + 1], inputGain_, bus_[i], bus_[i + 1], page_);
    cores_[2]->Process(var, var, page_);
    // Held levels (the usual page) take their pass without the ramps' step;
    // a block whose outputs came out one value each (a resting block) adds
    // one product a side.
    // The plain forms (sef_EffectsUseBaseline) take every level's own pass
    // in turn.
    const bool plain = keff::dmi::up::sef::sef_EffectsBaseline();
    fused_ = false;
    auto send = [this, plain](int core, int path, float** in, float** out) {
        float v[2];
        if (plain)
            levels_[path].ProcessMulAdd(in[0], in[1], out[0], out[1], page_);
        else if (cores_[core]->block()->LastOutputValues(v))
            keff::dmi::up::sef::sef_levelMulAddValues(levels_[path], v[0], v[1], in[0], in[1], out[0], out[1], page_);
        else
            keff::dmi::up::sef::sef_levelMulAdd(levels_[path], in[0], in[1], out[0], out[1], page_);
    };
    // With the main bus's and the reverb bus's levels held and no two
    // buses overlapping, their sends are added after the last block that
    // writes what they read, each bus in one pass: no block reads the main
    // bus, and the reverb block reads its bus only after the chorus's
    // send, so each sample's sums are the ones below in the same order.
    auto held = [this](int path) {
        const KlibItpLvl& l = levels_[path];
        return l.level[0] == l.targetLevel[0] && l.level[2] == l.targetLevel[2];
    };
    if (!plain && busesApart_ && held(VarMain) && held(VarRev) && held(ChoMain) && held(ChoRev) && held(RevMain)) {
        fused_ = true;
        send(2, VarCho, var, cho);
        cores_[1]->Process(cho, cho, page_);
        for (int s = 0; s < 2; ++s)
            addTwo(rev[s], var[s], levels_[VarRev].level[2 * s], cho[s], levels_[ChoRev].level[2 * s], page_);
        cores_[0]->Process(rev, rev, page_);
        for (int s = 0; s < 2; ++s)
            addThreeScaled(mainLR[s], var[s], levels_[VarMain].level[2 * s], cho[s], levels_[ChoMain].level[2 * s],
                           rev[s], levels_[RevMain].level[2 * s], outputGain_, page_);
        return;
    }
    send(2, VarMain, var, mainLR);
    send(2, VarRev, var, rev);
    send(2, VarCho, var, cho);
    cores_[1]->Process(cho, cho, page_);
    send(1, ChoMain, cho, mainLR);
    send(1, ChoRev, cho, rev);
    cores_[0]->Process(rev, rev, page_);
    send(0, RevMain, rev, mainLR);
    klib_buf_MulRep(mainLR[0], outputGain_, mainLR[1], outputGain_, mainLR[0], mainLR[1], page_);
}

CSuef* suef_Create(int page, float* mainL, float* mainR, float* revL, float* revR, float* choL, float* choR,
                   float* varL, float* varR)
{
    CSuef* host = new (std::nothrow) CSuef;
    if (!host)
        return nullptr;
    if (!host->Initialize(page, mainL, mainR, revL, revR, choL, choR, varL, varR)) {
        delete host;
        return nullptr;
    }
    return host;
}

} // namespace sutg
} // namespace ksyn

using ksyn::sutg::CSuef;

void uef_Init(CSuef* host, void*)
{
    if (host)
        host->Reset();
}

void uef_RcvMessage(CSuef* host, uint32_t message)
{
    if (!host)
        return;
    const uint8_t b0 = static_cast<uint8_t>(message >> 24), b1 = static_cast<uint8_t>(message >> 16),
                  b2 = static_cast<uint8_t>(message >> 8), b3 = static_cast<uint8_t>(message);
    if (b0 == 0x00 && (b1 == 0x7E || b1 == 0x7F) && b2 == 0x00) {
        host->ProcessMessage(0, 0, 0);
        return;
    }
    if (b0 == 0x70 && (b1 == 0x91 || b1 == 0x92 || b1 == 0x93)) {
        host->ProcessMessage(0, 0, 0);
        return;
    }
    if (b0 == 0x71) {
        if (b1 == 0x01 && b2 <= 1)
            host->ProcessMessage(b2 == 0 ? 22 : 23, 0, b3);
        else if (b1 == 0x02 && b2 <= 4)
            host->ProcessMessage(static_cast<uint8_t>(24 + b2), 0, b3);
        return;
    }
    if (b0 != 0x02 || b1 != 0x01)
        return;
    const uint8_t ll = b2, v = b3;
    if (ll == 0x00) host->ProcessMessage(2, 0, v);
    else if (ll == 0x01) host->ProcessMessage(3, 0, v);
    else if (ll >= 0x02 && ll <= 0x0B) host->ProcessMessage(4, ll - 2, v);
    else if (ll == 0x0C) host->ProcessMessage(12, 0, v);
    else if (ll == 0x0D) host->ProcessMessage(13, 0, v);
    else if (ll >= 0x10 && ll <= 0x15) host->ProcessMessage(4, ll - 6, v);
    else if (ll == 0x20) host->ProcessMessage(5, 0, v);
    else if (ll == 0x21) host->ProcessMessage(6, 0, v);
    else if (ll >= 0x22 && ll <= 0x2B) host->ProcessMessage(7, ll - 0x22, v);
    else if (ll == 0x2C) host->ProcessMessage(14, 0, v);
    else if (ll == 0x2D) host->ProcessMessage(15, 0, v);
    else if (ll == 0x2E) host->ProcessMessage(16, 0, v);
    else if (ll >= 0x30 && ll <= 0x35) host->ProcessMessage(7, ll - 0x26, v);
    else if (ll == 0x40) host->ProcessMessage(8, 0, v);
    else if (ll == 0x41) host->ProcessMessage(9, 0, v);
    else if (ll >= 0x42 && ll <= 0x55) {
        const uint8_t i = static_cast<uint8_t>((ll - 0x42) / 2 | ((ll % 2 == 0) ? 0x80 : 0));
        host->ProcessMessage(10, i, v);
    } else if (ll >= 0x56 && ll <= 0x5A) host->ProcessMessage(static_cast<uint8_t>(17 + (ll - 0x56)), 0, v);
    else if (ll >= 0x5B && ll <= 0x60) host->ProcessMessage(11, ll - 0x5B, v);
    else if (ll >= 0x70 && ll <= 0x75) host->ProcessMessage(10, ll - 0x66, v);
}

void uef_RcvBulkMessage(CSuef*, const uint8_t*, uint32_t) {}
void uef_Timer(CSuef*, int) {}
void uef_SetInsPan(CSuef* host, int type, uint16_t number, uint8_t value)
{
    if (host)
        host->SetInsPan(type, number, value);
}
void uef_SetInsVolume(CSuef* host, int type, uint16_t number, uint8_t value)
{
    if (host)
        host->SetInsVolume(type, number, value);
}
void uef_SetInsSend(CSuef* host, int type, uint16_t number, uint16_t kind, uint8_t value)
{
    if (host)
        host->SetInsSend(type, number, kind, value);
}
void uef_SetInsAssign(CSuef* host, int type, uint16_t number, uint32_t target, uint32_t kind, uint32_t index)
{
    if (host)
        host->SetInsAssign(type, number, target, kind, index);
}
void uef_EffectCtrlDepth(CSuef* host)
{
    if (host)
        host->EffectCtrlDepth();
}
void uef_AttachPartCtrlPrmFunc(CSuef* host, void* user, UEF_PART_CTRL_FUNC callback)
{
    if (host)
        host->AttachPartCtrlPrmFunc(user, callback);
}
void uef_SetExtiPan(CSuef*) {}
void uef_SetExtiSend(CSuef*) {}
void uef_SetExtiVolume(CSuef*) {}
void uef_SetExtiAssign(CSuef*) {}
void uef_QmSendTune2Qmchor(CSuef*) {}
void uef_QmSendNtSht2Qmchor(CSuef*) {}
