// The adapters between a parameter facade and one value of the voice data:
// holder clamping and texts, the conversion kinds, the write rule (nothing
// happens for an unchanged index), the broadcaster and the default callback.
#include "application/parameters/VsfParameterTraits.h"

#include "RecordingOpenVoice.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <vector>

using namespace Application;
using namespace Application::Detail::VsfParameterTraits;
using Application::Detail::ParameterTraits::LexicalStz;
using Application::Detail::ParameterTraits::LexicalVlz;
using Application::VoiceTraits::Factory::ParameterFactory;

namespace {

using MidiDecimal = BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 127, 64, LexicalStz<QString, int>, LexicalVlz<VSF::UVF_MIDI_VALUE, int>>;
using SignedDecimal = BasicParameterTraits<VSF::UVF_SHIFT, -64, 63, 0, LexicalStz<QString, int>, LexicalVlz<VSF::UVF_SHIFT, int>>;
using Velocity = BasicParameterTraits<VSF::UVF_VELOCITY, 1, 127, 127, LexicalStz<QString, int>, LexicalVlz<VSF::UVF_VELOCITY, int>>;

struct ThreeLevels {
    static constexpr double A[] = {0.0, 5.0, 10.0};
};
using Sorted = BasicParameterTraits<VSF::UVF_DB, 0, 2, 1, LexicalStz<QString, int>, SortedArrayVlz<ThreeLevels, 1>>;

struct Shuffled {
    static constexpr int A[] = {40, 10, 30, 20};
};
using Unsorted = BasicParameterTraits<VSF::UVF_SENS, 0, 3, 0, LexicalStz<QString, int>, ArrayVlz<Shuffled>>;

// 31 texts "n28" .. "n58" on the range 28..58.
struct NoteTexts {
    static constexpr const char *A[] = {"", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
                                        "", "", "", "", "", "", "", "", "n28", "n29", "n30", "n31", "n32", "n33",
                                        "n34", "n35", "n36", "n37", "n38", "n39", "n40", "n41", "n42", "n43", "n44",
                                        "n45", "n46", "n47", "n48", "n49", "n50", "n51", "n52", "n53", "n54", "n55",
                                        "n56", "n57", "n58"};
};
using NoteTable = BasicParameterTraits<VSF::UVF_MIDI_VALUE, 28, 58, 40, ArrayStz<NoteTexts>, LexicalVlz<VSF::UVF_MIDI_VALUE, int>>;

struct OnOffTexts {
    static constexpr const char *A[] = {"Off", "On"};
};
using Switch = BasicParameterTraits<VSF::UVF_FLAG, 0, 1, 1, ArrayStz<OnOffTexts>, LexicalVlz<VSF::UVF_FLAG, int>>;

struct ShapeNames {
    static constexpr IndexText A[] = {{2, "Square"}, {0, "Sine"}, {1, "Saw"}, {2, "Square again"}};
};
using Shapes = BasicParameterTraits<VSF::UVF_MIDI_VALUE, 0, 2, 0, MapStz<ShapeNames>, LexicalVlz<VSF::UVF_MIDI_VALUE, int>>;

// An envelope time kept as a rate 0..1, shown mirrored: stored = (100 - i) / 100.
struct RateBase : BasicParameterTraits<VSF::UVF_RATE_DB, 0, 100, 50, LexicalStz<QString, int>, ScaledVlz<VSF::UVF_RATE_DB, 1, 100>> {
};
using Rate = Inverter<RateBase>;

// A delay in milliseconds: index 0..50, stored index * 100, text in msec.
struct Delay : BasicParameterTraits<VSF::UVF_MSEC, 0, 50, 0, ScaledStz<100>, ScaledVlz<VSF::UVF_MSEC, 100>> {
    static QString suffix() { return QStringLiteral("msec"); }
};

// A level in cents: stored = index * 24.0.
using Level = BasicParameterTraits<VSF::UVF_CENT, -100, 100, 0, LexicalStz<QString, int>, ScaledVlz<VSF::UVF_CENT, 24>>;

template <typename Traits>
struct Bound {
    typename Traits::ValueType value{};
    std::vector<typename Traits::ValueType> calls;
    std::function<void(const typename Traits::ValueType &)> callback = [this](const typename Traits::ValueType &v) {
        calls.push_back(v);
    };
    std::shared_ptr<ParameterFacade> facade = ParameterFactory<Traits>("Name")(value, &callback);
};

TEST(ParameterAdapters, FactoryNamesTheFacadeAndReportsTheTraitConstants)
{
    Bound<Delay> delay;
    EXPECT_EQ(delay.facade->name(), QStringLiteral("Name"));
    EXPECT_TRUE(delay.facade->isEditable());
    EXPECT_EQ(delay.facade->min(), 0);
    EXPECT_EQ(delay.facade->max(), 50);
    EXPECT_EQ(delay.facade->init(), 0);
    EXPECT_EQ(delay.facade->suffix(), QStringLiteral("msec"));
    EXPECT_TRUE(delay.facade->prefix().isEmpty());
}

TEST(ParameterAdapters, UnchangedIndexWritesNothingEvenBetweenTableEntries)
{
    Bound<Sorted> p;
    p.value = 6.0; // nearer to 5: index 1
    ASSERT_EQ(p.facade->value(), 1);
    p.facade->setValue(1);
    EXPECT_DOUBLE_EQ(p.value, 6.0);
    EXPECT_TRUE(p.calls.empty());
    p.facade->setValue(2);
    EXPECT_DOUBLE_EQ(p.value, 10.0);
    ASSERT_EQ(p.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(p.calls[0], 10.0);
}

TEST(ParameterAdapters, StoredValueOutsideTheRangeShowsClampedAndIsWrittenWhenThatIndexIsSet)
{
    Bound<Velocity> p;
    p.value = 0;
    EXPECT_EQ(p.facade->value(), 1);
    p.facade->setValue(1);
    EXPECT_EQ(p.value, 1);
    EXPECT_EQ(p.calls.size(), 1u);
}

TEST(ParameterAdapters, HolderClampsWritesAndTexts)
{
    Bound<MidiDecimal> p;
    QSignalSpy changed(p.facade.get(), &IParameterFacade::valueChanged);
    p.facade->setValue(1000);
    EXPECT_EQ(p.value, 127);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(p.facade->toString(-5), QStringLiteral("0"));
    EXPECT_EQ(p.facade->toString(300), QStringLiteral("127"));
    EXPECT_EQ(p.facade->text(), QStringLiteral("127"));
}

TEST(ParameterAdapters, SetTextReadsTheLeadingNumberOrTheTableEntry)
{
    struct Case {
        const char *text;
        int midi;   // written on 0..127, starting from 50
        int shift;  // written on -64..63, starting from 10
    };
    const Case cases[] = {
        {"abc", 0, 0}, {"12abc", 12, 12}, {"  -7 dB", 0, -7}, {"+9", 9, 9}, {"99999999999", 127, 63}, {"-99999999999", 0, -64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Bound<MidiDecimal> midi;
        midi.value = 50;
        midi.facade->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(midi.value, c.midi);
        Bound<SignedDecimal> shift;
        shift.value = 10;
        shift.facade->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(shift.value, c.shift);
    }

    Bound<NoteTable> note;
    note.value = 40;
    note.facade->setText(QStringLiteral("n45"));
    EXPECT_EQ(note.value, 45);
    note.facade->setText(QStringLiteral("N45")); // case-sensitive: unlisted gives 0, clamped to 28
    EXPECT_EQ(note.value, 28);
    EXPECT_EQ(note.facade->text(), QStringLiteral("n28"));
}

TEST(ParameterAdapters, SortedTableNearestEntryRule)
{
    struct Case {
        double stored;
        int index;
    };
    const Case cases[] = {{7.0, 1}, {7.5, 2}, {-3.0, 0}, {11.0, 1 /* initial */}, {0.0, 0}, {10.0, 2}, {2.5, 1}, {std::nan(""), 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        VSF::UVF_DB v(c.stored);
        EXPECT_EQ(Sorted::Vlz::fromValue(v), c.index);
    }
    EXPECT_DOUBLE_EQ(Sorted::Vlz::toValue(2), 10.0);
    EXPECT_DOUBLE_EQ(Sorted::Vlz::toValue(3), 0.0);
}

TEST(ParameterAdapters, UnsortedTableFindsExactOrNearestEntry)
{
    struct Case {
        int stored;
        int index;
    };
    // Entries 40, 10, 30, 20 at positions 0..3.
    const Case cases[] = {{30, 2}, {10, 1}, {24, 3}, {26, 2}, {25, 2 /* tie to the larger */}, {5, 0 /* below all */}, {45, 0 /* above all */}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Unsorted::Vlz::fromValue(c.stored), c.index);
    }
    EXPECT_EQ(Unsorted::Vlz::toValue(0), 40);
    EXPECT_EQ(Unsorted::Vlz::toValue(4), 0);
}

TEST(ParameterAdapters, MapTextsTakeTheFirstMatchingPair)
{
    EXPECT_EQ(Shapes::Stz::toString(2), QStringLiteral("Square"));
    EXPECT_EQ(Shapes::Stz::toString(0), QStringLiteral("Sine"));
    EXPECT_TRUE(Shapes::Stz::toString(7).isNull());
    EXPECT_EQ(Shapes::Stz::fromString(QStringLiteral("Square again")), 2);
    EXPECT_EQ(Shapes::Stz::fromString(QStringLiteral("Saw")), 1);
    EXPECT_EQ(Shapes::Stz::fromString(QStringLiteral("saw")), 0);
    EXPECT_TRUE(ArrayStz<OnOffTexts>::toString(2).isNull());
}

TEST(ParameterAdapters, SwitchStoresOneForAnyPositiveIndex)
{
    Bound<Switch> p;
    p.value = 7;
    EXPECT_EQ(p.facade->value(), 1);
    EXPECT_EQ(p.facade->text(), QStringLiteral("On"));
    EXPECT_EQ(p.facade->toString(5), QStringLiteral("On"));
    EXPECT_EQ(p.facade->toString(-1), QStringLiteral("Off"));
    p.facade->setText(QStringLiteral("on"));
    EXPECT_EQ(p.value, 0);
    p.facade->setValue(9);
    EXPECT_EQ(p.value, 1);
    EXPECT_EQ(p.calls.size(), 2u);
}

TEST(ParameterAdapters, EveryIndexOfAScaledTraitReadsBackAsWritten)
{
    for (int i = Rate::minimum; i <= Rate::maximum; ++i) {
        SCOPED_TRACE(i);
        Bound<Rate> rate;
        rate.facade->setValue(i);
        EXPECT_EQ(rate.facade->value(), i);
        const auto writes = rate.calls.size();
        rate.facade->setValue(i); // an unchanged index writes nothing
        EXPECT_EQ(rate.calls.size(), writes);
    }
    for (int i = Level::minimum; i <= Level::maximum; ++i) {
        Bound<Level> level;
        level.value = 1.0; // not a whole step: reads 0
        level.facade->setValue(i);
        EXPECT_EQ(level.facade->value(), i);
    }
    for (int i = Delay::minimum; i <= Delay::maximum; ++i) {
        Bound<Delay> delay;
        delay.facade->setValue(i);
        EXPECT_EQ(delay.value, i * 100);
        EXPECT_EQ(delay.facade->value(), i);
    }
}

TEST(ParameterAdapters, ScaledConversionsStillTruncateRealFractions)
{
    struct Case {
        double stored;
        int index;
    };
    // Rate index = 100 - truncate(stored * 100).
    const Case rates[] = {{0.58, 42}, {0.57, 43}, {0.29, 71}, {0.505, 50}, {1.0, 0}, {0.0, 100}, {1.7, -70}, {-0.3, 130}};
    for (const Case &c : rates) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Rate::Vlz::fromValue(VSF::UVF_RATE_DB(c.stored)), c.index);
    }
    // Level index = truncate(stored / 24).
    const Case levels[] = {{100.0, 4}, {-30.0, -1}, {23.999, 0}, {-47.9, -1}};
    for (const Case &c : levels) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(Level::Vlz::fromValue(VSF::UVF_CENT(c.stored)), c.index);
    }
    EXPECT_EQ(Delay::Vlz::fromValue(2549), 25);
    EXPECT_EQ(Delay::Vlz::fromValue(-149), -1);
    EXPECT_EQ(Delay::Stz::fromString(QStringLiteral("2599")), 25);
    EXPECT_EQ(Delay::Stz::toString(50), QStringLiteral("5000"));
    EXPECT_EQ(toIndex(57.99999999999999), 58);
    EXPECT_EQ(toIndex(-57.99999999999999), -58);
    EXPECT_EQ(toIndex(57.9999), 57);
    EXPECT_EQ(toIndex(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(toIndex(std::nan("")), 0);
}

TEST(ParameterAdapters, InverterMirrorsTheValueButKeepsRangeAndTexts)
{
    EXPECT_EQ(Rate::minimum, 0);
    EXPECT_EQ(Rate::maximum, 100);
    EXPECT_EQ(Rate::initial, 50);
    EXPECT_DOUBLE_EQ(Rate::Vlz::toValue(0), 1.0);
    EXPECT_DOUBLE_EQ(Rate::Vlz::toValue(100), 0.0);
    EXPECT_DOUBLE_EQ(Rate::Vlz::toValue(50), 0.5);
    Bound<Rate> p;
    p.value = 1.7;
    EXPECT_EQ(p.facade->value(), 0);
    p.value = -0.3;
    EXPECT_EQ(p.facade->value(), 100);
}

TEST(ParameterAdapters, BroadcasterWritesEveryValueThatDiffers)
{
    VSF::UVF_MIDI_VALUE a = 10, b = 20, c = 30;
    std::vector<int> order;
    std::function<void(const VSF::UVF_MIDI_VALUE &)> callback = [&](const VSF::UVF_MIDI_VALUE &v) { order.push_back(v); };
    auto facade = ParameterFactory<MidiDecimal>("All")({&a, &b, &c}, &callback);
    EXPECT_EQ(facade->value(), 10);
    facade->setValue(20);
    EXPECT_EQ(a, 20);
    EXPECT_EQ(b, 20);
    EXPECT_EQ(c, 20);
    EXPECT_EQ(order, (std::vector<int>{20, 20})); // b already had 20: skipped
    EXPECT_THROW(ParameterFactory<MidiDecimal>("None")(std::vector<VSF::UVF_MIDI_VALUE *>{}, &callback), std::invalid_argument);
}

TEST(ParameterAdapters, DefaultCallbackResendsTheOpenVoiceOnlyWhenThereIsOne)
{
    VSF::UVF_MIDI_VALUE value = 1;
    auto facade = ParameterFactory<MidiDecimal>("Plain")(value, nullptr);
    {
        Voice::IOpenVoice *saved = Voice::setOpenVoice(nullptr);
        facade->setValue(5); // no route: the value changes, nothing else
        EXPECT_EQ(value, 5);
        Voice::setOpenVoice(saved);
    }
    TestSupport::RecordingOpenVoice voice;
    facade->setValue(6);
    facade->setValue(6);
    EXPECT_EQ(value, 6);
    EXPECT_EQ(voice.resends, 1);
    EXPECT_TRUE(voice.sent.empty());
}

TEST(ParameterAdapters, EmptyCallbackThrowsAfterTheWrite)
{
    VSF::UVF_MIDI_VALUE value = 1;
    std::function<void(const VSF::UVF_MIDI_VALUE &)> empty;
    VsfParameter<MidiDecimal> parameter(value, &empty);
    EXPECT_THROW(parameter.set(3), std::bad_function_call);
    EXPECT_EQ(value, 3);
}

} // namespace
