#include "Holders.h"

namespace ksyn {
namespace SoftGLS2 {

int32_t ksyn_sgls2_ConvertDcfType(int32_t t)
{
    static const int32_t kMap[19] = {1, 2, 3, 4, 0, 5, 0, 0, 6, 7, 0, 0, 0, 8, 9, 10, 11, 12, 13};
    return t >= 0 && t <= 18 ? kMap[t] : 0;
}

int32_t ksyn_sgls2_ConvertEqType(int32_t type)
{
    return type >= 0 && type < 6 ? type : 2;
}

bool CDcf::Initialize(unit2::TVtgDcfCmn* left, unit2::TVtgDcfCmn* right, VTG_TAG_VR* block, float* bufL,
                      float* bufR, int index)
{
    if (!left || !right || !block || !bufL || !bufR || index < 0 || index >= unit2::kChannels)
        return false;
    vr_ = block;
    if (!unit_[0].Initialize(left, bufL, bufL, index) || !unit_[1].Initialize(right, bufR, bufR, index))
        return false;
    unit_[0].SetTwin(unit_[1]);
    return ceg_.Initialize(unit2::kPage) && cm_.Initialize(unit2::kPage);
}

void CDcf::SetSampleRate(float rate)
{
    takeLike();
    unit_[0].SetSampleRate(rate);
    unit_[1].SetSampleRate(rate);
    ceg_.SetSampleRate(rate);
    cm_.SetSampleRate(rate);
}

void CDcf::SetParameter(int kind, float value)
{
    takeLike();
    for (unit2::CVtgDcf& u : unit_) {
        switch (kind) {
        case 3: u.SetCharaLimit(value == 1.0f ? 1 : (value == 2.0f ? 2 : 0)); break;
        case 8: u.SetSoftCeg(value > 0.5f); break;
        case 10: u.SetCustomRange(value > 0.5f); break;
        case 11: u.SetCustomMax(static_cast<int32_t>(value)); break;
        case 12: u.SetCustomMin(static_cast<int32_t>(value)); break;
        default: break;
        }
    }
    if (kind == 5)
        ceg_.SetSusRate(static_cast<int32_t>(value));
}

void CDcf::SetActivate(int reg, int stage)
{
    takeLike();
    const int s = stage == 1 ? 1 : 0;
    const VTG_VR_LFO_UNIT& lfo = vr_->lfo[0];
    switch (reg) {
    case 21: cm_.SetLegDepth(lfo.legDepth[2]); break;
    case 36:
        for (unit2::CVtgDcf& u : unit_)
            u.SetCutoff(s, vr_->dcf[s].cutoff);
        break;
    case 37:
        for (unit2::CVtgDcf& u : unit_)
            u.SetCutoffRate(s, vr_->dcf[s].cutoffRate);
        break;
    case 38:
        for (unit2::CVtgDcf& u : unit_)
            u.SetReso(s, vr_->dcf[s].resonance);
        break;
    case 39: cm_.SetDepth(lfo.cmDepth); break;
    case 40: ceg_.SetHldTime(vr_->cegHold); break;
    case 41: ceg_.Set1stRate(vr_->cegRate[0]); break;
    case 42: ceg_.Set2ndRate(vr_->cegRate[1]); break;
    case 43: ceg_.Set3rdRate(vr_->cegRate[2]); break;
    case 44: ceg_.SetRlsRate(vr_->cegRlsRate); break;
    case 45: ceg_.Set1stLevel(vr_->cegLevel[0]); break;
    case 46: ceg_.Set2ndLevel(vr_->cegLevel[1]); break;
    case 47: ceg_.Set3rdLevel(vr_->cegLevel[2]); break;
    case 48: ceg_.SetRlsLevel(vr_->cegRlsLevel); break;
    default: break;
    }
}

void CDcf::SetKeyOn(int32_t lfoPhase, float lfoEg)
{
    takeLike();
    ceg_.SetKeyOn(vr_->cegOn == 1, vr_->cegExpRate == 1, vr_->cegHold, vr_->cegRate[0], vr_->cegRate[1],
                  vr_->cegRate[2], vr_->cegInitLevel, vr_->cegLevel[0], vr_->cegLevel[1], vr_->cegLevel[2]);
    const VTG_VR_LFO_UNIT& l1 = vr_->lfo[0];
    const VTG_VR_LFO_UNIT& l3 = vr_->lfo[2];
    const bool own = l3.own == 1;
    const uint32_t wave = own ? l3.wave : l1.wave;
    cm_.SetFreeWaveSlot(own ? l3.freeWaveSlot : l1.freeWaveSlot);
    cm_.SetKeyOn(lfoPhase, lfoEg, static_cast<int32_t>(wave > 17 ? 17 : wave), own ? l3.phase : l1.phase,
                 l1.invert[2] == 1, l1.cmDepth, 0, l1.legSwitch[2] == 1, l1.legDepth[2], l1.maxDepth[2]);
    unit2::T_VtgDcfUnitPrm prm;
    for (int s = 0; s < 2; ++s) {
        const VTG_VR_DCF_UNIT& d = vr_->dcf[s];
        prm.stage[s] = {ksyn_sgls2_ConvertDcfType(d.type), d.cutoff, d.cutoffRate, d.resonance, d.inLevel,
                        d.outLevel, d.cegEnable == 1, d.cmEnable == 1};
    }
    for (unit2::CVtgDcf& u : unit_)
        u.SetKeyOn(vr_->dcfRange == 1 ? 1 : 0, vr_->dcfConnect == 1 ? 1 : 0, prm);
}

void CDcf::ProcessParameter(int32_t lfoPhase, float lfoEg)
{
    const float ceg = ceg_.GetCurrent();
    const float lfo = cm_.GetCurrent();
    const float offset = cm_.GetOffset();
    ceg_.Process();
    cm_.Process(lfoPhase, lfoEg);
    // Both units always hold the same settings (every setter reaches both):
    // the right one takes the left one's results, its registers at once,
    // the rest when it is next needed (takeLike).
    unit_[0].ProcessParameterMirrored(ceg, lfo, offset);
}

void CDcf::ProcessPage(bool monoGroup)
{
    if (monoGroup)
        unit2::CVtgDcf::ProcessPageMono(unit_[0], unit_[1]);
    else
        unit2::CVtgDcf::ProcessPagePair(unit_[0], unit_[1]);
}

void CDcf::ProcessPageTwo(CDcf& a, bool monoA, CDcf& b, bool monoB)
{
    if (monoA && monoB) {
        unit2::CVtgDcf::ProcessPageMonoTwo(a.unit_[0], a.unit_[1], b.unit_[0], b.unit_[1]);
        return;
    }
    a.ProcessPage(monoA);
    b.ProcessPage(monoB);
}

void CDcf::ProcessPageFour(CDcf* const g[4], const bool mono[4])
{
    if (mono[0] && mono[1] && mono[2] && mono[3]) {
        unit2::CVtgDcf* const left[4] = {&g[0]->unit_[0], &g[1]->unit_[0], &g[2]->unit_[0], &g[3]->unit_[0]};
        unit2::CVtgDcf* const right[4] = {&g[0]->unit_[1], &g[1]->unit_[1], &g[2]->unit_[1], &g[3]->unit_[1]};
        unit2::CVtgDcf::ProcessPageMonoFour(left, right);
        return;
    }
    ProcessPageTwo(*g[0], mono[0], *g[1], mono[1]);
    ProcessPageTwo(*g[2], mono[2], *g[3], mono[3]);
}

bool CCeq::Initialize(unit2::TVtgCeqCmn* left, unit2::TVtgCeqCmn* right, VTG_TAG_VR* block, float* bufL,
                      float* bufR, int index)
{
    if (!left || !right || !block || !bufL || !bufR || index < 0 || index >= unit2::kChannels)
        return false;
    vr_ = block;
    return unit_[0].Initialize(left, bufL, bufL, index) && unit_[1].Initialize(right, bufR, bufR, index);
}

void CCeq::GetCoef(int stage, uint32_t out[5]) const
{
    const VTG_VR_CEQ_STAGE& st = vr_->ceq[stage];
    if (coefForm_) {
        for (int i = 0; i < 5; ++i)
            out[i] = st.coef[i];
        return;
    }
    unit2::ksyn_unit2_vtg_ceq_CalcCoef(type_[stage], static_cast<uint32_t>(st.prm.f1Cutoff), st.prm.f1Gain,
                                       static_cast<uint32_t>(st.prm.f2Cutoff), st.prm.f2Gain, st.prm.resonance,
                                       level_[stage], out);
}

void CCeq::SetKeyOn()
{
    uint32_t sets[3][5];
    for (int s = 0; s < 3; ++s) {
        if (!coefForm_) {
            type_[s] = ksyn_sgls2_ConvertEqType(static_cast<int32_t>(vr_->ceq[s].prm.type));
            level_[s] = vr_->ceq[s].prm.level;
        }
        GetCoef(s, sets[s]);
    }
    for (unit2::CVtgCeq& u : unit_)
        u.SetKeyOn(vr_->ceqShift, sets[0], sets[1], sets[2]);
}

void CCeq::SetActivate(int reg, int stage)
{
    if (reg != 49 || stage < 0 || stage > 2)
        return;
    uint32_t set[5];
    GetCoef(stage, set);
    unit_[0].SetCoef(stage, set);
    unit_[1].SetCoef(stage, set);
}

void CCeq::ProcessPage(bool monoGroup)
{
    if (monoGroup)
        unit2::CVtgCeq::ProcessPageMono(unit_[0], unit_[1]);
    else
        unit2::CVtgCeq::ProcessPagePair(unit_[0], unit_[1]);
}

void CCeq::ProcessPageTwo(CCeq& a, bool monoA, CCeq& b, bool monoB)
{
    if (monoA && monoB) {
        unit2::CVtgCeq::ProcessPageMonoTwo(a.unit_[0], a.unit_[1], b.unit_[0], b.unit_[1]);
        return;
    }
    a.ProcessPage(monoA);
    b.ProcessPage(monoB);
}

void CCeq::ProcessPageFour(CCeq* const g[4], const bool mono[4])
{
    if (mono[0] && mono[1] && mono[2] && mono[3]) {
        unit2::CVtgCeq* const left[4] = {&g[0]->unit_[0], &g[1]->unit_[0], &g[2]->unit_[0], &g[3]->unit_[0]};
        unit2::CVtgCeq* const right[4] = {&g[0]->unit_[1], &g[1]->unit_[1], &g[2]->unit_[1], &g[3]->unit_[1]};
        unit2::CVtgCeq::ProcessPageMonoFour(left, right);
        return;
    }
    ProcessPageTwo(*g[0], mono[0], *g[1], mono[1]);
    ProcessPageTwo(*g[2], mono[2], *g[3], mono[3]);
}

void CDcf::ProcessPageEight(CDcf* const g[8], const bool mono[8])
{
    bool allMono = true;
    for (int i = 0; i < 8; ++i)
        allMono = allMono && mono[i];
    if (allMono) {
        unit2::CVtgDcf* left[8];
        unit2::CVtgDcf* right[8];
        for (int i = 0; i < 8; ++i) {
            left[i] = &g[i]->unit_[0];
            right[i] = &g[i]->unit_[1];
        }
        unit2::CVtgDcf::ProcessPageMonoEight(left, right);
        return;
    }
    ProcessPageFour(g, mono);
    ProcessPageFour(g + 4, mono + 4);
}

void CCeq::ProcessPageEight(CCeq* const g[8], const bool mono[8])
{
    bool allMono = true;
    for (int i = 0; i < 8; ++i)
        allMono = allMono && mono[i];
    if (allMono) {
        unit2::CVtgCeq* left[8];
        unit2::CVtgCeq* right[8];
        for (int i = 0; i < 8; ++i) {
            left[i] = &g[i]->unit_[0];
            right[i] = &g[i]->unit_[1];
        }
        unit2::CVtgCeq::ProcessPageMonoEight(left, right);
        return;
    }
    ProcessPageFour(g, mono);
    ProcessPageFour(g + 4, mono + 4);
}

} // namespace SoftGLS2
} // namespace ksyn
