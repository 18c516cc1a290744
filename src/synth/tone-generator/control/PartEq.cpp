#include "PartEq.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "PartPrm.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

// Frequencies in 0.1 Hz by frequency parameter.
const int32_t EQ_RETENTION_C::tFreqHz[64] = {
    200,   220,   250,   280,   320,   360,   400,   450,   500,    560,    630,    700,    800,    900,    1000,   1100,
    1250,  1400,  1600,  1800,  2000,  2250,  2500,  2800,  3150,   3550,   4000,   4500,   5000,   5600,   6300,   7000,
    8000,  9000,  10000, 11000, 12000, 14000, 16000, 18000, 20000,  22000,  25000,  28000,  32000,  36000,  40000,  45000,
    50000, 56000, 63000, 70000, 80000, 90000, 100000, 110000, 120000, 140000, 160000, 160000, 160000, 160000, 160000, 160000,
};

namespace {

// Gains in 0.1 dB by tCnv127To128 of the gain parameter, as runs.
struct GainRun {
    uint8_t first, last;
    int8_t gain;
};
const GainRun kGainRuns[] = {
    {0, 0, -120},   {1, 5, -110},  {6, 10, -100}, {11, 16, -90}, {17, 21, -80}, {22, 26, -70}, {27, 32, -60},
    {33, 37, -50},  {38, 42, -40}, {43, 48, -30}, {49, 53, -20}, {54, 58, -10}, {59, 69, 0},    {70, 74, 10},
    {75, 79, 20},   {80, 85, 30},  {86, 90, 40},  {91, 95, 50},  {96, 101, 60}, {102, 106, 70}, {107, 111, 80},
    {112, 117, 90}, {118, 122, 100}, {123, 127, 110}, {128, 128, 120},
};


uint8_t Clamp(uint8_t v, uint8_t hi)
{
    return v > hi ? hi : v;
}

} // namespace

const uint16_t EQ_RETENTION_C::tResonance[128] = {
#define R8(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7
    1,      1,      2,      3,      4,      5,      6,      7,      R8(8),  R8(16), R8(24), R8(32), R8(40),  R8(48),
    R8(56), R8(64), R8(72), R8(80), R8(88), R8(96), R8(104), R8(112), 120, 120, 120, 120, 120, 120, 120, 120,
#undef R8
};

int8_t EQ_RETENTION_C::Gain(uint8_t parameter)
{
    const uint8_t index = parameter >= 127 ? 128 : parameter; // tCnv127To128
    for (const GainRun& r : kGainRuns)
        if (index >= r.first && index <= r.last)
            return r.gain;
    return 0;
}

uint8_t EQ_RETENTION_C::Prm(int index) const
{
    return part_ ? part_->GetPartPrm(index) : 0;
}

void EQ_RETENTION_C::InitForPart(const APART_C* part)
{
    part_ = part;
    SetBassTrebleCoef();
    SetMidBassCoef();
    SetMidTrebleCoef();
}

void EQ_RETENTION_C::SetBassTrebleCoef()
{
    vtg_GetEqCoef(0, static_cast<uint32_t>(tFreqHz[Clamp(Prm(PartPrmIndex::kEqBassFrequency), 63)]), Gain(Prm(PartPrmIndex::kEqBassGain)),
                  static_cast<uint32_t>(tFreqHz[Clamp(Prm(PartPrmIndex::kEqTrebleFrequency), 63)]), Gain(Prm(PartPrmIndex::kEqTrebleGain)), 0, -60, bassTreble_);
}

void EQ_RETENTION_C::SetMidBassCoef()
{
    vtg_GetEqCoef(1, static_cast<uint32_t>(tFreqHz[Clamp(Prm(PartPrmIndex::kEqMidBassFrequency), 63)]), Gain(Prm(PartPrmIndex::kEqMidBassGain)), 0, 0,
                  static_cast<int16_t>(tResonance[Clamp(Prm(PartPrmIndex::kEqMidBassQ), 127)]), -60, midBass_);
}

void EQ_RETENTION_C::SetMidTrebleCoef()
{
    vtg_GetEqCoef(1, static_cast<uint32_t>(tFreqHz[Clamp(Prm(PartPrmIndex::kEqMidTrebleFrequency), 63)]), Gain(Prm(PartPrmIndex::kEqMidTrebleGain)), 0, 0,
                  static_cast<int16_t>(tResonance[Clamp(Prm(PartPrmIndex::kEqMidTrebleQ), 127)]), -60, midTreble_);
}

} // namespace UTG
