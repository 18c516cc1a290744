#include "Amp.h"
#include "Osc.h"

#include "synth/engine/dsp-util/KlibNoFma.h"
#include "synth/engine/dsp-util/KlibVec4.h"
#include "synth/engine/element-units/VtgDcf.h"
#include "synth/engine/element-units/VtgTables.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ksyn {
namespace SoftGLS2 {

using unit2::LogLin;

namespace {
constexpr float kSilent = 15.9375f;
constexpr float kLineUnit = 16.0f / 255.0f;

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

int32_t clampI(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A smoother whose step left it where it stood (`before`, bit for bit):
// its step depends only on its value, target and rate, so until one of
// these is set its next steps leave it there too.
bool restsAt(const CKlibItpLnr& s, float before)
{
    uint32_t a, b;
    std::memcpy(&a, &s.current, sizeof a);
    std::memcpy(&b, &before, sizeof b);
    return a == b;
}

// Whether a smoother's state (value, target, rate, stop flag) is bit for
// bit the one it had: its step, a function of that state, then leaves it
// there again.
bool sameState(const CKlibItpLnr& s, const CKlibItpLnr& before)
{
    const auto same = [](float x, float y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return same(s.current, before.current) && same(s.target, before.target) && same(s.rate, before.rate) &&
           same(s.eps, before.eps) && same(s.negEps, before.negEps) && s.stopped == before.stopped;
}
} // namespace

float CAeg::Line::at(float level) const
{
    if (level < 0.0f)
        return 1.0f;
    if (!(level < kSilent))
        return 0.0f;
    return clamp01(slope * level + offset);
}

bool CAeg::Initialize(int32_t pageLength, VTG_TAG_VR* block)
{
    rest_ = false;
    if (pageLength < 1 || !block)
        return false;
    pageLength_ = pageLength;
    vr_ = block;
    pageScale_ = static_cast<float>(pageLength);
    setRates();
    return true;
}

void CAeg::SetSampleRate(float rate)
{
    rest_ = false;
    if (!(rate > 0.0f))
        return;
    pageScale_ = static_cast<float>(pageLength_) * 44100.0f / rate;
    setRates();
}

void CAeg::SetParameter(int kind, float value)
{
    rest_ = false;
    if (kind == 4) {
        susIndex_ = clampI(static_cast<int32_t>(value), 0, 127);
        rate_[6] = unit2::g_tblTgm3_EgRate_Nrm[susIndex_] * pageScale_;
    }
}

void CAeg::setRates()
{
    using unit2::g_tblTgm3_EgRate_Nrm;
    const float atk = unit2::ksyn_unit2_vtg_GetEgRateAtk(vr_->aegAtkRate) * pageScale_;
    rate_[0] = atk;
    rate_[1] = atk * attackFactor_;
    for (int d = 0; d < 3; ++d) {
        const int32_t r = vr_->aegDcyRate[d];
        const float v = r < 1 ? 0.0f : g_tblTgm3_EgRate_Nrm[clampI(r, 0, 127)] * pageScale_;
        if (d == 0)
            rate_[2] = rate_[3] = v;
        else if (d == 1)
            rate_[4] = rate_[5] = v;
        else
            rate_[7] = v;
    }
    rate_[6] = g_tblTgm3_EgRate_Nrm[susIndex_] * pageScale_;
    rate_[8] = unit2::ksyn_unit2_vtg_GetEgRateRls(vr_->aegRlsRate) * pageScale_ * releaseFactor_;
    rate_[9] = unit2::ksyn_unit2_vtg_GetEgRateRls(dampRate_) * pageScale_ * dampFactor_;
    rate_[10] = unit2::ksyn_unit2_vtg_GetEgRateRls(96) * pageScale_ * oneShotFactor_;
    rate_[11] = 16.0f;
}

float CAeg::lineFromCurrent(Line& line) const
{
    const float c = level_.current;
    if (!(c < kSilent)) {
        line.slope = 0.0f;
        line.offset = 0.0f;
        return 1.0f;
    }
    const float d = LogLin(c);
    line.slope = -d / (kSilent - c);
    line.offset = d - c * line.slope;
    if (line.slope == 0.0f)
        return 1.0f;
    return std::fabs(-kLineUnit / line.slope);
}

void CAeg::releaseEntry()
{
    segment_ = 8;
    if (vr_->aegRlsRate >= 96) {
        linearRelease_ = true;
        releaseFactor_ = lineFromCurrent(release_);
    } else {
        linearRelease_ = false;
        releaseFactor_ = 1.0f;
    }
    rate_[8] = unit2::ksyn_unit2_vtg_GetEgRateRls(vr_->aegRlsRate) * pageScale_ * releaseFactor_;
}

void CAeg::SetActivate(int reg)
{
    rest_ = false;
    switch (reg) {
    case 61: pianoDamper_ = vr_->aegPianoDamper == 1; break;
    case 62: keyOffMode_ = vr_->aegKeyOffMode; break;
    case 63: case 64: case 65: case 66: setRates(); break;
    case 67:
        if (segment_ == 8)
            releaseEntry();
        else
            setRates();
        break;
    case 68: target_[2] = target_[3] = static_cast<float>(vr_->aegDcy1Level) / 16.0f; break;
    case 69: target_[4] = target_[5] = target_[6] = static_cast<float>(vr_->aegDcy2Level) / 16.0f; break;
    default: break;
    }
}

void CAeg::SetKeyOn()
{
    rest_ = false;
    keyedOff_ = false;
    levelOff_ = false;
    const float a = static_cast<float>(vr_->aegInitLevel) / 16.0f;
    const float b = static_cast<float>(vr_->aegAtkLevel) / 16.0f;
    target_[0] = a;
    target_[1] = b;
    float slope = 0.0f;
    if (a != b) {
        const float A = LogLin(a), B = LogLin(b);
        slope = (B - A) / (b - a);
    }
    if (slope != 0.0f) {
        attack_.slope = slope;
        attack_.offset = LogLin(a) - a * slope;
        // A falling attack (to a quieter level) still moves toward its target.
        attackFactor_ = std::fabs(-kLineUnit / slope);
        segment_ = 1;
    } else {
        // Equal levels, or both silent: hold at the initial level.
        attack_.slope = 0.0f;
        attack_.offset = LogLin(a);
        attackFactor_ = 1.0f;
        segment_ = 0;
        hold_.SetTarget(0.0f, false);
        hold_.SetValue(8.0f);
    }
    level_.SetValue(a);
    target_[2] = target_[3] = static_cast<float>(vr_->aegDcy1Level) / 16.0f;
    target_[4] = target_[5] = target_[6] = static_cast<float>(vr_->aegDcy2Level) / 16.0f;
    pianoDamper_ = vr_->aegPianoDamper == 1;
    keyOffMode_ = vr_->aegKeyOffMode;
    releaseFactor_ = 1.0f;
    setRates();
    if (vr_->aegRlsRate >= 96) {
        releaseFactor_ = lineFromCurrent(release_);
        rate_[8] = unit2::ksyn_unit2_vtg_GetEgRateRls(vr_->aegRlsRate) * pageScale_ * releaseFactor_;
    }
}

void CAeg::SetKeyOff()
{
    rest_ = false;
    keyedOff_ = true;
    pianoDamper_ = vr_->aegPianoDamper == 1;
    keyOffMode_ = vr_->aegKeyOffMode;
}

void CAeg::SetDamp(int32_t rate)
{
    rest_ = false;
    if (segment_ == 9 || segment_ == 11)
        return;
    dampRate_ = rate;
    dampFactor_ = lineFromCurrent(damp_);
    segment_ = level_.current < kSilent ? 9 : 11;
    rate_[9] = unit2::ksyn_unit2_vtg_GetEgRateRls(rate) * pageScale_ * dampFactor_;
}

void CAeg::SetOneShotEnd()
{
    rest_ = false;
    if (segment_ == 9 || segment_ == 10 || segment_ == 11)
        return;
    oneShotFactor_ = lineFromCurrent(oneShot_);
    segment_ = 10;
    rate_[10] = unit2::ksyn_unit2_vtg_GetEgRateRls(96) * pageScale_ * oneShotFactor_;
}

void CAeg::SetOff()
{
    rest_ = false;
    // Switched off at once: the channel need not run a page to learn it.
    levelOff_ = true;
    segment_ = 11;
    level_.SetValue(kSilent);
    level_.SetTarget(kSilent, false);
}

float CAeg::attackGain(float level) const
{
    return attack_.at(level);
}

void CAeg::toDecay1()
{
    if (level_.current == target_[2]) {
        segment_ = 2;
        hold_.SetTarget(0.0f, false);
        hold_.SetValue(8.0f);
    } else {
        segment_ = 3;
    }
}

void CAeg::toDecay2()
{
    if (level_.current == target_[4]) {
        segment_ = 4;
        hold_.SetTarget(0.0f, false);
        hold_.SetValue(8.0f);
    } else {
        segment_ = 5;
    }
}

void CAeg::ProcessParameter(float& startGain, float& endGain)
{
    if (rest_) {
        // The third decay rate is read from the block every page.
        if (!(vr_->aegDcyRate[2] > 0)) {
            startGain = endGain = restGain_;
            return;
        }
        rest_ = false;
    }
    // A sustain that may rest: the smoothers' state before the step.
    const bool mayRest = segment_ == 6 && !keyedOff_;
    const CKlibItpLnr level0 = level_, hold0 = hold_;

    float target = target_[segment_];
    if (keyedOff_) {
        bool handled = false;
        switch (segment_) {
        case 0:
        case 1:
            if (keyOffMode_ >= 1 && keyOffMode_ <= 3)
                break;
            {
                const float h = attackGain(level_.current);
                level_.SetValue(h > 0.0f ? -std::log2(h) : kSilent);
            }
            if (pianoDamper_) {
                target = std::fmax(level_.current, target_[segment_]);
                handled = true;
            } else {
                releaseEntry();
            }
            break;
        case 2:
        case 3:
            if (keyOffMode_ == 2 || keyOffMode_ == 3)
                break;
            if (pianoDamper_) {
                target = std::fmax(level_.current, target_[segment_]);
                handled = true;
            } else {
                releaseEntry();
            }
            break;
        case 4:
        case 5:
            if (pianoDamper_) {
                target = std::fmax(level_.current, target_[segment_]);
                handled = true;
            } else {
                releaseEntry();
            }
            break;
        case 6:
        case 7:
            releaseEntry();
            break;
        default:
            break;
        }
        if (!handled)
            target = target_[segment_];
    }
    level_.SetRate(rate_[segment_]);
    hold_.SetRate(rate_[segment_]);
    const float b = unit2::ksyn_unit2_StepToward(level_, target, false);
    hold_.Process();
    const float e = level_.current;

    if (segment_ == 1) {
        startGain = attack_.at(b);
        endGain = clamp01(attack_.at(e));
    } else if ((segment_ == 8 && linearRelease_) || segment_ == 9 || segment_ == 10) {
        const Line& line = segment_ == 8 ? release_ : (segment_ == 9 ? damp_ : oneShot_);
        startGain = line.at(b);
        endGain = line.at(e);
    } else {
        startGain = gain_(b);
        endGain = gain_(e);
    }

    const bool reached = level_.IsStop();
    switch (segment_) {
    case 0:
        if (hold_.IsStop())
            toDecay1();
        break;
    case 1:
        if (reached && level_.current == target_[1])
            toDecay1();
        break;
    case 2:
        if (level_.current != target_[2])
            segment_ = 3;
        else if (hold_.IsStop())
            toDecay2();
        break;
    case 3:
        if (reached && level_.current == target_[3])
            toDecay2();
        break;
    case 4:
        if (level_.current != target_[4])
            segment_ = 5;
        else if (hold_.IsStop())
            segment_ = 6;
        break;
    case 5:
        if (reached && level_.current == target_[5])
            segment_ = 6;
        break;
    case 6:
        if (vr_->aegDcyRate[2] > 0)
            segment_ = 7;
        break;
    case 7:
    case 8:
        if (reached && !(level_.current < kSilent)) {
            segment_ = 10;
            levelOff_ = true;
        }
        break;
    case 9:
        if (reached && !(level_.current < kSilent)) {
            segment_ = 11;
            levelOff_ = true;
        }
        break;
    case 10:
        if (reached && !(level_.current < kSilent))
            levelOff_ = true;
        break;
    default:
        levelOff_ = true;
        break;
    }
    // The step left the sustain's state as it found it: the same step
    // again would too, until a setter or the third decay rate moves it.
    if (mayRest && segment_ == 6 && sameState(level_, level0) && sameState(hold_, hold0)) {
        rest_ = true;
        restGain_ = endGain;
    }
}

bool CAmp::Initialize(float* laneRegs, VTG_TAG_VR* block, const float* b0, const float* b1, float* b2, float* b3,
                      int32_t panIndex)
{
    if (!laneRegs || !block || !b0 || !b1 || !b2 || !b3 || panIndex < 0 || panIndex > 15)
        return false;
    if (!aeg_.Initialize(pageLength_, block) || !am_.Initialize(pageLength_))
        return false;
    regs_ = laneRegs;
    vr_ = block;
    buf0_ = b0;
    buf1_ = b1;
    buf2_ = b2;
    buf3_ = b3;
    panStep_ = 16.0f * unit2::g_tblTgm3_EgRate_Psd[panIndex];
    for (int k = 1; k <= 14; ++k)
        reg(k) = 0.0f;
    xmRest_ = volRest_ = false;
    setSteps();
    return true;
}

void CAmp::setSteps()
{
    using unit2::g_tblTgm3_EgRate_Xfd;
    const VTG_VR_XM& xm = vr_->xm;
    for (CKlibItpLnr& i : xegItp_)
        i.SetRate(g_tblTgm3_EgRate_Xfd[clampI(xm.xegItpRate, 0, 15)] * pageScale_);
    xegTime_.SetRate(unit2::ksyn_unit2_vtg_XegTimeStep(xm.xegTimeRate) * pageScale_);
    xmOffset_.SetRate(g_tblTgm3_EgRate_Xfd[clampI(xm.offsetRate, 0, 15)] * pageScale_);
    xmDepth_.SetRate(g_tblTgm3_EgRate_Xfd[clampI(xm.depthRate, 0, 15)] * pageScale_);
    volume_.SetRate(unit2::ksyn_unit2_vtg_GetEgRateVol(volumeRate_) * pageScale_);
    panL_.SetRate(panStep_ * pageScale_);
    panR_.SetRate(panStep_ * pageScale_);
}

void CAmp::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    xmRest_ = volRest_ = false;
    aeg_.SetSampleRate(rate);
    am_.SetSampleRate(rate);
    pageScale_ = static_cast<float>(pageLength_) * 44100.0f / rate;
    setSteps();
}

void CAmp::SetParameter(int kind, float value)
{
    if (kind == 4)
        aeg_.SetParameter(kind, value);
}

void CAmp::SetActivate(int reg)
{
    xmRest_ = volRest_ = false;
    const VTG_VR_LFO_UNIT& lfo = vr_->lfo[0];
    const VTG_VR_XM& xm = vr_->xm;
    switch (reg) {
    case 20: am_.SetLegDepth(lfo.legDepth[1]); break;
    case 50: xmOffset_.SetTarget(static_cast<float>(xm.offsetLevel) / 256.0f, false); break;
    case 51:
    case 53: setSteps(); break;
    case 52: xmDepth_.SetTarget(static_cast<float>(xm.depth) / 64.0f, false); break;
    case 54:
        xegItp_[0].SetTarget(static_cast<float>(xm.xegLevel[0]) / 256.0f, false);
        xegItp_[1].SetTarget(static_cast<float>(xm.xegLevel[1]) / 256.0f, false);
        break;
    case 55: setSteps(); break;
    case 56:
        xegTime_.SetValue(15.9375f);
        xegTime_.SetTarget(0.0f, false);
        xegStart_[0] = xegLevel_[0];
        xegStart_[1] = xegLevel_[1];
        xegItp_[0].SetTarget(static_cast<float>(xm.xegLevel[0]) / 256.0f, false);
        xegItp_[1].SetTarget(static_cast<float>(xm.xegLevel[1]) / 256.0f, false);
        setSteps();
        break;
    case 57: volume_.SetTarget(static_cast<float>(vr_->volume) / 16.0f, false); break;
    case 58:
        volumeRate_ = vr_->volumeRate;
        setSteps();
        break;
    case 59: am_.SetDepth(lfo.amDepth); break;
    case 60: am_.SetDepthRate(lfo.amDepthRate); break;
    case 70: panL_.SetTarget(static_cast<float>(vr_->panLeft) / 16.0f, false); break;
    case 71: panR_.SetTarget(static_cast<float>(vr_->panRight) / 16.0f, false); break;
    default:
        if (reg >= 61 && reg <= 69)
            aeg_.SetActivate(reg);
        break;
    }
}

void CAmp::xmGains(int32_t lfoPhase, float& left, float& right) const
{
    if (!xmOn_) {
        left = right = 1.0f;
        return;
    }
    const float w = unit2::ksyn_unit2_LfoWave(xmRow_, (lfoPhase + xmPhase_) & 0xFFFF);
    const float h = clamp01(xmOffset_.current + xmDepth_.current * w * xmPolarity_);
    left = h;
    right = xmInvert_ ? 1.0f - h : h;
}

void CAmp::SetKeyOn(int32_t lfoPhase, float lfoEg)
{
    xmRest_ = volRest_ = false;
    const VTG_VR_XM& xm = vr_->xm;
    xegOn_ = xm.xegSwitch == 1;
    for (int i = 0; i < 2; ++i) {
        xegLevel_[i] = xegStart_[i] = static_cast<float>(xm.xegLevel[i]) / 256.0f;
        xegItp_[i].SetTarget(xegLevel_[i], true);
    }
    xegTime_.SetValue(15.9375f);
    xegTime_.SetTarget(0.0f, false);
    xmOn_ = xm.xmSwitch == 1;
    xmInvert_ = xm.invert == 1;
    xmRow_ = xm.wave < 4 ? 3 - static_cast<int32_t>(xm.wave) : 4;
    xmPhase_ = unit2::ksyn_unit2_vtg_ConvertLfoInitPhase(xm.initPhase);
    xmPolarity_ = xm.polarity == 1 ? -1.0f : 1.0f;
    xmOffset_.SetTarget(static_cast<float>(xm.offsetLevel) / 256.0f, true);
    xmDepth_.SetTarget(static_cast<float>(xm.depth) / 64.0f, true);
    volumeRate_ = vr_->volumeRate;
    setSteps();
    xmGains(lfoPhase, xmLeft_, xmRight_);
    reg(5) = (xm.xmSwitch != 0 && (vr_->waveMode == 7 || vr_->waveMode == 10 || xm.invert == 1)) ? 1.0f : 0.0f;

    aeg_.SetKeyOn();

    const VTG_VR_LFO_UNIT& l1 = vr_->lfo[0];
    const VTG_VR_LFO_UNIT& l2 = vr_->lfo[1];
    const bool own = l2.own == 1;
    const int32_t wave = static_cast<int32_t>((own ? l2.wave : l1.wave) > 17 ? 17 : (own ? l2.wave : l1.wave));
    am_.SetFreeWaveSlot(own ? l2.freeWaveSlot : l1.freeWaveSlot);
    am_.SetKeyOn(lfoPhase, lfoEg, wave, own ? l2.phase : l1.phase, l1.invert[1] == 1, l1.amDepth, l1.amDepthRate,
                 l1.legSwitch[1] == 1, l1.legDepth[1], l1.maxDepth[1]);

    volume_.SetTarget(static_cast<float>(vr_->volume) / 16.0f, true);
    panL_.SetTarget(static_cast<float>(vr_->panLeft) / 16.0f, true);
    panR_.SetTarget(static_cast<float>(vr_->panRight) / 16.0f, true);
    const float vol = volGain_(volume_.current);
    vpLeft_ = panGainL_(panL_.current) * vol;
    vpRight_ = vol * panGainR_(panR_.current);
}

void CAmp::ProcessParameter(int32_t lfoPhase, float lfoEg)
{
    constexpr float inv = 1.0f / static_cast<float>(pageLength_);

    if (!xmRest_) {
        xmDepth_.Process();
        xmOffset_.Process();
        float newL, newR;
        xmGains(lfoPhase, newL, newR);

        const float t0 = xegTime_.current;
        const float lv0[2] = {xegItp_[0].current, xegItp_[1].current};
        const float t1 = xegTime_.Process();
        xegItp_[0].Process();
        xegItp_[1].Process();
        const float p0 = 1.0f - t0 / 15.9375f, p1 = 1.0f - t1 / 15.9375f;
        for (int i = 0; i < 2; ++i)
            xegLevel_[i] = xegStart_[i] + (xegItp_[i].current - xegStart_[i]) * p1;
        float startL = xmLeft_, startR = xmRight_;
        xmLeft_ = newL;
        xmRight_ = newR;
        float endL = newL, endR = newR;
        if (xegOn_) {
            startL *= xegStart_[0] + (lv0[0] - xegStart_[0]) * p0;
            startR *= xegStart_[1] + (lv0[1] - xegStart_[1]) * p0;
            endL *= xegLevel_[0];
            endR *= xegLevel_[1];
        }
        reg(1) = startL;
        reg(2) = startR;
        reg(3) = (endL - startL) * inv;
        reg(4) = (endR - startR) * inv;
        // With the cross-modulation and its crossfade envelope both off,
        // nothing of this block is heard but the flat gains just written,
        // and the next key-on sets the whole block up afresh.
        xmRest_ = !xmOn_ && !xegOn_ && startL == endL && startR == endR;
    }

    const float amStart = amGain_(am_.GetCurrent());
    const float amEnd = amGain_(am_.Process(lfoPhase, lfoEg));
    reg(6) = amStart;
    reg(7) = (amEnd - amStart) * inv;

    float envStart, envEnd;
    aeg_.ProcessParameter(envStart, envEnd);
    reg(8) = envStart;
    reg(9) = (envEnd - envStart) * inv;

    if (!volRest_) {
        const float vol0 = volume_.current, panL0 = panL_.current, panR0 = panR_.current;
        volume_.Process();
        panL_.Process();
        panR_.Process();
        const float vol = volGain_(volume_.current);
        const float nl = panGainL_(panL_.current) * vol;
        const float nr = vol * panGainR_(panR_.current);
        reg(11) = vpLeft_;
        reg(12) = vpRight_;
        reg(13) = (nl - vpLeft_) * inv;
        reg(14) = (nr - vpRight_) * inv;
        volRest_ = restsAt(volume_, vol0) && restsAt(panL_, panL0) && restsAt(panR_, panR0) && nl == vpLeft_ &&
                   nr == vpRight_;
        vpLeft_ = nl;
        vpRight_ = nr;
    }
}

void CAmp::ProcessPage(float postGain, bool monoGroup)
{
    const float* buf1 = monoGroup ? buf0_ : buf1_;
    const float* in3 = monoGroup ? buf2_ : buf3_; // read before the frame is written
    const KlibV4 post = klib_v4_splat(postGain);
    float* r = regs_; // lane 0 of the group: register k of the four lanes at r + 4k
    KlibV4 xl = klib_v4_load(r + 4 * 1), xr = klib_v4_load(r + 4 * 2), am = klib_v4_load(r + 4 * 6),
           env = klib_v4_load(r + 4 * 8), vl = klib_v4_load(r + 4 * 11), vr = klib_v4_load(r + 4 * 12),
           peak = klib_v4_load(r + 4 * 10);
    const KlibV4 dxl = klib_v4_load(r + 4 * 3), dxr = klib_v4_load(r + 4 * 4), cm = klib_v4_load(r + 4 * 5),
                 dam = klib_v4_load(r + 4 * 7), denv = klib_v4_load(r + 4 * 9), dvl = klib_v4_load(r + 4 * 13),
                 dvr = klib_v4_load(r + 4 * 14);
    for (int j = 0; j < unit2::kPage; ++j) {
        const int idx = j * 4;
        const KlibV4 L = klib_v4_sat(klib_v4_load(buf2_ + idx)) * xl;
        const KlibV4 R = klib_v4_sat(klib_v4_load(in3 + idx)) * xr;
        const KlibV4 g = am * env;
        // The same products as scaling the page afterwards.
        klib_v4_store(buf2_ + idx, (L + cm * R) * g * vl * post);
        klib_v4_store(buf3_ + idx, (R + cm * L) * g * vr * post);
        peak = klib_v4_max(peak, klib_v4_max(klib_v4_abs(klib_v4_load(buf0_ + idx) * env),
                                             klib_v4_abs(klib_v4_load(buf1 + idx) * env)));
        xl += dxl;
        xr += dxr;
        am += dam;
        env += denv;
        vl += dvl;
        vr += dvr;
    }
    klib_v4_store(r + 4 * 10, peak);
}

#if defined(__x86_64__)
namespace {
// Registers k of two groups side by side: group a's four lanes below, b's
// above.
__attribute__((target("avx2"))) inline __m256 pairReg(const float* a, const float* b, int k)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a + 4 * k)), _mm_loadu_ps(b + 4 * k), 1);
}

__attribute__((target("avx2"))) inline __m256 pairLoad(const float* a, const float* b, int at)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a + at)), _mm_loadu_ps(b + at), 1);
}

__attribute__((target("avx2"))) inline void pairStore(float* a, float* b, int at, __m256 v)
{
    _mm_storeu_ps(a + at, _mm256_castps256_ps128(v));
    _mm_storeu_ps(b + at, _mm256_extractf128_ps(v, 1));
}

__attribute__((target("avx2"))) inline __m256 sat8(__m256 v)
{
    return _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-1.0f)), _mm256_set1_ps(1.0f));
}

// v < 0 ? -v : v, as the four-lane form (a negative zero stays).
__attribute__((target("avx2"))) inline __m256 abs8(__m256 v)
{
    const __m256 negative = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ);
    return _mm256_blendv_ps(v, _mm256_xor_ps(v, _mm256_set1_ps(-0.0f)), negative);
}

// The loop of ProcessPage for two groups at once, eight lanes per vector,
// with the same operations in the same order for every lane. SameSides:
// both groups read their left input side for the right one (mono groups):
// the clamped input serves both sides, and the level detection's two sides
// are one value (max(v, v) is v, NaN included).
template <bool SameSides>
__attribute__((target("avx2"))) KLIB_NO_FP_CONTRACT void ampPageTwoAvx2(
    float* ra, const float* a0, const float* a1, float* a2, const float* a3in, float* a3, float postA, float* rb,
    const float* b0, const float* b1, float* b2, const float* b3in, float* b3, float postB)
{
    const __m256 post = _mm256_insertf128_ps(_mm256_set1_ps(postA), _mm_set1_ps(postB), 1);
    __m256 xl = pairReg(ra, rb, 1), xr = pairReg(ra, rb, 2), am = pairReg(ra, rb, 6), env = pairReg(ra, rb, 8),
           vl = pairReg(ra, rb, 11), vr = pairReg(ra, rb, 12), peak = pairReg(ra, rb, 10);
    const __m256 dxl = pairReg(ra, rb, 3), dxr = pairReg(ra, rb, 4), cm = pairReg(ra, rb, 5),
                 dam = pairReg(ra, rb, 7), denv = pairReg(ra, rb, 9), dvl = pairReg(ra, rb, 13),
                 dvr = pairReg(ra, rb, 14);
    for (int j = 0; j < unit2::kPage; ++j) {
        const int idx = j * 4;
        const __m256 inL = sat8(pairLoad(a2, b2, idx));
        const __m256 L = _mm256_mul_ps(inL, xl);
        const __m256 R = _mm256_mul_ps(SameSides ? inL : sat8(pairLoad(a3in, b3in, idx)), xr);
        const __m256 g = _mm256_mul_ps(am, env);
        pairStore(a2, b2, idx,
                  _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(L, _mm256_mul_ps(cm, R)), g), vl), post));
        pairStore(a3, b3, idx,
                  _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_add_ps(R, _mm256_mul_ps(cm, L)), g), vr), post));
        const __m256 left = abs8(_mm256_mul_ps(pairLoad(a0, b0, idx), env));
        peak = _mm256_max_ps(
            peak, SameSides ? left : _mm256_max_ps(left, abs8(_mm256_mul_ps(pairLoad(a1, b1, idx), env))));
        xl = _mm256_add_ps(xl, dxl);
        xr = _mm256_add_ps(xr, dxr);
        am = _mm256_add_ps(am, dam);
        env = _mm256_add_ps(env, denv);
        vl = _mm256_add_ps(vl, dvl);
        vr = _mm256_add_ps(vr, dvr);
    }
    _mm_storeu_ps(ra + 4 * 10, _mm256_castps256_ps128(peak));
    _mm_storeu_ps(rb + 4 * 10, _mm256_extractf128_ps(peak, 1));
}

// Two frames of two groups per 512-bit vector: group a's frames j and j + 1
// (its four lanes each) below, b's above, as they lie in the group buffers.
// The arithmetic goes through the all-lanes masked forms, which the compiler
// never fuses into multiply-adds.
#define KSYN_AMP16 __attribute__((target("avx512f")))

// lo below, hi above.
KSYN_AMP16 inline __m512 join16(__m256 lo, __m256 hi)
{
    return _mm512_castpd_ps(
        _mm512_maskz_insertf64x4(0xFF, _mm512_castpd256_pd512(_mm256_castps_pd(lo)), _mm256_castps_pd(hi), 1));
}

// The lower (k = 0) or upper (k = 1) eight lanes.
template <int K>
KSYN_AMP16 inline __m256 half16(__m512 v)
{
    return _mm256_castpd_ps(_mm512_maskz_extractf64x4_pd(0xF, _mm512_castps_pd(v), K));
}

KSYN_AMP16 inline __m512 add16(__m512 a, __m512 b)
{
    return _mm512_maskz_add_ps(0xFFFF, a, b);
}

KSYN_AMP16 inline __m512 mul16(__m512 a, __m512 b)
{
    return _mm512_maskz_mul_ps(0xFFFF, a, b);
}

KSYN_AMP16 inline __m512 sat16(__m512 v)
{
    return _mm512_maskz_min_ps(0xFFFF, _mm512_maskz_max_ps(0xFFFF, v, _mm512_set1_ps(-1.0f)),
                               _mm512_set1_ps(1.0f));
}

// v < 0 ? -v : v, as the four-lane form (a negative zero stays), by one
// operation fewer than a comparison and a masked negation: max(-v, v) is -v
// where -v > v (v < 0) and v otherwise, a zero of either sign and a NaN
// included (the maximum gives its second operand where either is a NaN).
KSYN_AMP16 inline __m512 abs16(__m512 v)
{
    const __m512 negated =
        _mm512_castsi512_ps(_mm512_xor_si512(_mm512_castps_si512(v), _mm512_set1_epi32(INT32_MIN)));
    return _mm512_maskz_max_ps(0xFFFF, negated, v);
}

// The lanes (a bit each) in which a ramp (register k, step register dk)
// holds its start for the whole page: its step is zero and adding it leaves
// the start's bits (a +0 step turns a -0 start into +0, so that start still
// moves once). Each frame's value is then the start itself, as the walk
// would give it.
inline int holdingLanes(const float* regs, int k, int dk)
{
    const __m128 r = _mm_loadu_ps(regs + 4 * k), d = _mm_loadu_ps(regs + 4 * dk);
    const __m128 zero = _mm_cmpeq_ps(d, _mm_setzero_ps());
    const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(_mm_add_ps(r, d)), _mm_castps_si128(r));
    return _mm_movemask_ps(_mm_and_ps(zero, _mm_castsi128_ps(same)));
}

// Whether the ramp (register k, step dk) holds in the four lanes of both
// groups.
inline bool holds8(const float* ra, const float* rb, int k, int dk)
{
    return (holdingLanes(ra, k, dk) & holdingLanes(rb, k, dk)) == 0xF;
}

using AmpPage16 = void (*)(float*, const float*, const float*, float*, const float*, float*, float, float*,
                           const float*, const float*, float*, const float*, float*, float);

// Two frames of one group per half: group a's frames j and j + 1 (eight
// floats from a + at) below, b's above, so that the frames load and store
// as they lie.
KSYN_AMP16 inline __m512 groupFrames2(const float* a, const float* b, int at)
{
    return join16(_mm256_loadu_ps(a + at), _mm256_loadu_ps(b + at));
}

KSYN_AMP16 inline void storeGroupFrames2(float* a, float* b, int at, __m512 v)
{
    _mm256_storeu_ps(a + at, half16<0>(v));
    _mm256_storeu_ps(b + at, half16<1>(v));
}

// Four lanes of each group (a below, b above, as pairReg gives them) for
// both frames of its half.
KSYN_AMP16 inline __m512 byGroup(__m256 r)
{
    const __m512i order = _mm512_setr_epi32(0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7);
    return _mm512_maskz_permutexvar_ps(0xFFFF, order, _mm512_castps256_ps512(r));
}

// A ramp at frames j and j + 1 of each group from its start r and step d
// (frame j + 1 being r + d, as the walk gives it).
KSYN_AMP16 inline __m512 rampStart(__m256 r, __m256 d)
{
    const __m512 both = join16(r, _mm256_add_ps(r, d)); // a j, b j, a j + 1, b j + 1
    return _mm512_maskz_shuffle_f32x4(0xFFFF, both, both, 0xD8);
}

// The ramp two frames on: each lane adds its step twice, as the walk does.
KSYN_AMP16 inline __m512 rampOn(__m512 r, __m512 d)
{
    return add16(add16(r, d), d);
}

// The lanes of both groups hold the given value, bit for bit, in register k.
inline bool allBits(const float* ra, const float* rb, int k, float value)
{
    const __m128i v = _mm_castps_si128(_mm_set1_ps(value));
    const int a = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(ra + 4 * k)), v)));
    const int b = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(rb + 4 * k)), v)));
    return (a & b) == 0xF;
}

// ampPageTwoAvx2's operations for every lane in the same order, two frames
// of a group per half vector; the level detection's maximum still takes the
// frames one after the other. Ramps that hold for the page (HeldGains: the
// cross-modulation and volume-pan gains, HeldAm: the amplitude LFO's gain,
// HeldEnv: the envelope's) are not walked. PlainCross (mono groups whose
// cross-modulation gains are 1 and held and whose cross term is +0): both
// sides' sum L + cm x R is the clamped input itself (x 1 keeps it; +0 x R
// is a zero of the input's sign, which leaves it as it is, zeros included),
// so the two sides share input x gain. UnitPost: both post gains are 1,
// whose product leaves every value as it is.
template <bool SameSides, bool HeldGains, bool HeldAm, bool HeldEnv, bool PlainCross, bool UnitPost>
KSYN_AMP16 void ampPageTwoAvx512(float* ra, const float* a0, const float* a1, float* a2, const float* a3in,
                                  float* a3, float postA, float* rb, const float* b0, const float* b1, float* b2,
                                  const float* b3in, float* b3, float postB)
{
    const __m512 post = join16(_mm256_set1_ps(postA), _mm256_set1_ps(postB));
    __m256 peak = pairReg(ra, rb, 10);
    __m512 xl = rampStart(pairReg(ra, rb, 1), pairReg(ra, rb, 3)), xr = rampStart(pairReg(ra, rb, 2), pairReg(ra, rb, 4)),
           am = rampStart(pairReg(ra, rb, 6), pairReg(ra, rb, 7)), env = rampStart(pairReg(ra, rb, 8), pairReg(ra, rb, 9)),
           vl = rampStart(pairReg(ra, rb, 11), pairReg(ra, rb, 13)),
           vr = rampStart(pairReg(ra, rb, 12), pairReg(ra, rb, 14));
    const __m512 dxl = byGroup(pairReg(ra, rb, 3)), dxr = byGroup(pairReg(ra, rb, 4)), dam = byGroup(pairReg(ra, rb, 7)),
                 denv = byGroup(pairReg(ra, rb, 9)), dvl = byGroup(pairReg(ra, rb, 13)),
                 dvr = byGroup(pairReg(ra, rb, 14));
    const __m512 cm = byGroup(pairReg(ra, rb, 5));
    // Both ramps of the gain held: its product is the same every frame.
    const __m512 gHeld = mul16(am, env);
    for (int j = 0; j < unit2::kPage; j += 2) {
        const int idx = j * 4;
        const __m512 inL = sat16(groupFrames2(a2, b2, idx));
        const __m512 g = HeldAm && HeldEnv ? gHeld : mul16(am, env);
        __m512 left, right;
        if (PlainCross) {
            const __m512 sum = mul16(inL, g);
            left = mul16(sum, vl);
            right = mul16(sum, vr);
        } else {
            const __m512 L = mul16(inL, xl);
            const __m512 R = mul16(SameSides ? inL : sat16(groupFrames2(a3in, b3in, idx)), xr);
            left = mul16(mul16(add16(L, mul16(cm, R)), g), vl);
            right = mul16(mul16(add16(R, mul16(cm, L)), g), vr);
        }
        storeGroupFrames2(a2, b2, idx, UnitPost ? left : mul16(left, post));
        storeGroupFrames2(a3, b3, idx, UnitPost ? right : mul16(right, post));
        __m512 level = abs16(mul16(groupFrames2(a0, b0, idx), env));
        if (!SameSides)
            level = _mm512_maskz_max_ps(0xFFFF, level, abs16(mul16(groupFrames2(a1, b1, idx), env)));
        const __m512 byFrame = _mm512_maskz_shuffle_f32x4(0xFFFF, level, level, 0xD8); // a j, b j, a j + 1, b j + 1
        peak = _mm256_max_ps(peak, half16<0>(byFrame));
        peak = _mm256_max_ps(peak, half16<1>(byFrame));
        if (!HeldGains) {
            xl = rampOn(xl, dxl);
            xr = rampOn(xr, dxr);
            vl = rampOn(vl, dvl);
            vr = rampOn(vr, dvr);
        }
        if (!HeldAm)
            am = rampOn(am, dam);
        if (!HeldEnv)
            env = rampOn(env, denv);
    }
    _mm_storeu_ps(ra + 4 * 10, _mm256_castps256_ps128(peak));
    _mm_storeu_ps(rb + 4 * 10, _mm256_extractf128_ps(peak, 1));
}

template <bool SameSides, int Kind>
constexpr AmpPage16 ampPage16 = ampPageTwoAvx512<SameSides, (Kind & 1) != 0, (Kind & 2) != 0, (Kind & 4) != 0,
                                                       SameSides && (Kind & 9) == 9, (Kind & 16) != 0>;

template <bool SameSides, int... Kind>
constexpr std::array<AmpPage16, sizeof...(Kind)> ampPages16(std::integer_sequence<int, Kind...>)
{
    return {ampPage16<SameSides, Kind>...};
}

// The loop for the two groups' page: which of their ramps hold in all
// eight lanes, whether the cross-modulation is plain, the post gains 1.
AmpPage16 pickAmpPage16(bool sameSides, const float* ra, const float* rb, float postA, float postB)
{
    // All four are read, without a branch between them.
    const bool heldGains = (int(holds8(ra, rb, 1, 3)) & int(holds8(ra, rb, 2, 4)) & int(holds8(ra, rb, 11, 13)) &
                            int(holds8(ra, rb, 12, 14))) != 0;
    const bool plainCross = sameSides && heldGains && allBits(ra, rb, 1, 1.0f) && allBits(ra, rb, 2, 1.0f) &&
                            allBits(ra, rb, 5, 0.0f);
    const int kind = (heldGains ? 1 : 0) | (holds8(ra, rb, 6, 7) ? 2 : 0) | (holds8(ra, rb, 8, 9) ? 4 : 0) |
                     (plainCross ? 8 : 0) | (postA == 1.0f && postB == 1.0f ? 16 : 0);
    static constexpr std::array<AmpPage16, 32> kStereo = ampPages16<false>(std::make_integer_sequence<int, 32>());
    static constexpr std::array<AmpPage16, 32> kMono = ampPages16<true>(std::make_integer_sequence<int, 32>());
    return sameSides ? kMono[kind] : kStereo[kind];
}

} // namespace
#endif

namespace {
int s_ampLimit = 2;
#if defined(__x86_64__)
const bool s_hasAvx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
#endif
} // namespace

void ksyn_sgls2_AmpLimitWidth(int widest)
{
    s_ampLimit = widest < 0 ? 0 : (widest > 2 ? 2 : widest);
}

int ksyn_sgls2_AmpWidth()
{
    if (!ksyn_sgls2_UseAvx2() || s_ampLimit < 1)
        return 0;
#if defined(__x86_64__)
    return s_hasAvx512 && s_ampLimit >= 2 ? 2 : 1;
#else
    return 1;
#endif
}

void CAmp::ProcessPageTwo(CAmp& a, float postA, CAmp& b, float postB, bool monoA, bool monoB)
{
#if defined(__x86_64__)
    const int width = ksyn_sgls2_AmpWidth();
    if (width >= 2) {
        const auto page = pickAmpPage16(monoA && monoB, a.regs_, b.regs_, postA, postB);
        page(a.regs_, a.buf0_, monoA ? a.buf0_ : a.buf1_, a.buf2_, monoA ? a.buf2_ : a.buf3_, a.buf3_, postA, b.regs_,
             b.buf0_, monoB ? b.buf0_ : b.buf1_, b.buf2_, monoB ? b.buf2_ : b.buf3_, b.buf3_, postB);
        return;
    }
    if (width >= 1) {
        const auto page = monoA && monoB ? ampPageTwoAvx2<true> : ampPageTwoAvx2<false>;
        page(a.regs_, a.buf0_, monoA ? a.buf0_ : a.buf1_, a.buf2_, monoA ? a.buf2_ : a.buf3_, a.buf3_, postA, b.regs_,
             b.buf0_, monoB ? b.buf0_ : b.buf1_, b.buf2_, monoB ? b.buf2_ : b.buf3_, b.buf3_, postB);
        return;
    }
#endif
    a.ProcessPage(postA, monoA);
    b.ProcessPage(postB, monoB);
}

int16_t CAmp::GetPeakLevel() const
{
    const float p = reg(10);
    if (p > 1.0f)
        return 0;
    if (p > 0.0f) {
        const float v = -16.0f * std::log2(p);
        return v <= 511.0f ? static_cast<int16_t>(v) : 511;
    }
    return 511;
}

} // namespace SoftGLS2
} // namespace ksyn
