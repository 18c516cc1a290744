// The QX parameter changes sent after each upload of a whole voice: their
// number and order per preview kind, the insertion depth and connection, the
// disconnects of a connected instrument, data bytes kept to 7 bits, and the
// parameters forced out that never show their passing value.

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "application/voice-model/SendQx.h"
#include "application/voice-model/Synth.h"
#include "RecordingEngine.h"
#include "RecordingOpenVoice.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Application;
using Testing::RecordingEngine;
using Bytes = std::vector<unsigned char>;

namespace {

std::unique_ptr<VSF::VOICEDATA> voiceWithSets()
{
    auto voice = VSF::FACTORY::CreateUniversalVoiceData(VsfParts::StreamFactory::Empty::instance(), "Lead");
    voice->VoiceSet();
    voice->EffectSet();
    voice->InsertionEffect();
    return voice;
}

Bytes qx(unsigned char hh, unsigned char mm, unsigned char ll, unsigned char dd)
{
    return {0xF0, 0x43, 0x10, 0x4C, hh, mm, ll, dd, 0xF7};
}

// A voice-common parameter as sendQx meets it in the open voice's tree: it
// reads and writes one field of the voice itself, within its range, writes
// only a change, and records every write (where the tree's observer sends).
class FieldHolder : public ParameterFacade::IHolder {
public:
    FieldHolder(std::function<int()> read, std::function<void(int)> write, int lo, int hi)
        : m_read(std::move(read)), m_write(std::move(write)), m_lo(lo), m_hi(hi)
    {
    }

    int value() const override { return std::clamp(m_read(), m_lo, m_hi); }
    void setValue(const int &value) override
    {
        const int v = std::clamp(value, m_lo, m_hi);
        if (v == m_read())
            return;
        m_write(v);
        writes.push_back(v);
    }
    QString text() const override { return QString::number(value()); }
    void setText(const QString &text) override { setValue(text.toInt()); }
    int min() const override { return m_lo; }
    int max() const override { return m_hi; }
    int init() const override { return m_lo; }
    QString toString(const int &value) const override { return QString::number(value); }
    QString prefix() const override { return QString(); }
    QString suffix() const override { return QString(); }

    std::vector<int> writes;

private:
    std::function<int()> m_read;
    std::function<void(int)> m_write;
    int m_lo, m_hi;
};

// The holder of voice-common parameter `id` over the voice's field.
std::shared_ptr<FieldHolder> holderOf(int id, VSF::VOICEDATA &voice)
{
    VSF::UVF_VOICE_SET &v = voice.VoiceSet();
    VSF::UVF_EFFECT_SET &e = voice.EffectSet();
    switch (id) {
    case 5:
        return std::make_shared<FieldHolder>([&v] { return int(v.monoPoly); },
                                             [&v](int x) { v.monoPoly = std::uint8_t(x); }, 0, 1);
    case 38:
        return std::make_shared<FieldHolder>([&v] { return int(v.monoLegato); },
                                             [&v](int x) { v.monoLegato = std::uint8_t(x); }, 0, 2);
    case 24:
        return std::make_shared<FieldHolder>([&e] { return int(e.dspVariationOnOff); },
                                             [&e](int x) { e.dspVariationOnOff = std::uint8_t(x); }, 0, 1);
    default:
        return std::make_shared<FieldHolder>([&e] { return int(e.dspDepth); }, [&e](int x) { e.dspDepth = x; }, 1,
                                             127);
    }
}

class SendQx : public ::testing::Test {
protected:
    static void SetUpTestSuite() { VsfFacade::startUp(); }

    std::vector<Bytes> run(SoftSynth::TARGET target, VSF::VOICEDATA &voice)
    {
        log.midi.clear();
        Voice::Synth synth(target, target == SoftSynth::INSTRUMENT ? "Corvik5" : "", nullptr, nullptr, nullptr);
        Voice::sendQx(voice, synth);
        return log.midi;
    }

    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
    TestSupport::RecordingOpenVoice route;
};

} // namespace

TEST_F(SendQx, MessagesPerPreviewKind)
{
    auto voice = voiceWithSets();
    voice->VoiceSet().volume = 90;
    voice->EffectSet().reverbSend = 40;
    voice->EffectSet().chorusSend = 10;
    voice->EffectSet().dspDepth = 77;

    const auto builtIn = run(SoftSynth::SOFT_SYNTH, *voice);
    ASSERT_EQ(builtIn.size(), 39u);
    EXPECT_EQ(builtIn[0], qx(0x08, 0x00, 0x0B, 90));
    EXPECT_EQ(builtIn[34], qx(0x0A, 0x00, 0x51, voice->VoiceSet().portamentoTrillTime));
    EXPECT_EQ(builtIn[35], qx(0x08, 0x00, 0x13, 40));
    EXPECT_EQ(builtIn[36], qx(0x08, 0x00, 0x12, 10));
    EXPECT_EQ(builtIn[38], (Bytes{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 77, 0xF7}));
    for (const Bytes &m : builtIn)
        EXPECT_EQ(m.back(), 0xF7);

    const auto instrument = run(SoftSynth::INSTRUMENT, *voice);
    ASSERT_EQ(instrument.size(), 54u);
    EXPECT_EQ(std::vector<Bytes>(instrument.begin(), instrument.begin() + 37),
              std::vector<Bytes>(builtIn.begin(), builtIn.begin() + 37));
    EXPECT_EQ(instrument[37][4], 0x03);
    EXPECT_EQ(instrument[37][5], 0x04);
    EXPECT_EQ(instrument[37][6], 0x0C);
    const auto disconnects = InsertionEffectAddress::disconnects(SoftSynth::INSTRUMENT);
    ASSERT_EQ(disconnects.size(), 15u);
    EXPECT_EQ(std::vector<Bytes>(instrument.begin() + 39, instrument.end()), disconnects);
    EXPECT_EQ(disconnects.front(), qx(0x03, 0x00, 0x0C, 0x7F));
    EXPECT_EQ(disconnects[4], qx(0x03, 0x08, 0x0C, 0x7F));
    EXPECT_EQ(disconnects.back(), qx(0x03, 0x12, 0x0C, 0x7F));
    EXPECT_TRUE(InsertionEffectAddress::disconnects(SoftSynth::SOFT_SYNTH).empty());

    // Without sets nothing is sent.
    auto bare = voiceWithSets();
    bare->DeleteVoiceSet();
    EXPECT_EQ(run(SoftSynth::SOFT_SYNTH, *bare).size(), 4u);
    bare->DeleteEffectSet();
    EXPECT_TRUE(run(SoftSynth::INSTRUMENT, *bare).empty());
}

TEST_F(SendQx, InsertionDepthAndConnection)
{
    struct Case {
        const char *what;
        SoftSynth::TARGET target;
        int depth;
        unsigned char typeMsb, typeLsb;
        bool on;
        Bytes connection, depthMessage;
    };
    const Case cases[] = {
        {"depth 0 sent as 1", SoftSynth::SOFT_SYNTH, 0, 0, 0, true, qx(0x02, 0x01, 0x5B, 0x00),
         {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 1, 0xF7}},
        {"depth 127", SoftSynth::SOFT_SYNTH, 127, 0, 0, false, qx(0x02, 0x01, 0x5B, 0x0F),
         {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 127, 0xF7}},
        {"depth beyond 7 bits", SoftSynth::SOFT_SYNTH, 200, 0, 0, true, qx(0x02, 0x01, 0x5B, 0x00),
         {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x54, 0x00, 127, 0xF7}},
        {"one-byte type", SoftSynth::INSTRUMENT, 60, 5, 40, true, qx(0x03, 0x04, 0x0C, 0x00), qx(0x03, 0x04, 0x0B, 60)},
        {"two-byte type", SoftSynth::INSTRUMENT, 60, 5, 0, false, qx(0x03, 0x04, 0x0C, 0x0F),
         {0xF0, 0x43, 0x10, 0x4C, 0x03, 0x04, 0x42, 0x00, 60, 0xF7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto voice = voiceWithSets();
        voice->EffectSet().dspDepth = c.depth;
        voice->EffectSet().dspOnOff = c.on ? 1 : 0;
        voice->InsertionEffect().typeMsb = c.typeMsb;
        voice->InsertionEffect().typeLsb = c.typeLsb;
        const auto sent = run(c.target, *voice);
        ASSERT_GE(sent.size(), 39u);
        EXPECT_EQ(sent[37], c.connection);
        EXPECT_EQ(sent[38], c.depthMessage);
    }
}

TEST_F(SendQx, StoredBytesAreKeptTo7BitsAndTheEffectSetIsNotWritten)
{
    auto voice = voiceWithSets();
    voice->VoiceSet().volume = 0xC8;
    voice->VoiceSet().egRelease = 0x80;
    auto &effects = voice->EffectSet();
    effects.reverbSend = 0xFF;
    effects.dspCategory = 3;
    effects.dspType = 9;
    effects.dspMsb = 70;
    effects.dspLsb = 2;
    const auto sent = run(SoftSynth::SOFT_SYNTH, *voice);
    for (const Bytes &m : sent)
        for (std::size_t i = 1; i + 1 < m.size(); ++i)
            EXPECT_LT(m[i], 0x80);
    EXPECT_EQ(sent[0], qx(0x08, 0x00, 0x0B, 0x7F));
    EXPECT_EQ(sent[35], qx(0x08, 0x00, 0x13, 0x7F));
    EXPECT_EQ(effects.dspCategory, 3);
    EXPECT_EQ(effects.dspType, 9);
    // The type observer is told the stored pair.
    const Bytes type{0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 70, 2, 0xF7};
    EXPECT_NE(std::find(route.sent.begin(), route.sent.end(), type), route.sent.end());
}

// The mono/poly and variation switches go to their opposite and back, the
// insertion depth (by the effect type's observer) a step aside and back, so
// their observers send even when nothing changed; mono legato is set to the
// voice's own value, which the tree holds already. All of them end as the
// voice holds them, and whoever watches them never sees a passing value: it
// would take it for a change of the setting.
TEST_F(SendQx, ForcedParametersGoAsideAndBackWithoutShowingThePassingValue)
{
    struct Row {
        const char *what;
        int id;
        int monoPoly, monoLegato, variation, depth;   // the voice's values
        std::vector<int> writes;
    };
    const Row rows[] = {
        {"mono", 5, 0, 1, 1, 64, {1, 0}},
        {"poly", 5, 1, 1, 1, 64, {0, 1}},
        {"mono legato xfade", 38, 1, 2, 1, 64, {}},
        {"variation on", 24, 1, 1, 1, 64, {0, 1}},
        {"variation off", 24, 1, 1, 0, 64, {1, 0}},
        {"depth 64", 20, 1, 1, 0, 64, {63, 64}},
        {"depth 1", 20, 1, 1, 0, 1, {2, 1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto voice = voiceWithSets();
        voice->VoiceSet().monoPoly = static_cast<std::uint8_t>(row.monoPoly);
        voice->VoiceSet().monoLegato = static_cast<std::uint8_t>(row.monoLegato);
        voice->EffectSet().dspVariationOnOff = static_cast<std::uint8_t>(row.variation);
        voice->EffectSet().dspDepth = row.depth;
        const auto holder = holderOf(row.id, *voice);
        const int held = holder->value();
        route.common.fill(nullptr);
        route.common[static_cast<std::size_t>(row.id)] = std::make_shared<ParameterFacade>(holder, "forced", nullptr);
        QSignalSpy seen(route.common[static_cast<std::size_t>(row.id)].get(), &IParameterFacade::valueChanged);

        run(SoftSynth::SOFT_SYNTH, *voice);
        EXPECT_EQ(holder->writes, row.writes);
        EXPECT_EQ(holder->value(), held);
        for (const QList<QVariant> &signal : seen)
            EXPECT_EQ(signal.at(0).toInt(), held);
    }
}
