#pragma once
// A natural-piano voice through the whole synth, for the piano's tests: the
// sine voice of the driver tests as a piano (a 40-byte common and one
// element selected by normal key-ons and by the damper resonance), with its
// damper tables, divisors and any further common bytes and tables a test
// sets.

#include "synth/SynthHarness.h"
#include "synth/support/DriverVoice.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/NkeyPiano.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkpc.h"

#include <functional>
#include <memory>
#include <vector>

namespace synthtest {

using namespace UTG;

// Table numbers of the piano voice's tables.
constexpr uint16_t kTblByPedal = 0, kTblByTime = 1;

struct PianoSettings {
    uint8_t algorithm = 0x61;
    uint8_t releaseShift = 0;
    uint8_t fallDivisor = 1;
    uint8_t riseDivisor = 1;
    int8_t byPedal = 10; // damper-resonance level by pedal value (every value)
    int8_t byTime = 5;   // and by time index
    bool withTables = true;
    // Trigger byte 2 of the element: the special conditions that select it.
    uint8_t trigger = 0x04 | 0x10;
    // Further elements, copies of the first selected by these conditions.
    std::vector<uint8_t> extraTriggers;
    // Last changes to the first element (its blocks are stored in it).
    std::function<void(ElementSpec&)> element;
    uint8_t elementVolume = 0;
    // Two samples per key bank: a pair of channels per element.
    bool pair = false;
    // Last changes to the common block and the table list (tables 0 and 1
    // are the damper tables when they are on).
    std::function<void(Bytes& common, std::vector<Bytes>& tables)> edit;
    // Further voices of the image, added after the piano at 0/0/0.
    std::function<void(VoiceImageBuilder&)> more;
    // Last changes to the built image.
    std::function<void(Bytes& image)> patch;
};

// The sine voice of the driver tests as a natural piano: a 40-byte common
// and one element selected by normal key-ons (trigger flag 4) and by the
// damper resonance (0x10).
inline Bytes PianoImage(const PianoSettings& p)
{
    ElementSpec element;
    KeyBankSpec bank;
    VoiceSettings s;
    s.releaseRate = 64;
    s.edit = [&](ElementSpec& e, KeyBankSpec& kb) {
        e.blocks[synthtest::kTrg][2] = p.trigger;
        if (p.element)
            p.element(e);
        if (p.algorithm == 0x60) {
            // The short trigger block of the 0x60 class.
            e.sizes = kShortTriggerBlocks;
            e.blocks[synthtest::kTrg].resize(4);
        }
        element = e;
        bank = kb;
    };
    NormalSineVoiceImage(s); // only for its element and key bank
    std::vector<Bytes> elements;
    for (size_t i = 0; i <= p.extraTriggers.size(); ++i) {
        ElementSpec e = element;
        if (i > 0)
            e.blocks[synthtest::kTrg][2] = p.extraTriggers[i - 1];
        Bytes built = e.Build();
        if (built[1] == 0)
            built[1] = 64;
        if (i == 0)
            built[0] = p.elementVolume;
        elements.push_back(built);
    }

    Bytes common = Common(p.algorithm, 40);
    for (int ref = 12; ref <= 30; ref += 2)
        Put16(common, ref, 0xFFFF);
    Put16(common, 38, 0xFFFF);
    std::vector<Bytes> tables;
    if (p.withTables) {
        Put16(common, VKPC_C::kRefDmpByPedal, kTblByPedal);
        Put16(common, VKPC_C::kRefDmpByTime, kTblByTime);
        tables = {ValueTable(p.byPedal), ValueTable(p.byTime)};
    }
    common[VKPC_C::kDmpReleaseShift] = p.releaseShift;
    common[VKPC_C::kDmpFallDivisor] = p.fallDivisor;
    common[VKPC_C::kDmpRiseDivisor] = p.riseDivisor;
    common[35] = 0; // no staccato
    if (p.edit)
        p.edit(common, tables);

    VoiceImageBuilder b;
    b.Add(0, 0, 0, common, elements, tables);
    if (p.more)
        p.more(b);
    WaveSpec w;
    w.banks = {bank};
    w.formats = {{12, 0}};
    if (p.pair) {
        w.samples = 2;
        w.formats = {{12, 0}, {12, 0}}; // two mono samples: a pair of channels
    }
    b.waves = {w};
    Bytes image = b.Build();
    if (p.patch)
        p.patch(image);
    return image;
}

class PianoSynth {
public:
    explicit PianoSynth(const PianoSettings& p = PianoSettings{}) : image_(PianoImage(p))
    {
        synth_.reset(ksyn_sutg_lnr_CreateSized(wave_.bytes.data(), wave_.bytes.size(), image_.data(), image_.size(),
                                               nullptr));
        send({{0xB0, 91, 0}, {0xB0, 93, 0}});
    }
    void send(const Messages& messages)
    {
        for (const auto& m : messages)
            synth_->ProcessMessage(0, 0, m.data(), m.size());
    }
    void on(uint8_t note, uint8_t velocity = 100) { send({{0x90, note, velocity}}); }
    void off(uint8_t note) { send({{0x80, note, 0}}); }
    void pedal(uint8_t v) { send({{0xB0, 64, v}}); }
    void render(int frames)
    {
        std::vector<float> l(256), r(256);
        float* out[2] = {l.data(), r.data()};
        for (int done = 0; done < frames; done += 256) {
            const int n = frames - done < 256 ? frames - done : 256;
            synth_->Process(nullptr, out, nullptr, n);
            left.insert(left.end(), l.begin(), l.begin() + n);
        }
    }
    // The image the synth reads in place.
    Bytes& image() { return image_; }
    UTG_CONCRETE& utg() { return static_cast<ksyn::sutg::TSutg*>(synth_.get())->toneGenerator(); }
    // A message straight to the tone generator's entry point (bulk forms
    // included).
    void message(std::vector<uint8_t> bytes) { utg().MessageHandler(bytes.data(), static_cast<uint32_t>(bytes.size())); }
    // The drivers of the channels that hold a note.
    std::vector<DRV_CH_BASE_C*> drivers()
    {
        std::vector<DRV_CH_BASE_C*> out;
        for (int c = 0; c < 128; ++c) {
            DRV_CH_C* d = utg().GetCkey(c)->Drv();
            if (d && d->IsChannelDriver())
                out.push_back(static_cast<DRV_CH_BASE_C*>(d));
        }
        return out;
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            utg().TimerHandler();
    }
    VKEY_C* front() { return utg().GetPartDirect(0)->Composite().Front(); }
    VKPC_C* piano()
    {
        VKEY_C* v = front();
        return v && v->GetVkeyType() == kVkeyPiano ? static_cast<VKPC_C*>(v) : nullptr;
    }
    // The sounding (not keyed-off) piano note key of a note.
    NKPF_C* key(uint8_t note, bool keyedOff = false)
    {
        for (NKEY_C* k = piano()->GetTopNkey(); k; k = k->GetNextNkey())
            if (k->GetNote() == note && bool(k->GetAtrbFlg() & 0x8000) == keyedOff && NKPF_C::IsPiano(k))
                return static_cast<NKPF_C*>(k);
        return nullptr;
    }
    int keyCount()
    {
        int n = 0;
        for (NKEY_C* k = piano()->GetTopNkey(); k; k = k->GetNextNkey())
            ++n;
        return n;
    }

    std::vector<float> left;

private:
    SineWave wave_;
    Bytes image_;
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth_;
};

} // namespace synthtest
