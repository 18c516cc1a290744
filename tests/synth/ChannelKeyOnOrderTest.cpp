// The channel driver keys its element drivers on in a fixed order, in the
// form of its channel (mono, left of a stereo pair, right copying the left
// channel's drivers), with the envelopes continuing from a portamento source
// channel as the portamento mode says.

#include "synth/tone-generator/control/KeyOnInfo.h"
#include "synth/tone-generator/drivers/DrvChBase.h"
#include "synth/tone-generator/drivers/DrvChTypes.h"
#include "support/InertDrivers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace UTG;

// What the recording drivers saw, with the channels the calls named.
struct Journal {
    std::vector<std::string> calls;
    const DRV_CH_BASE_C* partner = nullptr;
    const DRV_CH_BASE_C* source = nullptr;

    std::string Who(const DRV_CH_BASE_C* ch) const
    {
        return ch == nullptr ? "none" : ch == partner ? "partner" : ch == source ? "source" : "other";
    }
};

Journal* gJournal = nullptr;

void ChannelKeyOnOrderNote(const char* role, const std::string& form)
{
    gJournal->calls.push_back(std::string(role) + ":" + form);
}

constexpr char kPrtm[] = "prtm";
constexpr char kKod[] = "kod";
constexpr char kAeg[] = "aeg";
constexpr char kCeg[] = "ceg";
constexpr char kDcf[] = "dcf";
constexpr char kLfo[] = "lfo";
constexpr char kPeg[] = "peg";
constexpr char kPitch[] = "pitch";
constexpr char kMixer[] = "mixer";
constexpr char kAmp[] = "amp";
constexpr char kPan[] = "pan";
constexpr char kSnd[] = "snd";

template <class BASE, const char* NAME>
struct RecPlain : BASE {
    void SetKeyOn() override { ChannelKeyOnOrderNote(NAME, "mono"); }
    void SetKeyOnLt() override { ChannelKeyOnOrderNote(NAME, "lt"); }
    void SetKeyOnRt(DRV_CH_BASE_C* p) override { ChannelKeyOnOrderNote(NAME, "rt/" + gJournal->Who(p)); }
};

template <class BASE, const char* NAME>
struct RecEg : BASE {
    void SetKeyOn() override { ChannelKeyOnOrderNote(NAME, "mono"); }
    void SetKeyOnPrtm(DRV_CH_BASE_C* s) override { ChannelKeyOnOrderNote(NAME, "prtm/" + gJournal->Who(s)); }
    void SetKeyOnLt() override { ChannelKeyOnOrderNote(NAME, "lt"); }
    void SetKeyOnLtPrtm(DRV_CH_BASE_C* s) override { ChannelKeyOnOrderNote(NAME, "ltprtm/" + gJournal->Who(s)); }
    void SetKeyOnRt(DRV_CH_BASE_C* p) override { ChannelKeyOnOrderNote(NAME, "rt/" + gJournal->Who(p)); }
    void SetKeyOnRtPrtm(DRV_CH_BASE_C* p) override { ChannelKeyOnOrderNote(NAME, "rtprtm/" + gJournal->Who(p)); }
};

template <class BASE, const char* NAME>
struct RecOut : BASE {
    void SetKeyOn(const UTG_D_CNCTN&) override { ChannelKeyOnOrderNote(NAME, "mono"); }
    void SetKeyOnLt(const UTG_D_CNCTN&) override { ChannelKeyOnOrderNote(NAME, "lt"); }
    void SetKeyOnRt(const UTG_D_CNCTN&, DRV_CH_BASE_C* p) override { ChannelKeyOnOrderNote(NAME, "rt/" + gJournal->Who(p)); }
};

struct RecPrtm : RecPlain<DRV_PRTM_INERT, kPrtm> {
    void SetKeyOnPrtm(DRV_CH_BASE_C* s, PORTAMENTO_SPEED v) override
    {
        ChannelKeyOnOrderNote(kPrtm, "prtm/" + gJournal->Who(s) + "/" + std::to_string(v));
    }
    void SetKeyOnLtPrtm(DRV_CH_BASE_C* s, PORTAMENTO_SPEED v) override
    {
        ChannelKeyOnOrderNote(kPrtm, "ltprtm/" + gJournal->Who(s) + "/" + std::to_string(v));
    }
    void SetKeyOnRtPrtm(DRV_CH_BASE_C* s, DRV_CH_BASE_C* p) override
    {
        ChannelKeyOnOrderNote(kPrtm, "rtprtm/" + gJournal->Who(s) + "/" + gJournal->Who(p));
    }
};

struct RecWave : DRV_WAVE_INERT {
    void SetKeyOn(uint8_t which) override { ChannelKeyOnOrderNote("wave", "sample" + std::to_string(which)); }
    void SetKeyOnStereoCh() override { ChannelKeyOnOrderNote("wave", "stereoch"); }
};

struct RecCeq : DRV_CEQ_INERT {
    void SetKeyOnMono() override { ChannelKeyOnOrderNote("ceq", "mono"); }
    void SetKeyOnLt() override { ChannelKeyOnOrderNote("ceq", "lt"); }
    void SetKeyOnRt(DRV_CH_BASE_C* p) override { ChannelKeyOnOrderNote("ceq", "rt/" + gJournal->Who(p)); }
};

struct RecAlg
    : DRV_ALGCMP_T<RecCeq, RecPlain<DRV_KDLY_INERT, kKod>, RecOut<DRV_SND_INERT, kSnd>, RecPrtm,
                   RecEg<DRV_AEG_INERT, kAeg>, RecEg<DRV_CEG_INERT, kCeg>, RecPlain<DRV_DCF_INERT, kDcf>,
                   RecPlain<DRV_LFO_INERT, kLfo>, RecEg<DRV_PEG_INERT, kPeg>, RecPlain<DRV_PITCH_INERT, kPitch>,
                   RecOut<DRV_AMP_INERT, kAmp>, RecOut<DRV_PAN_INERT, kPan>, RecWave,
                   RecPlain<DRV_MIXER_INERT, kMixer>> {
};

// A channel driver over the recording drivers, its key-on forms in reach.
class OrderCh : public DRV_CH_BASE_C {
public:
    OrderCh()
    {
        SetAlgCmp(&alg_);
        Init(nullptr, nullptr);
    }
    void MakeAlgoComp() override { SetAlgCmp(&alg_); }
    void Arm(uint32_t chMode, uint32_t prtmMode, DRV_CH_BASE_C* source)
    {
        SetAlgCmp(&alg_);
        chMode_ = chMode;
        prtmMode_ = prtmMode;
        source_ = source;
    }
    using DRV_CH_BASE_C::PrepareKeyOnMono;
    using DRV_CH_BASE_C::PrepareKeyOnStereoL;
    using DRV_CH_BASE_C::PrepareKeyOnStereoR;

private:
    RecAlg alg_;
};

enum class Form { Mono, Left, Right };

struct OrderCase {
    const char* name;
    Form form;
    uint32_t chMode;
    uint32_t prtmMode;
    bool withSource;
    std::vector<std::string> expected;
};

class ChannelKeyOnOrder : public ::testing::TestWithParam<OrderCase> {
};

TEST_P(ChannelKeyOnOrder, CallsEachDriverInOrderInTheChannelsForm)
{
    const OrderCase& c = GetParam();
    Journal journal;
    gJournal = &journal;
    OrderCh left;
    OrderCh source;
    OrderCh ch;
    journal.partner = &left;
    journal.source = &source;
    ch.Arm(c.chMode, c.prtmMode, c.withSource ? &source : nullptr);
    KEY_ON_INFO info;
    info.portamentoSpeed = 7;
    switch (c.form) {
    case Form::Mono: ch.PrepareKeyOnMono(&info); break;
    case Form::Left: ch.PrepareKeyOnStereoL(&info); break;
    case Form::Right: ch.PrepareKeyOnStereoR(&left, &info); break;
    }
    gJournal = nullptr;
    EXPECT_EQ(journal.calls, c.expected);
}

const std::vector<OrderCase> kOrderCases = {
    {"MonoPlain", Form::Mono, 0, 0, false,
     {"wave:sample0", "prtm:mono", "kod:mono", "aeg:mono", "ceg:mono", "dcf:mono", "lfo:mono", "peg:mono",
      "pitch:mono", "mixer:mono", "amp:mono", "pan:mono", "snd:mono", "ceq:mono"}},
    {"MonoOfStereoSample", Form::Mono, 3, 0, false,
     {"wave:stereoch", "prtm:mono", "kod:mono", "aeg:mono", "ceg:mono", "dcf:mono", "lfo:mono", "peg:mono",
      "pitch:mono", "mixer:mono", "amp:mono", "pan:mono", "snd:mono", "ceq:mono"}},
    // Glide without a source channel: the envelopes start afresh.
    {"MonoGlideWithoutSource", Form::Mono, 0, 5, false,
     {"wave:sample0", "prtm:prtm/none/7", "kod:mono", "aeg:mono", "ceg:mono", "dcf:mono", "lfo:mono", "peg:mono",
      "pitch:mono", "mixer:mono", "amp:mono", "pan:mono", "snd:mono", "ceq:mono"}},
    // Modes 3 and 4 carry the filter and pitch envelopes over, not the
    // amplitude envelope.
    {"MonoMode3", Form::Mono, 0, 3, true,
     {"wave:sample0", "prtm:prtm/source/7", "kod:mono", "aeg:mono", "ceg:prtm/source", "dcf:mono", "lfo:mono",
      "peg:prtm/source", "pitch:mono", "mixer:mono", "amp:mono", "pan:mono", "snd:mono", "ceq:mono"}},
    {"MonoMode6", Form::Mono, 0, 6, true,
     {"wave:sample0", "prtm:prtm/source/7", "kod:mono", "aeg:prtm/source", "ceg:prtm/source", "dcf:mono",
      "lfo:mono", "peg:prtm/source", "pitch:mono", "mixer:mono", "amp:mono", "pan:mono", "snd:mono", "ceq:mono"}},
    // Mode 2 glides but keeps every envelope fresh.
    {"MonoMode2", Form::Mono, 0, 2, true,
     {"wave:sample0", "prtm:prtm/source/7", "kod:mono", "aeg:mono", "ceg:mono", "dcf:mono", "lfo:mono", "peg:mono",
      "pitch:mono", "mixer:mono", "amp:mono", "pan:mono", "snd:mono", "ceq:mono"}},
    {"LeftPlain", Form::Left, 1, 0, false,
     {"wave:sample0", "prtm:lt", "kod:lt", "aeg:lt", "ceg:lt", "dcf:lt", "lfo:lt", "peg:lt", "pitch:lt", "mixer:lt",
      "amp:lt", "pan:lt", "snd:lt", "ceq:lt"}},
    {"LeftMode5", Form::Left, 1, 5, true,
     {"wave:sample0", "prtm:ltprtm/source/7", "kod:lt", "aeg:ltprtm/source", "ceg:ltprtm/source", "dcf:lt",
      "lfo:lt", "peg:ltprtm/source", "pitch:lt", "mixer:lt", "amp:lt", "pan:lt", "snd:lt", "ceq:lt"}},
    {"RightPlain", Form::Right, 2, 0, false,
     {"wave:sample1", "prtm:rt/partner", "kod:rt/partner", "aeg:rt/partner", "ceg:rt/partner", "dcf:rt/partner",
      "lfo:rt/partner", "peg:rt/partner", "pitch:rt/partner", "mixer:rt/partner", "amp:rt/partner",
      "pan:rt/partner", "snd:rt/partner", "ceq:rt/partner"}},
    // The right channel copies its envelopes from the left channel's.
    {"RightMode4", Form::Right, 2, 4, true,
     {"wave:sample1", "prtm:rtprtm/source/partner", "kod:rt/partner", "aeg:rt/partner", "ceg:rtprtm/partner",
      "dcf:rt/partner", "lfo:rt/partner", "peg:rtprtm/partner", "pitch:rt/partner", "mixer:rt/partner",
      "amp:rt/partner", "pan:rt/partner", "snd:rt/partner", "ceq:rt/partner"}},
    // A right channel outside stereo-pair mode keys its first sample on.
    {"RightOutsidePairMode", Form::Right, 0, 0, false,
     {"wave:sample0", "prtm:rt/partner", "kod:rt/partner", "aeg:rt/partner", "ceg:rt/partner", "dcf:rt/partner",
      "lfo:rt/partner", "peg:rt/partner", "pitch:rt/partner", "mixer:rt/partner", "amp:rt/partner",
      "pan:rt/partner", "snd:rt/partner", "ceq:rt/partner"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, ChannelKeyOnOrder, ::testing::ValuesIn(kOrderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& i) { return std::string(i.param.name); });

} // namespace
