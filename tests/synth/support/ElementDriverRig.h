#pragma once
// A rig for the element drivers' tests: an engine channel (through a
// harness synth and a channel key over it) and a channel driver whose voice
// blocks, note, velocities, part values and voice tables the test sets. The
// amplitude envelope, amplitude, filter and filter envelope drivers are the
// classes of one voice type; the other roles are inert.

#include "../SynthHarness.h"
#include "synth/tone-generator/control/Drums.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvAeg.h"
#include "synth/tone-generator/drivers/DrvAmp.h"
#include "synth/tone-generator/drivers/DrvCeg.h"
#include "synth/tone-generator/drivers/DrvChBase.h"
#include "synth/tone-generator/drivers/DrvChTypes.h"
#include "synth/tone-generator/drivers/DrvDcf.h"
#include "InertDrivers.h"

#include <array>
#include <cstring>
#include <map>
#include <new>

namespace drvtest {

using namespace UTG;

template <class AEG, class CEG, class DCF, class AMP>
struct RigAlg : DRV_ALGCMP_T<DRV_CEQ_INERT, DRV_KDLY_INERT, DRV_SND_INERT, DRV_PRTM_INERT, AEG, CEG, DCF,
                             DRV_LFO_INERT, DRV_PEG_INERT, DRV_PITCH_INERT, AMP, DRV_PAN_INERT, DRV_WAVE_INERT,
                             DRV_MIXER_INERT> {
};

// Object kinds per voice type, as the compositions give them.
constexpr ALGCMP_KINDS kNormKinds{47, 55, 101, 100, 16, 42, 50, 59, 91, 78, 30, 72, 103, 70};
constexpr ALGCMP_KINDS kKitKinds{48, 56, 102, 99, 17, 42, 51, 59, 92, 79, 31, 73, 103, 70};
constexpr ALGCMP_KINDS kGsKinds{47, 55, 101, 99, 18, 43, 50, 60, 91, 80, 30, 72, 103, 70};
constexpr ALGCMP_KINDS kGsKitKinds{48, 55, 102, 99, 19, 43, 50, 61, 92, 81, 31, 73, 103, 70};
constexpr ALGCMP_KINDS kUnvKinds{47, 55, 101, 100, 22, 44, 52, 62, 93, 82, 34, 74, 103, 70};

using NormAlg = RigAlg<DRV_AEG, DRV_CEG, DRV_DCF, DRV_AMP>;
using KitAlg = RigAlg<DRV_AEG_KIT, DRV_CEG, DRV_DCF_KIT, DRV_AMP_KIT>;
using GsAlg = RigAlg<DRV_AEG_GS, DRV_CEG_GS, DRV_DCF, DRV_AMP>;
using GsKitAlg = RigAlg<DRV_AEG_GSKIT, DRV_CEG_GS, DRV_DCF, DRV_AMP_KIT>;
using UnvAlg = RigAlg<DRV_AEG_UNV, DRV_CEG_UNV, DRV_DCF_UNV, DRV_AMP_UNV>;

// A channel driver with settable inputs.
class TestCh : public DRV_CH_BASE_C {
public:
    template <class ALG>
    void Compose(const ALGCMP_KINDS& kinds)
    {
        make_ = [](TestCh* self, const ALGCMP_KINDS& k) {
            static_assert(sizeof(ALG) <= sizeof(self->storage_), "rig storage");
            ALG* alg = new (self->storage_) ALG;
            alg->SetKinds(k);
            self->SetAlgCmp(alg);
        };
        kinds_ = kinds;
    }
    void MakeAlgoComp() override { make_(this, kinds_); }

    uint8_t GetPartValue(int index) const override { return part[index & 255]; }
    int8_t GetTableDataDrv(unsigned index, uint16_t reference) const override
    {
        auto it = tables.find(reference);
        return it == tables.end() ? int8_t(0) : it->second[index & 127];
    }

    // The inputs element drivers read.
    void Set(const uint8_t* amp, const uint8_t* flt, const uint8_t* vce, const uint8_t* ele, const uint8_t* trg,
             const uint8_t* kbnk)
    {
        amp_ = amp;
        flt_ = flt;
        vceCmn_ = vce;
        eleCmn_ = ele;
        trg_ = trg;
        kbnk_ = kbnk;
    }
    void SetNote(uint8_t note, uint8_t stNote, uint8_t logVelocity)
    {
        note_ = note;
        stNote_ = stNote;
        logVel_ = logVelocity;
    }
    void SetChVol(int16_t v) { chVol_ = v; }
    // The note's drum setup (drum-kit drivers read it by parameter number).
    void SetDrum(INT_SETUP* setup)
    {
        intSetup_ = setup;
        setup_ = setup ? setup->GetEachSetup() : nullptr;
    }
    void SetKeyOnTime(int32_t t) { keyOnTime_ = t; }

    std::array<uint8_t, 256> part{};
    std::map<uint16_t, std::array<int8_t, 128>> tables;

private:
    void (*make_)(TestCh*, const ALGCMP_KINDS&) = nullptr;
    ALGCMP_KINDS kinds_{};
    alignas(alignof(std::max_align_t)) unsigned char storage_[4096];
};

// One engine channel with its channel key and a test channel driver.
class Rig {
public:
    Rig()
    {
        ckey.Init(nullptr, nullptr, nullptr, h.core(), 0);
        other.Init(nullptr, nullptr, nullptr, h.core(), 1);
    }

    // Builds the drivers of a voice type for channel driver `ch` and runs
    // their Init (the engine's counts).
    template <class ALG>
    void Make(TestCh& ch, const ALGCMP_KINDS& kinds, uint8_t algorithm = 0x10, bool second = false)
    {
        CKEY_C& key = second ? other : ckey;
        ch.Init(nullptr, &key);
        ch.SetVceAlgorithm(algorithm);
        ch.Compose<ALG>(kinds);
        ch.MakeAlgoComp();
        for (int i = 0; i < 256; ++i)
            ch.part[i] = 64;
        ch.part[157] = ch.part[159] = 0;
        ch.AegC()->Init(&ch, nullptr, key.Image() ? vtg_GetWaveAegLevelDetectTime(key.Image()) : 0);
        ch.CegC()->Init(&ch, nullptr);
        ch.DcfC()->Init(&ch, nullptr, key.DcfCount());
        ch.AmpC()->Init(&ch, nullptr);
    }

    VTG_TAG_VR& vr() { return ckey.Image()->vr; }
    VTG_TAG_VR& otherVr() { return other.Image()->vr; }
    VTG_TAG_CHNL* image() { return ckey.Image(); }

    // Commits the pending key-ons and renders.
    void run(int frames)
    {
        vtg_KeyOn(h.core());
        h.render(frames);
    }

    synthtest::Harness h;
    CKEY_C ckey;  // channel 0
    CKEY_C other; // channel 1
};

inline void put16(uint8_t* p, int v)
{
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Blocks with no tables (every reference 0xFFFF).
struct Blocks {
    uint8_t amp[80] = {};
    uint8_t flt[80] = {};
    uint8_t vce[12] = {};
    uint8_t ele[36] = {};
    uint8_t trg[16] = {};
    uint8_t kbnk[12] = {};

    Blocks()
    {
        for (unsigned o : {12u, 14u, 16u, 18u, 20u, 22u, 24u, 26u})
            put16(amp + o, 0xFFFF);
        for (unsigned o : {22u, 24u, 26u, 28u, 30u, 36u, 50u, 52u, 54u, 56u, 70u, 72u, 74u, 76u})
            put16(flt + o, 0xFFFF);
        put16(trg + 6, 0xFFFF);
        put16(trg + 10, 0xFFFF);
    }
    // The universal blocks' table references.
    void Universal()
    {
        put16(amp + 22, 0xFFFF);
        put16(flt + 34, 0xFFFF);
    }
    void Apply(TestCh& ch) { ch.Set(amp, flt, vce, ele, trg, kbnk); }
};

} // namespace drvtest
