#include "DrvM.h"

#include "synth/engine/channel-engine/vtg_shims.h"

namespace UTG {

void DRV_M::Init(UTG_C* tg, ksyn::unit2::CCoreIF* core)
{
    tg_ = tg;
    core_ = core;
    rnd_.Init(core);
    dampCount_ = 0;
    cycle_.Init(10, tg);
    for (LfoSlot& s : lfo_)
        s = LfoSlot{};
}

void DRV_M::KeyOnTrigger()
{
    if (core_)
        vtg_KeyOn(core_);
}

void DRV_M::AddDampCh(VTG_TAG_CHNL* channel, int16_t rate, int16_t level)
{
    if (dampCount_ >= kDampListSize)
        DampTrigger();
    damp_[dampCount_++] = VTG_DAMP_ENTRY{channel, rate, level};
}

void DRV_M::DampTrigger()
{
    if (dampCount_ == 0)
        return;
    vtg_BulkDamp(damp_, dampCount_);
    dampCount_ = 0;
}

uint8_t DRV_M::TakeLfoSlot(uint8_t first, uint8_t last, const int16_t* wave, uint32_t identifier)
{
    for (unsigned s = first; s <= last; ++s) {
        if (lfo_[s].used)
            continue;
        if (core_)
            vtg_RegisterLfoWaveTable(nullptr, static_cast<uint16_t>(s), wave, core_);
        lfo_[s].used = true;
        lfo_[s].identifier = identifier;
        return static_cast<uint8_t>(s);
    }
    return kNoSlot;
}

uint8_t DRV_M::SetFreeLfoWave(uint8_t, const int16_t* wave)
{
    return TakeLfoSlot(0, 127, wave, 0);
}

uint8_t DRV_M::SetFreeLfoWave(uint8_t chip, const int16_t* wave, uint32_t identifier)
{
    if (identifier == 0)
        return SetFreeLfoWave(chip, wave);
    if (identifier == 5)
        return kNoSlot;
    const uint8_t first = identifier <= 4 ? 0 : 8;
    const uint8_t last = identifier <= 4 ? 7 : 127;
    for (unsigned s = first; s <= last; ++s)
        if (lfo_[s].used && lfo_[s].identifier == identifier)
            return static_cast<uint8_t>(s);
    return TakeLfoSlot(first, last, wave, identifier);
}

void DRV_M::ReleaseFreeLfoWave(uint8_t, uint8_t slot)
{
    if (slot >= 128)
        return;
    lfo_[slot] = LfoSlot{};
}

} // namespace UTG
