#include "DrvWave.h"

#include "DrvChBase.h"
#include "DrvTables.h"

namespace UTG {

namespace {

uint32_t Rd32le(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void DRV_WAVE::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint8_t value)
{
    Bind(ch, tg);
    value_ = value;
    rec_[0] = rec_[1] = VTG_VR_WAVE{};
}

const uint8_t* DRV_WAVE::Sample(unsigned i) const
{
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    if (!kbnk || i >= ch_->GetSmplCount())
        return nullptr;
    return kbnk + kKbnkSize + kSmplSize * i;
}

void DRV_WAVE::Point()
{
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.wave = rec_;
}

void DRV_WAVE::SetKeyOn(uint8_t which)
{
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    const uint8_t* s = Sample(which);
    VTG_TAG_CHNL* vtg = Vtg();
    if (!s) {
        // No such sample: nothing the engine could play.
        if (vtg)
            vtg->vr.waveMode = 0;
        return;
    }
    const uint8_t code = s[16];
    if (vtg)
        vtg->vr.waveMode = CnvWaveFormat(code);
    if (code == 5 || code == 6)
        SetWxcWave(kbnk, s);
    else if (code == 11 || code == 12)
        SetFrameLinearWave(kbnk, s);
}

DRV_WAVE::STEREO_SAMPLE DRV_WAVE::GetStereoSample() const
{
    STEREO_SAMPLE r;
    const uint32_t mode = ch_ ? ch_->GetChMode() : 0;
    if (mode == 5) {
        r.left = Sample(2);
        r.right = Sample(3);
        r.code = r.left ? r.left[16] : 0;
        return r;
    }
    r.left = Sample(0);
    r.right = Sample(1);
    r.code = r.left ? r.left[16] : 0;
    if (mode == 6) {
        if (r.code == 12)
            r.code = 14;
        else if (r.code == 6)
            r.code = 13;
    }
    return r;
}

void DRV_WAVE::SetKeyOnStereoCh()
{
    const STEREO_SAMPLE st = GetStereoSample();
    VTG_TAG_CHNL* vtg = Vtg();
    if (vtg)
        vtg->vr.waveMode = st.left ? CnvWaveFormat(st.code) : 0;
    const uint8_t* kbnk = ch_ ? ch_->GetKbnk() : nullptr;
    if (!st.left || !st.right) {
        // A stereo form needs both samples; without them nothing plays.
        if (vtg && (st.code == 13 || st.code == 14))
            vtg->vr.waveMode = 0;
        return;
    }
    if (st.code == 14)
        SetLinearFrameWaveStereo(kbnk, st.left, st.right);
    else if (st.code == 13)
        SetWxcWaveStereo(kbnk, st.left, st.right, (kbnk[10] >> 1) & 1);
}

void DRV_WAVE::Fill(const uint8_t* kbnk, const uint8_t* s, int record, bool linear)
{
    VTG_VR_WAVE& r = rec_[record & 1];
    r.linearFlag = linear ? 1 : 0;
    r.loopStartOffset = s[19] & 0x7F;
    r.endOffset = linear ? 15 : (s[18] & 3);
    r.loopTune = kbnk[7] & 0x7F;
    r.oneShot = (kbnk[10] >> 1) & 1;
    if (linear)
        SetWaveAdrsForLinear(kbnk, s, record);
    else
        SetWaveAdrsForWxc(kbnk, s, record);
}

void DRV_WAVE::SetWaveAdrsForWxc(const uint8_t* kbnk, const uint8_t* s, int record)
{
    VTG_VR_WAVE& r = rec_[record & 1];
    const uint32_t start = Rd32le(s), offset = Rd32le(s + 4), loop = Rd32le(s + 8), end = Rd32le(s + 12);
    r.startAddress = start;
    r.addressFormat = (kbnk[11] & 0x80) ? 1 : (kbnk[11] & 0x02) ? 2 : 0;
    if (r.addressFormat == 2) {
        r.loopStart = loop;
        r.end = end;
        r.startOffset = static_cast<uint16_t>(offset & 0xFFFF);
    } else {
        r.loopStart = loop - offset;
        r.end = end - offset;
        r.startAddress = start + offset;
        r.startOffset = 0;
    }
}

void DRV_WAVE::SetWaveAdrsForLinear(const uint8_t* kbnk, const uint8_t* s, int record)
{
    SetWaveAdrsForWxc(kbnk, s, record);
}

void DRV_WAVE::SetWxcWave(const uint8_t* kbnk, const uint8_t* s)
{
    Fill(kbnk, s, 0, false);
    Point();
}

void DRV_WAVE::SetFrameLinearWave(const uint8_t* kbnk, const uint8_t* s)
{
    Fill(kbnk, s, 0, true);
    Point();
}

void DRV_WAVE::SetWxcWaveStereo(const uint8_t* kbnk, const uint8_t* left, const uint8_t* right, uint8_t playMode)
{
    Fill(kbnk, left, 0, false);
    Fill(kbnk, right, 1, false);
    rec_[0].oneShot = rec_[1].oneShot = playMode & 1;
    Point();
}

void DRV_WAVE::SetLinearFrameWaveStereo(const uint8_t* kbnk, const uint8_t* left, const uint8_t* right)
{
    Fill(kbnk, left, 0, true);
    Fill(kbnk, right, 1, true);
    Point();
}

} // namespace UTG
