// Traits of the voice common, its controllers, EQ and velocities, and of a
// drum key's setup: one table of cases per family.

#include "application/parameters/traits/CommonTraits.h"
#include "TraitProbe.h"

#include <gtest/gtest.h>

using namespace Application::VsfParameterTraits;
using TestSupport::TraitCase;
using TestSupport::runTraitCases;

namespace {
template <typename T>
using Cases = std::vector<TraitCase<T>>;
} // namespace

TEST(CommonTraits, MidiValuesAndVelocities)
{
    using Volume = BasicMidiValueTraits<100, 0, 127>;
    using C = TraitCase<Volume>;
    runTraitCases<Volume>({
        {"reads the byte", 90, C::Read, 0, "", 90, 90, "90", 0},
        {"above the range clamps", 100, C::SetValue, 200, "", 127, 127, "127", 1},
        {"below the range clamps", 100, C::SetValue, -5, "", 0, 0, "0", 1},
        {"text", 100, C::SetText, 0, "90", 90, 90, "90", 1},
        {"text with a tail", 100, C::SetText, 0, "12abc", 12, 12, "12", 1},
        {"no number reads 0", 100, C::SetText, 0, "abc", 0, 0, "0", 1},
        {"unchanged index writes nothing", 100, C::SetValue, 100, "", 100, 100, "100", 0},
    });
    EXPECT_EQ(TestSupport::TraitProbe<Volume>(0).facade->init(), 100);
    using Reverb = BasicMidiValueTraits<40, 0, 127>;
    using DrumReverb = BasicMidiValueTraits<127, 0, 127>;
    EXPECT_EQ(TestSupport::TraitProbe<Reverb>(0).facade->init(), 40);
    EXPECT_EQ(TestSupport::TraitProbe<DrumReverb>(0).facade->init(), 127);

    using Low = BasicMidiVelocityTraits<1, 1, 127>;
    using L = TraitCase<Low>;
    runTraitCases<Low>({
        {"0 writes 1", 50, L::SetValue, 0, "", 1, 1, "1", 1},
        {"a stored 0 shows 1", 0, L::Read, 0, "", 0, 1, "1", 0},
        {"setting the shown 1 writes it", 0, L::SetValue, 1, "", 1, 1, "1", 1},
    });

    using Depth = BasicIntMidiValueTraits<1, 1, 127>;
    TestSupport::TraitProbe<Depth> depth(50);
    EXPECT_EQ(depth.facade->min(), 1);
    EXPECT_EQ(depth.facade->init(), 1);
    EXPECT_EQ(depth.facade->toString(0), QStringLiteral("1"));
    depth.facade->setValue(0);
    EXPECT_EQ(depth.value, 1);
}

TEST(CommonTraits, OctaveMonoPolyAndPortamento)
{
    using O = TraitCase<PartOctave>;
    runTraitCases<PartOctave>({
        {"5 writes 2", 0, O::SetValue, 5, "", 2, 2, "2", 1},
        {"-7 writes -2", 0, O::SetValue, -7, "", -2, -2, "-2", 1},
        {"signed text", 0, O::SetText, 0, "-1", -1, -1, "-1", 1},
    });

    using M = TraitCase<MonoPoly>;
    runTraitCases<MonoPoly>({
        {"any byte above 0 is poly", 5, M::Read, 0, "", 5, 1, "Poly", 0},
        {"a byte above 127 is poly", 200, M::Read, 0, "", 200, 1, "Poly", 0},
        {"other case reads as mono", 1, M::SetText, 0, "poly", 0, 0, "Mono", 1},
        {"Poly", 0, M::SetText, 0, "Poly", 1, 1, "Poly", 1},
        {"any index above 0 is poly", 0, M::SetValue, 9, "", 1, 1, "Poly", 1},
    });
    EXPECT_EQ(TestSupport::TraitProbe<MonoPoly>(0).facade->toString(-3), QStringLiteral("Mono"));
    EXPECT_EQ(TestSupport::TraitProbe<MonoPoly>(0).facade->init(), 1);

    using P = TraitCase<PortamentoType>;
    runTraitCases<PortamentoType>({
        {"Xfade", 0, P::SetText, 0, "Xfade", 2, 2, "Xfade", 1},
        {"unlisted text", 2, P::SetText, 0, "Full", 0, 0, "Normal", 1},
        {"stored beyond the table clamps", 9, P::Read, 0, "", 9, 2, "Xfade", 0},
    });
    EXPECT_EQ(TestSupport::TraitProbe<PortamentoType>(0).facade->toString(7), QStringLiteral("Xfade"));

    using T = TraitCase<PortamentoTimeType>;
    runTraitCases<PortamentoTimeType>({
        {"a byte above 0 is fixed time", 5, T::Read, 0, "", 5, 1, "Fixed Time", 0},
        {"lower-case text reads as 0", 5, T::SetText, 0, "fixed time", 0, 0, "Fixed Rate", 1},
    });
    using R = TraitCase<VelocityReferNoteType>;
    runTraitCases<VelocityReferNoteType>({
        {"latest", 0, R::SetText, 0, "Latest Note", 1, 1, "Latest Note", 1},
    });
}

TEST(CommonTraits, SwitchesAndOffsets)
{
    using S = TraitCase<BasicBinarySw<0>>;
    runTraitCases<BasicBinarySw<0>>({
        {"On", VSF::UVF_FLAG(0), S::SetText, 0, "On", VSF::UVF_FLAG(1), 1, "On", 1},
        {"on in lower case", VSF::UVF_FLAG(1), S::SetText, 0, "on", VSF::UVF_FLAG(0), 0, "Off", 1},
        {"a stored 7 is on", VSF::UVF_FLAG(7), S::Read, 0, "", VSF::UVF_FLAG(7), 1, "On", 0},
        {"any index above 0 stores 1", VSF::UVF_FLAG(0), S::SetValue, 5, "", VSF::UVF_FLAG(1), 1, "On", 1},
    });
    EXPECT_EQ(TestSupport::TraitProbe<BasicBinarySw<1>>(VSF::UVF_FLAG(0)).facade->init(), 1);

    using Controller = BasicMidiOffsetTraits<-64, 64, 0, 127>;
    using C = TraitCase<Controller>;
    runTraitCases<Controller>({
        {"byte 0 shows -64", 0, C::Read, 0, "", 0, -64, "-64", 0},
        {"byte 64 shows 0", 64, C::Read, 0, "", 64, 0, "0", 0},
        {"63 writes 127", 64, C::SetValue, 63, "", 127, 63, "63", 1},
        {"70 writes 127", 64, C::SetValue, 70, "", 127, 63, "63", 1},
        {"no number", 0, C::SetText, 0, "abc", 64, 0, "0", 1},
    });
    TestSupport::TraitProbe<Controller> controller(64);
    EXPECT_EQ(controller.facade->min(), -64);
    EXPECT_EQ(controller.facade->max(), 63);

    using Coarse = BasicMidiOffsetTraits<-64, 64, 40, 88>;
    using K = TraitCase<Coarse>;
    runTraitCases<Coarse>({
        {"64 shows 0", 64, K::Read, 0, "", 64, 0, "0", 0},
        {"-24 writes 40", 64, K::SetValue, -24, "", 40, -24, "-24", 1},
        {"30 writes 88", 64, K::SetValue, 30, "", 88, 24, "24", 1},
    });
    using Fine = BasicMidiOffsetTraits<-64, 64, 14, 114>;
    using F = TraitCase<Fine>;
    runTraitCases<Fine>({{"14 shows -50", 14, F::Read, 0, "", 14, -50, "-50", 0}});
}

TEST(CommonTraits, TwoBandEq)
{
    using LowFreq = BasicEqFreq<12, 4, 40>;
    using L = TraitCase<LowFreq>;
    runTraitCases<LowFreq>({
        {"initial", 12, L::Read, 0, "", 12, 12, "80", 0},
        {"a text beyond the range clamps", 12, L::SetText, 0, "2.2k", 40, 40, "2.0k", 1},
        {"a text below the range clamps", 12, L::SetText, 0, "THRU(20)", 4, 4, "32", 1},
        {"unlisted text selects the lowest", 12, L::SetText, 0, "81", 4, 4, "32", 1},
    });
    TestSupport::TraitProbe<LowFreq> low(12);
    EXPECT_EQ(low.facade->toString(0), QStringLiteral("32"));
    EXPECT_EQ(low.facade->suffix(), QStringLiteral("Hz"));
    using HighFreq = BasicEqFreq<54, 28, 58>;
    using H = TraitCase<HighFreq>;
    runTraitCases<HighFreq>({
        {"initial", 54, H::Read, 0, "", 54, 54, "10k", 0},
        {"top", 54, H::SetValue, 99, "", 58, 58, "16k", 1},
        {"unlisted text selects the lowest", 54, H::SetText, 0, "x", 28, 28, "500", 1},
    });

    using G = TraitCase<EqGain>;
    runTraitCases<EqGain>({
        {"64 is 0 dB", 64, G::Read, 0, "", 64, 0, "0", 0},
        {"0 is -12", 0, G::Read, 0, "", 0, -12, "-12", 0},
        {"127 is +12", 127, G::Read, 0, "", 127, 12, "12", 0},
        {"61 reads toward 0 dB", 61, G::Read, 0, "", 61, 0, "0", 0},
        {"58 is -1", 58, G::Read, 0, "", 58, -1, "-1", 0},
        {"a byte above 127 is 0 dB", 200, G::Read, 0, "", 200, 0, "0", 0},
        {"+5 writes 91", 64, G::SetValue, 5, "", 91, 5, "5", 1},
        {"+13 writes 127", 64, G::SetValue, 13, "", 127, 12, "12", 1},
        {"a byte between steps: its shown step unchanged", 60, G::SetValue, 0, "", 60, 0, "0", 0},
    });
    EXPECT_EQ(TestSupport::TraitProbe<EqGain>(64).facade->suffix(), QStringLiteral("dB"));
}

TEST(CommonTraits, DrumSetup)
{
    using A = TraitCase<AlternateGroup>;
    runTraitCases<AlternateGroup>({
        {"0 is OFF", 0, A::Read, 0, "", 0, 0, "OFF", 0},
        {"5", 5, A::Read, 0, "", 5, 5, "5", 0},
        {"the text OFF", 5, A::SetText, 0, "OFF", 0, 0, "OFF", 1},
        {"off in lower case is no number", 5, A::SetText, 0, "off", 0, 0, "OFF", 1},
        {"200 clamps", 0, A::SetText, 0, "200", 127, 127, "127", 1},
    });
    using K = TraitCase<KeyAssign>;
    runTraitCases<KeyAssign>({
        {"Single", 1, K::SetText, 0, "Single", 0, 0, "Single", 1},
        {"a byte above 0 is multi", 9, K::Read, 0, "", 9, 1, "Multi", 0},
    });
    EXPECT_EQ(TestSupport::TraitProbe<KeyAssign>(0).facade->init(), 1);
    using R = TraitCase<MidiBinarySw<0>>;
    runTraitCases<MidiBinarySw<0>>({
        {"a byte above 0 is on", 3, R::Read, 0, "", 3, 1, "On", 0},
        {"On writes 1", 0, R::SetText, 0, "On", 1, 1, "On", 1},
    });
}

TEST(CommonTraits, EveryIndexRoundTrips)
{
    TestSupport::expectEveryIndexRoundTrips<EqGain>(64);
    TestSupport::expectEveryIndexRoundTrips<BasicMidiOffsetTraits<-64, 64, 0, 127>>(64);
    TestSupport::expectEveryIndexRoundTrips<BasicMidiOffsetTraits<-64, 64, 40, 88>>(64);
    TestSupport::expectEveryIndexRoundTrips<BasicMidiOffsetTraits<-64, 64, 14, 114>>(64);
    TestSupport::expectEveryIndexRoundTrips<BasicEqFreq<12, 4, 40>>(12);
    TestSupport::expectEveryIndexRoundTrips<BasicEqFreq<54, 28, 58>>(54);
    TestSupport::expectEveryIndexRoundTrips<PartOctave>(0);
}
