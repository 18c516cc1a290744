// Traits of element pitch, filter, LFO, envelopes, amplitude and key range:
// the value tables against the rows that tell their rules, one table of
// cases per family, and every index of every scaled trait read back as
// written.

#include "application/parameters/traits/ElementTraits.h"
#include "TraitProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Application::VsfParameterTraits;
using Application::Detail::VsfParameterTraits::Inverter;
using TestSupport::TraitCase;
using TestSupport::TraitProbe;
using TestSupport::runTraitCases;

namespace {

template <typename V>
bool near(const V &a, const V &b)
{
    return std::fabs(double(a) - double(b)) < 1e-9;
}

template <typename T>
void runNear(const std::vector<TraitCase<T>> &cases)
{
    runTraitCases<T>(cases, [](const typename T::ValueType &a, const typename T::ValueType &b) { return near(a, b); });
}

using AmpRate = Inverter<BasicEgTime<VSF::UVF_RATE_DB, 0, 0, 100>>;
using AmpDecayRate = Inverter<BasicEgTime<VSF::UVF_RATE_DB, 50, 0, 100>>;
using EnvelopeRate = Inverter<BasicEgTime<VSF::UVF_RATE_CENT, 50, 0, 100>>;
using EgTime = BasicEgTime<VSF::UVF_EGTIME, 50, 0, 100>;
using LfoDepth = Inverter<BasicDb2<0, 0, 100>>;

} // namespace

TEST(ElementTraits, ValueTablesHoldTheirTellingRows)
{
    struct Row {
        const double *table;
        int index;
        double value;
    };
    const std::vector<Row> rows = {
        {Tables::LevelDb, 0, -96.0},         {Tables::LevelDb, 1, -80.0},          {Tables::LevelDb, 2, -67.96},
        {Tables::LevelDb, 50, -12.04},       {Tables::LevelDb, 99, -0.17},         {Tables::LevelDb, 100, 0.0},
        {Tables::FilterGainDb, 0, -77.625},  {Tables::FilterGainDb, 1, -67.96},    {Tables::FilterGainDb, 2, -55.92},
        {Tables::FilterGainDb, 49, -0.35},   {Tables::FilterGainDb, 50, 0.0},      {Tables::FilterGainDb, 51, 0.36},
        {Tables::FilterGainDb, 100, 18.0},   {Tables::CutoffHz, 0, 13.7088},       {Tables::CutoffHz, 1, 14.69272804},
        {Tables::CutoffHz, 2, 15.74727601},  {Tables::CutoffHz, 10, 27.4176},      {Tables::CutoffHz, 50, 438.6816},
        {Tables::CutoffHz, 99, 13097.74098}, {Tables::CutoffHz, 100, 14037.8112},  {Tables::ResonanceDb, 0, -3.0},
        {Tables::ResonanceDb, 1, -2.7675},   {Tables::ResonanceDb, 12, -0.21},     {Tables::ResonanceDb, 13, 0.0225},
        {Tables::ResonanceDb, 100, 20.25},
    };
    for (const Row &row : rows)
        EXPECT_NEAR(row.table[row.index], row.value, 1e-9) << row.index;
    for (const double *table : {Tables::LevelDb, Tables::FilterGainDb, Tables::CutoffHz, Tables::ResonanceDb}) {
        for (int i = 1; i <= 100; ++i)
            EXPECT_LT(table[i - 1], table[i]) << i;
        // Each entry follows its rule.
    }
    for (int i = 1; i <= 100; ++i) {
        EXPECT_NEAR(Tables::LevelDb[i], std::round(40 * std::log10(i / 100.0) * 100) / 100, 1e-9) << i;
        EXPECT_NEAR(Tables::CutoffHz[i], 13.7088 * std::pow(2.0, i / 10.0), 1e-5) << i;
        EXPECT_DOUBLE_EQ(Tables::ResonanceDb[i], -3.0 + 0.2325 * i) << i;
        const double gain = i < 50 ? 40 * std::log10(i / 50.0) : 0.36 * (i - 50);
        EXPECT_NEAR(Tables::FilterGainDb[i], std::round(gain * 100) / 100, 1e-9) << i;
    }
    EXPECT_STREQ(Tables::NoteNames[0], "C-2");
    EXPECT_STREQ(Tables::NoteNames[3], "Eb-2");
    EXPECT_STREQ(Tables::NoteNames[12], "C-1");
    EXPECT_STREQ(Tables::NoteNames[24], "C0");
    EXPECT_STREQ(Tables::NoteNames[69], "A3");
    EXPECT_STREQ(Tables::NoteNames[127], "G8");
}

TEST(ElementTraits, PanTuningAndNotes)
{
    using P = TraitCase<Pan>;
    runNear<Pan>({
        {"1.0 is R10", 1.0, P::Read, 0, "", 1.0, 10, "R10", 0},
        {"-0.05 truncates to C", -0.05, P::Read, 0, "", -0.05, 0, "C", 0},
        {"0.25 is R2", 0.25, P::Read, 0, "", 0.25, 2, "R2", 0},
        {"-0.25 is L2", -0.25, P::Read, 0, "", -0.25, -2, "L2", 0},
        {"R3", 0.0, P::SetText, 0, "R3", 0.3, 3, "R3", 1},
        {"unlisted text is C", 0.5, P::SetText, 0, "X", 0.0, 0, "C", 1},
        {"11 stores 1.0", 0.0, P::SetValue, 11, "", 1.0, 10, "R10", 1},
    });
    using T = TraitCase<TuneFine>;
    runNear<TuneFine>({
        {"truncates", 12.9, T::Read, 0, "", 12.9, 12, "12", 0},
        {"-60 clamps", 0.0, T::SetValue, -60, "", -50.0, -50, "-50", 1},
    });
    EXPECT_EQ(TraitProbe<TuneFine>(0.0).facade->suffix(), QStringLiteral("cent"));
    using N = TraitCase<NoteNumber>;
    runTraitCases<NoteNumber>({
        {"60 is C3", 60, N::Read, 0, "", 60, 60, "C3", 0},
        {"C#-2", 60, N::SetText, 0, "C#-2", 1, 1, "C#-2", 1},
        {"only the table's spelling", 60, N::SetText, 0, "Db-2", 0, 0, "C-2", 1},
    });
    EXPECT_EQ(TraitProbe<NoteNumber>(0).facade->init(), 60);
    using S = TraitCase<NoteShift>;
    runTraitCases<NoteShift>({{"clamps", 0, S::SetValue, 30, "", 24, 24, "24", 1}});
    using C = TraitCase<TuneCoarse>;
    runTraitCases<TuneCoarse>({{"-60 stores -50", 0, C::SetValue, -60, "", -50, -50, "-50", 1}});
}

TEST(ElementTraits, TimesInMilliseconds)
{
    using KeyOnDelay = BasicDelayTime<0, 0, 2000, 10>;
    using K = TraitCase<KeyOnDelay>;
    runTraitCases<KeyOnDelay>({
        {"1234 ms shows 1230", 1234, K::Read, 0, "", 1234, 123, "1230", 0},
        {"text 1239 stores 1230", 0, K::SetText, 0, "1239", 1230, 123, "1230", 1},
        {"text 25000 stores 20000", 0, K::SetText, 0, "25000", 20000, 2000, "20000", 1},
        {"text of the shown index writes nothing", 1234, K::SetText, 0, "1230", 1234, 123, "1230", 0},
    });
    EXPECT_EQ(TraitProbe<KeyOnDelay>(0).facade->suffix(), QStringLiteral("msec"));

    using LfoDelay = BasicDelayTime<0, 0, 50, 100>;
    using L = TraitCase<LfoDelay>;
    runTraitCases<LfoDelay>({
        {"25 stores 2500", 0, L::SetValue, 25, "", 2500, 25, "2500", 1},
        {"2549 reads 25", 2549, L::Read, 0, "", 2549, 25, "2500", 0},
        {"7000 reads 50", 7000, L::Read, 0, "", 7000, 50, "5000", 0},
        {"text 2599 writes 25", 0, L::SetText, 0, "2599", 2500, 25, "2500", 1},
    });
    EXPECT_EQ(TraitProbe<LfoDelay>(0).facade->toString(70), QStringLiteral("5000"));

    using Hold = BasicHoldTime<50, 0, 0, 100>;
    using H = TraitCase<Hold>;
    runTraitCases<Hold>({
        {"3 stores 150", 0, H::SetValue, 3, "", 150, 3, "3", 1},
        {"149 reads 2", 149, H::Read, 0, "", 149, 2, "2", 0},
    });
}

TEST(ElementTraits, LevelsAndFilter)
{
    using Level = BasicDb2<100, 0, 100>;
    using V = TraitCase<Level>;
    runNear<Level>({
        {"-100 dB is 0", -100.0, V::Read, 0, "", -100.0, 0, "0", 0},
        {"+3 dB shows the initial index", 3.0, V::Read, 0, "", 3.0, 100, "100", 0},
        {"50 stores -12.04", 0.0, V::SetValue, 50, "", -12.04, 50, "50", 1},
    });
    using Initial = BasicDb2<0, 0, 100>;
    using I = TraitCase<Initial>;
    runNear<Initial>({
        {"-100 dB is 0", -100.0, I::Read, 0, "", -100.0, 0, "0", 0},
        {"-66 dB is 2", -66.0, I::Read, 0, "", -66.0, 2, "2", 0},
        {"above 0 dB is 0", 1.0, I::Read, 0, "", 1.0, 0, "0", 0},
    });
    using D = TraitCase<LfoDepth>;
    runNear<LfoDepth>({
        {"0 stores 0 dB", -96.0, D::SetValue, 0, "", 0.0, 0, "0", 1},
        {"100 stores -96 dB", 0.0, D::SetValue, 100, "", -96.0, 100, "100", 1},
        {"-12 dB reads 50", -12.0, D::Read, 0, "", -12.0, 50, "50", 0},
        {"+3 dB reads 100", 3.0, D::Read, 0, "", 3.0, 100, "100", 0},
    });

    using G = TraitCase<FilterGain>;
    runNear<FilterGain>({
        {"0 dB shows 0", 0.0, G::Read, 0, "", 0.0, 50, "0", 0},
        {"0.2 dB is nearest 0.36", 0.2, G::Read, 0, "", 0.2, 51, "1", 0},
        {"0.18 dB: a tie goes up", 0.18, G::Read, 0, "", 0.18, 51, "1", 0},
        {"30 dB shows the initial index", 30.0, G::Read, 0, "", 30.0, 50, "0", 0},
        {"text -50", 0.0, G::SetText, 0, "-50", -77.625, 0, "-50", 1},
    });
    using F = TraitCase<FcFreq>;
    runNear<FcFreq>({
        {"20000 Hz shows 100", 20000.0, F::Read, 0, "", 20000.0, 100, "100", 0},
        {"10 Hz shows 0", 10.0, F::Read, 0, "", 10.0, 0, "0", 0},
        {"0 stores 13.7088", 1000.0, F::SetValue, 0, "", 13.7088, 0, "0", 1},
    });
    using R = TraitCase<Resonance>;
    runNear<Resonance>({
        {"25 dB shows 12", 25.0, R::Read, 0, "", 25.0, 12, "12", 0},
        {"100 stores 20.25", 0.0, R::SetValue, 100, "", 20.25, 100, "100", 1},
    });
    using S = TraitCase<PitchSens>;
    runTraitCases<PitchSens>({
        {"30 is 20", 30, S::Read, 0, "", 30, 3, "20", 0},
        {"35 ties up to 50", 35, S::Read, 0, "", 35, 4, "50", 0},
        {"7 is 5", 7, S::Read, 0, "", 7, 1, "5", 0},
        {"above 100 is the initial", 300, S::Read, 0, "", 300, 5, "100", 0},
        {"unlisted text", 100, S::SetText, 0, "7", 0, 0, "0", 1},
    });
    using T = TraitCase<FilterType>;
    runTraitCases<FilterType>({
        {"0 shows LPF", VSF::UVF_FILTER_TYPE(0), T::Read, 0, "", VSF::UVF_FILTER_TYPE(0), 0, "LPF", 0},
        {"6 shows LPF", VSF::UVF_FILTER_TYPE(6), T::Read, 0, "", VSF::UVF_FILTER_TYPE(6), 0, "LPF", 0},
        {"HPF stores 3", VSF::UVF_FILTER_TYPE(1), T::SetText, 0, "HPF", VSF::UVF_FILTER_TYPE(3), 2, "HPF", 1},
        {"BPF", VSF::UVF_FILTER_TYPE(5), T::Read, 0, "", VSF::UVF_FILTER_TYPE(5), 4, "BPF", 0},
    });
}

TEST(ElementTraits, TouchSensitivities)
{
    // Over a whole table: the falling curve below 0, the rising one above.
    VSF::UVF_TABLE_SENS preset;
    preset.sens = 5;
    TraitProbe<TouchFilterSens> filter(preset);
    EXPECT_EQ(filter.facade->value(), 0);
    filter.facade->setValue(0);
    EXPECT_EQ(filter.writes, 0);
    EXPECT_EQ(filter.value.kind, VSF::UVF_TABLE::KIND_PRESET);
    filter.facade->setValue(-30);
    EXPECT_EQ(filter.value.kind, VSF::UVF_TABLE::KIND_DATA);
    EXPECT_EQ(filter.value.sens, 30);
    EXPECT_EQ(static_cast<std::uint8_t>(filter.value.Data(0)), 255);
    EXPECT_EQ(static_cast<std::uint8_t>(filter.value.Data(127)), 128);
    EXPECT_EQ(static_cast<std::uint8_t>(filter.value.Data(128)), 255);
    EXPECT_EQ(filter.facade->value(), -30);
    filter.value.sens = 5;
    filter.facade->setValue(0);
    EXPECT_EQ(filter.value.sens, 0);
    EXPECT_EQ(filter.value.Data(5), 5);
    EXPECT_EQ(filter.facade->value(), 0);
    EXPECT_EQ(filter.writes, 2);

    VSF::UVF_TABLE_SENS curve = TouchFilterSens::Vlz::toValue(40);
    curve.sens = 70;
    TraitProbe<BasicTouchSens<VSF::UVF_TABLE_SENS, 15, 0, 15>> amplitude(curve);
    EXPECT_EQ(amplitude.facade->value(), 70);
    amplitude.facade->setValue(-20);
    EXPECT_EQ(amplitude.value.sens, -20);
    EXPECT_EQ(amplitude.value.kind, VSF::UVF_TABLE::KIND_PRESET);
    EXPECT_EQ(amplitude.value.Area()[0], 255);
    amplitude.value.sens = 300;
    EXPECT_EQ(amplitude.facade->value(), 100);

    using U = TraitCase<BasicTouchSens<VSF::UVF_SENS, 15, 0, 15>>;
    runTraitCases<BasicTouchSens<VSF::UVF_SENS, 15, 0, 15>>({
        {"150 reads 100", 150, U::Read, 0, "", 150, 100, "100", 0},
        {"-120 reads -100", -120, U::Read, 0, "", -120, -100, "-100", 0},
        {"-100 stores -100", 0, U::SetValue, -100, "", -100, -100, "-100", 1},
    });
    using P = TraitCase<TouchPitchSens>;
    runTraitCases<TouchPitchSens>({
        {"7 reads 3", 7, P::Read, 0, "", 7, 3, "3", 0},
        {"-7 reads -3", -7, P::Read, 0, "", -7, -3, "-3", 0},
        {"25 stores 50", 0, P::SetValue, 25, "", 50, 25, "25", 1},
        {"130 reads 50", 130, P::Read, 0, "", 130, 50, "50", 0},
    });
    using Offset = Application::BasicParameterTraits<VSF::UVF_SHIFT, 0, 100, 0,
                                                     Application::Detail::ParameterTraits::LexicalStz<QString, int>,
                                                     Application::Detail::ParameterTraits::LexicalVlz<VSF::UVF_SHIFT, int>>;
    using O = TraitCase<Offset>;
    runTraitCases<Offset>({{"120 stores 100", 0, O::SetValue, 120, "", 100, 100, "100", 1}});
}

TEST(ElementTraits, LfoAndEnvelopes)
{
    using W = TraitCase<LfoWave>;
    runTraitCases<LfoWave>({
        {"Square", VSF::UVF_LFO_WAVE_TYPE(0), W::SetText, 0, "Square", VSF::UVF_LFO_WAVE_TYPE(2), 2, "Square", 1},
        {"a wave beyond the range", VSF::UVF_LFO_WAVE_TYPE(7), W::Read, 0, "", VSF::UVF_LFO_WAVE_TYPE(7), 2, "Square", 0},
    });
    using Fq = TraitCase<LfoFreq>;
    runNear<LfoFreq>({
        {"5 Hz is 25", 5.0, Fq::Read, 0, "", 5.0, 25, "25", 0},
        {"7 stores 1.4 Hz", 0.0, Fq::SetValue, 7, "", 1.4, 7, "7", 1},
    });
    using Pm = TraitCase<LfoPmod>;
    runNear<LfoPmod>({{"500 cents reads 100", 500.0, Pm::Read, 0, "", 500.0, 100, "100", 0}});
    using Fm = TraitCase<LfoFmod>;
    runNear<LfoFmod>({{"10 stores 480", 0.0, Fm::SetValue, 10, "", 480.0, 10, "10", 1}});

    using A = TraitCase<AmpRate>;
    runNear<AmpRate>({
        {"0 stores 1.0", 0.5, A::SetValue, 0, "", 1.0, 0, "0", 1},
        {"100 stores 0.0", 0.5, A::SetValue, 100, "", 0.0, 100, "100", 1},
        {"50 stores 0.5", 0.0, A::SetValue, 50, "", 0.5, 50, "50", 1},
        {"1.7 reads 0", 1.7, A::Read, 0, "", 1.7, 0, "0", 0},
        {"-0.3 reads 100", -0.3, A::Read, 0, "", -0.3, 100, "100", 0},
        {"0.58 reads 42", 0.58, A::Read, 0, "", 0.58, 42, "42", 0},
        {"0.57 reads 43", 0.57, A::Read, 0, "", 0.57, 43, "43", 0},
        {"0.29 reads 71", 0.29, A::Read, 0, "", 0.29, 71, "71", 0},
        {"a real fraction still truncates", 0.585, A::Read, 0, "", 0.585, 42, "42", 0},
    });
    EXPECT_EQ(TraitProbe<AmpDecayRate>(0.0).facade->init(), 50);
    using E = TraitCase<EgTime>;
    runNear<EgTime>({
        {"0.5 reads 50", 0.5, E::Read, 0, "", 0.5, 50, "50", 0},
        {"100 stores 1.0", 0.0, E::SetValue, 100, "", 1.0, 100, "100", 1},
        {"1.7 reads 100", 1.7, E::Read, 0, "", 1.7, 100, "100", 0},
        {"150 stores 1.0", 0.0, E::SetValue, 150, "", 1.0, 100, "100", 1},
        {"0.29 reads 29", 0.29, E::Read, 0, "", 0.29, 29, "29", 0},
        {"0.57 reads 57", 0.57, E::Read, 0, "", 0.57, 57, "57", 0},
        {"0.58 reads 58", 0.58, E::Read, 0, "", 0.58, 58, "58", 0},
    });
    using Pl = TraitCase<PegLevel>;
    runNear<PegLevel>({
        {"-100 stores -2400", 0.0, Pl::SetValue, -100, "", -2400.0, -100, "-100", 1},
        {"100 cents reads 4", 100.0, Pl::Read, 0, "", 100.0, 4, "4", 0},
        {"-30 cents reads -1", -30.0, Pl::Read, 0, "", -30.0, -1, "-1", 0},
    });
    using Fl = TraitCase<FegLevel>;
    runNear<FegLevel>({
        {"100 stores 9600", 0.0, Fl::SetValue, 100, "", 9600.0, 100, "100", 1},
        {"-95 cents reads 0", -95.0, Fl::Read, 0, "", -95.0, 0, "0", 0},
        {"-20000 cents reads -100", -20000.0, Fl::Read, 0, "", -20000.0, -100, "-100", 0},
    });
    using Hi = TraitCase<Velocity<127>>;
    runTraitCases<Velocity<127>>({
        {"0 stores 1", 64, Hi::SetValue, 0, "", 1, 1, "1", 1},
        {"200 stores 127", 64, Hi::SetValue, 200, "", 127, 127, "127", 1},
        {"a stored 0 reads 1", 0, Hi::Read, 0, "", 0, 1, "1", 0},
    });
    EXPECT_EQ(TraitProbe<Velocity<127>>(1).facade->init(), 127);
    using Sync = TraitCase<BasicBinarySw<1>>;
    runTraitCases<BasicBinarySw<1>>({
        {"on in lower case writes 0", VSF::UVF_FLAG(1), Sync::SetText, 0, "on", VSF::UVF_FLAG(0), 0, "Off", 1},
        {"On writes 1", VSF::UVF_FLAG(0), Sync::SetText, 0, "On", VSF::UVF_FLAG(1), 1, "On", 1},
        {"7 reads On", VSF::UVF_FLAG(7), Sync::Read, 0, "", VSF::UVF_FLAG(7), 1, "On", 0},
    });
}

TEST(ElementTraits, EveryIndexOfEveryScaledTraitRoundTrips)
{
    using namespace TestSupport;
    expectEveryIndexRoundTrips<BasicDb2<100, 0, 100>>(0.0);
    expectEveryIndexRoundTrips<BasicDb2<0, 0, 100>>(0.0);
    expectEveryIndexRoundTrips<LfoDepth>(0.0);
    expectEveryIndexRoundTrips<Pan>(0.0);
    expectEveryIndexRoundTrips<TuneFine>(0.0);
    expectEveryIndexRoundTrips<BasicDelayTime<0, 0, 2000, 10>>(0);
    expectEveryIndexRoundTrips<BasicDelayTime<0, 0, 50, 100>>(0);
    expectEveryIndexRoundTrips<PitchSens>(0);
    expectEveryIndexRoundTrips<FilterType>(VSF::UVF_FILTER_TYPE(1));
    expectEveryIndexRoundTrips<FilterGain>(0.0);
    expectEveryIndexRoundTrips<FcFreq>(0.0);
    expectEveryIndexRoundTrips<Resonance>(0.0);
    expectEveryIndexRoundTrips<TouchFilterSens>(VSF::UVF_TABLE_SENS());
    expectEveryIndexRoundTrips<BasicTouchSens<VSF::UVF_TABLE_SENS, 15, 0, 15>>(VSF::UVF_TABLE_SENS());
    expectEveryIndexRoundTrips<TouchPitchSens>(0);
    expectEveryIndexRoundTrips<LfoFreq>(0.0);
    expectEveryIndexRoundTrips<LfoPmod>(0.0);
    expectEveryIndexRoundTrips<LfoFmod>(0.0);
    expectEveryIndexRoundTrips<AmpRate>(0.0);
    expectEveryIndexRoundTrips<AmpDecayRate>(0.0);
    expectEveryIndexRoundTrips<EnvelopeRate>(0.0);
    expectEveryIndexRoundTrips<EgTime>(0.0);
    expectEveryIndexRoundTrips<BasicHoldTime<50, 0, 0, 100>>(0);
    expectEveryIndexRoundTrips<PegLevel>(0.0);
    expectEveryIndexRoundTrips<FegLevel>(0.0);
}
