#include "synth-engine/channel-engine/Core.h"

#include "synth-engine/element-units/VtgTables.h"

#include <cstring>

void vtg_PowerOnImage(VTG_TAG_CHNL* image, uint16_t channel, ksyn::unit::CChIF* object)
{
    std::memset(image, 0, sizeof *image);
    image->channelNumber = channel;
    image->channel = object;
    VTG_TAG_VR& r = image->vr;
    r.pegHold = 127;
    r.pegRate[0] = r.pegRate[1] = r.pegRate[2] = 127;
    r.pegRlsRate = 127;
    r.portaRate = 127;
    for (int s = 0; s < 2; ++s) {
        VTG_VR_DCF_UNIT& d = r.dcf[s];
        d.type = 0;
        d.cutoff = 19200;
        d.cutoffRate = 96;
        d.resonance = 0;
        d.inLevel = 0;
        d.outLevel = s == 0 ? 0 : -207;
        d.cegEnable = 1;
        d.cmEnable = 1;
    }
    r.cegHold = 127;
    r.cegRate[0] = r.cegRate[1] = r.cegRate[2] = 127;
    r.cegRlsRate = 127;
    VTG_VR_LFO_UNIT& l = r.lfo[0];
    l.own = 1;
    l.keySync = 1;
    l.amDepthRate = 127;
    l.maxDepth[0] = 2400;
    l.maxDepth[1] = 255;
    l.maxDepth[2] = 19200;
    for (int u = 1; u < 3; ++u) {
        r.lfo[u] = l;
        r.lfo[u].own = 0;
        r.lfo[u].wave = 0;
        r.lfo[u].freeWaveSlot = 0;
        r.lfo[u].phase = 0;
    }
    r.aegAtkRate = 127;
    r.aegDcyRate[0] = 127;
    r.aegDcyRate[1] = 127;
    r.aegDcyRate[2] = 0;
    r.aegRlsRate = 127;
    for (VTG_VR_CEQ_STAGE& s : r.ceq)
        s.coef[0] = 0x200000;
    r.volumeRate = 96;
    for (int16_t& s : r.send)
        s = 255;
    r.subout[0] = r.subout[1] = 255;
    r.route2 = -1;
    r.route3 = -1;
    r.xm.offsetLevel = 255;
    r.xm.offsetRate = 15;
    r.xm.depthRate = 15;
    r.xm.xegLevel[0] = r.xm.xegLevel[1] = 256;
    r.xm.xegItpRate = 15;
}

namespace ksyn {
namespace SoftGLS2 {

namespace {
bool s_eightGroupsPerStep = true;
} // namespace

void ksyn_sgls2_GroupsPerStep(int groups)
{
    s_eightGroupsPerStep = groups >= 8;
}

TCore::TCore()
{
    unit2::ksyn_unit2_EnsureTables();
    for (int c = 0; c < kChannels; ++c)
        vtg_PowerOnImage(&images_[c], static_cast<uint16_t>(c), &channels_[c]);
    SetRandomSeed(unit2::VtgRandom::kDefaultSeed);
    for (TCh& ch : channels_)
        ch.SetFreeLfoWaves(&lfoWaves_);
}

void TCore::SetRandomSeed(uint32_t seed)
{
    random_.Seed(seed);
    for (TCh& ch : channels_)
        ch.SetRandom(&random_);
}

int32_t TCore::GetVersion(uint32_t* major, uint32_t* minor, uint32_t* revision, uint32_t* build)
{
    if (!major || !minor || !revision || !build)
        return kResultBadArgument;
    *major = 1;
    *minor = 0;
    *revision = 2;
    *build = 0;
    return kResultOk;
}

bool TCore::Initialize(const uint8_t* wave, size_t waveSize, unit2::CStockIF* stock)
{
    if (!wave || !stock || !cnfg_)
        return false;
    for (int c = 0; c < kChannels; ++c)
        if (!channels_[c].Initialize(&cmn_, stock, wave, waveSize, &images_[c].vr, cnfg_, &registered_[c],
                                     &pending_[c], &busy_[c], c))
            return false;
    return true;
}

void TCore::startPending()
{
    for (int c = 0; c < kChannels; ++c) {
        if (!pending_[c])
            continue;
        channels_[c].GetStatus(0, 0, 0, nullptr);
        if (busy_[c]) {
            deferred_ = true;
            return;
        }
    }
    for (int c = 0; c < kChannels; ++c)
        if (pending_[c])
            channels_[c].SetKeyOn();
    deferred_ = false;
}

int32_t TCore::SetParameter(int kind, int, float)
{
    if (kind != 2)
        return kResultBadArgument;
    for (int c = 0; c < kChannels; ++c)
        if (registered_[c])
            channels_[c].SetParameter(1, 0, 0.0f);
    startPending();
    return kResultOk;
}

int32_t TCore::SetAdditionalData(int kind, const void* data, size_t length)
{
    if (kind == 3) {
        for (TCh& ch : channels_)
            ch.SetAdditionalData(3, data, length);
        return kResultOk;
    }
    if ((kind == 5 && data && length == 8) || (kind == 6 && data && length == 16)) {
        for (TCh& ch : channels_)
            ch.SetAdditionalData(kind, data, length);
        return kResultOk;
    }
    return kResultBadArgument;
}

int32_t TCore::GetAdditionalData(int kind, void* data, size_t length)
{
    if (kind == 0 && data && length == 4) {
        std::memcpy(data, &counter_, 4);
        return kResultOk;
    }
    if (kind == 2 && data && length == 1) {
        *static_cast<uint8_t*>(data) = static_cast<uint8_t>(chipType_);
        return kResultOk;
    }
    if (kind == 1 && data && length == sizeof(unit2::VtgLfoWaveRecord)) {
        unit2::VtgLfoWaveRecord wave;
        std::memcpy(&wave, data, sizeof wave);
        return lfoWaves_.Register(wave.slot, wave.samples) ? kResultOk : kResultBadArgument;
    }
    if (kind == 4 && data && length == 4) {
        uint32_t idle = 1;
        for (int c = 0; c < kChannels; ++c) {
            channels_[c].GetStatus(0, 0, 0, nullptr);
            if (busy_[c]) {
                idle = 0;
                break;
            }
        }
        std::memcpy(data, &idle, 4);
        return kResultOk;
    }
    return kResultBadArgument;
}

void TCore::ProcessPage()
{
    if (deferred_)
        startPending();
    // Groups eight at a time: the parameter steps of all eight, then their
    // renders with the filter loops of two sets of four run together. Each
    // group has its own scratch set, its parameter steps read nothing a
    // render writes, and the buses receive the groups in order: the same as
    // one group after the other.
    const int together = s_eightGroupsPerStep ? 8 : 4;
    for (int g = 0; g < kChannels / 4; g += together) {
        for (int c = 4 * g; c < 4 * (g + together); ++c)
            channels_[c].ProcessParameter();
        if (together == 8) {
            TCh* const set[8] = {&channels_[4 * g],      &channels_[4 * g + 4],  &channels_[4 * g + 8],
                                 &channels_[4 * g + 12], &channels_[4 * g + 16], &channels_[4 * g + 20],
                                 &channels_[4 * g + 24], &channels_[4 * g + 28]};
            TCh::ProcessPageEight(set);
        } else {
            TCh::ProcessPageFour(channels_[4 * g], channels_[4 * g + 4], channels_[4 * g + 8], channels_[4 * g + 12]);
        }
    }
    counter_ += kPage * 32;
}

} // namespace SoftGLS2
} // namespace ksyn
