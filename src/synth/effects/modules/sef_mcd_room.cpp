#include "sef_mcd_room.h"

#include "synth/effects/sef_held.h"

#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

void McdRoom::resetFrame()
{
    wp_ = 0;
    for (KlibItpLvl* l : {&mix_, &dryL_, &wetL_, &dryR_, &wetR_})
        l->Reset();
}

void McdRoom::SetSampleRate(float rate)
{
    for (KlibItpLvl* l : {&mix_, &dryL_, &wetL_, &dryR_, &wetR_})
        l->SetSampleRate(rate);
}

void McdRoom::updateTargets(int dryL, int wetL, int dryR, int wetR, int outL, int outR)
{
    mix_.targetLevel[0] = 8.0f * r_[kInL] * r_[kMixL];
    mix_.targetLevel[2] = 8.0f * r_[kInR] * r_[kMixR];
    dryL_.targetLevel[0] = 64.0f * r_[kInL] * r_[dryL] * r_[outL];
    wetL_.targetLevel[0] = 16.0f * r_[wetL] * r_[outL];
    dryR_.targetLevel[0] = 64.0f * r_[kInR] * r_[dryR] * r_[outR];
    wetR_.targetLevel[0] = 16.0f * r_[wetR] * r_[outR];
}

void McdRoom::SetAdrs(unsigned int value, unsigned short reg)
{
    if (reg > 93 || reg % 3 != 0 || !usesAdrs(reg))
        return;
    a_[reg / 3] = value;
}

bool McdRoom::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const mono = work_ + kLfoPages;
    float* const wetL = mono + kPage;
    float* const wetR = wetL + kPage;
    sef_levelMixRep(mix_, inputs[0], inputs[1], mono, n);
    sef_levelMulRep(dryL_, inputs[0], outputs[0], n);
    sef_levelMulRep(dryR_, inputs[1], outputs[1], n);
    wet(mono, wetL, wetR, n);
    sef_levelMulAdd(wetL_, wetL, outputs[0], n);
    sef_levelMulAdd(wetR_, wetR, outputs[1], n);
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff
