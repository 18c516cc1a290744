// Parameters behind the window's controls: forwarding, change notices in
// order, clamping, steps, detaching, read-only parameters.
#include "foundation/core/ParameterFacade.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using Application::IParameterFacade;
using Application::ParameterFacade;

namespace {

// A numeric holder that clamps to [lo, hi], as the voice-parameter holders do.
class ClampingHolder : public ParameterFacade::IHolder {
public:
    ClampingHolder(int value, int lo, int hi, int initial) : m_value(value), m_lo(lo), m_hi(hi), m_init(initial) {}
    int value() const override { return m_value; }
    void setValue(const int &v) override { m_value = std::clamp(v, m_lo, m_hi); }
    QString text() const override { return toString(m_value); }
    void setText(const QString &t) override { setValue(t.toInt()); }
    int min() const override { return m_lo; }
    int max() const override { return m_hi; }
    int init() const override { return m_init; }
    QString toString(const int &v) const override { return QStringLiteral("v%1").arg(std::clamp(v, m_lo, m_hi)); }
    QString prefix() const override { return QStringLiteral("<"); }
    QString suffix() const override { return QStringLiteral("Hz"); }

private:
    int m_value, m_lo, m_hi, m_init;
};

// A text source in the manner of a device choice: shared state, get and set.
struct SharedText : Application::Parameter::IParameter<QString> {
    std::shared_ptr<QString> store = std::make_shared<QString>();
    void set(const QString &value) override { *store = value; }
    QString get() const override { return *store; }
};

struct Spies {
    explicit Spies(const IParameterFacade &p)
        : value(&p, &IParameterFacade::valueChanged), text(&p, &IParameterFacade::textChanged)
    {
    }
    QSignalSpy value;
    QSignalSpy text;
};

class NumericFacade : public ::testing::Test {
protected:
    NumericFacade() : facade(std::make_shared<ClampingHolder>(5, 0, 10, 3), QStringLiteral("Cutoff"), nullptr) {}
    ParameterFacade facade;
};

} // namespace

TEST_F(NumericFacade, ForwardsToTheHolder)
{
    EXPECT_FALSE(facade.isEmpty());
    EXPECT_TRUE(facade.isEditable());
    EXPECT_TRUE(static_cast<bool>(facade));
    EXPECT_EQ(facade.name(), QStringLiteral("Cutoff"));
    EXPECT_EQ(facade.value(), 5);
    EXPECT_EQ(facade.text(), QStringLiteral("v5"));
    EXPECT_EQ(facade.min(), 0);
    EXPECT_EQ(facade.max(), 10);
    EXPECT_EQ(facade.init(), 3);
    EXPECT_EQ(facade.toString(42), QStringLiteral("v10"));
    EXPECT_EQ(facade.prefix(), QStringLiteral("<"));
    EXPECT_EQ(facade.suffix(), QStringLiteral("Hz"));
}

TEST_F(NumericFacade, ChangeEmitsTextBeforeValue)
{
    QStringList order;
    QObject::connect(&facade, &IParameterFacade::valueChanged, [&](int v) { order << QStringLiteral("value %1").arg(v); });
    QObject::connect(&facade, &IParameterFacade::textChanged, [&](const QString &t) { order << QStringLiteral("text ") + t; });
    facade.setValue(7);
    EXPECT_EQ(order, (QStringList{"text v7", "value 7"}));
    order.clear();
    facade.setText(QStringLiteral("2"));
    EXPECT_EQ(order, (QStringList{"text v2", "value 2"}));
}

TEST_F(NumericFacade, UnchangedOrClampedAwayWritesEmitNothing)
{
    facade.setValue(10);
    Spies spies(facade);
    facade.setValue(10);
    facade.setValue(99);   // clamped to the maximum it already has
    facade.increment();    // at the maximum
    EXPECT_EQ(facade.value(), 10);
    EXPECT_EQ(spies.value.count(), 0);
    EXPECT_EQ(spies.text.count(), 0);
}

TEST_F(NumericFacade, StepsAndDefaultGoThroughSetValue)
{
    Spies spies(facade);
    facade.increment();
    EXPECT_EQ(facade.value(), 6);
    facade.decrement();
    facade.decrement();
    EXPECT_EQ(facade.value(), 4);
    facade.setDefault();
    EXPECT_EQ(facade.value(), 3);
    EXPECT_EQ(spies.value.count(), 4);
    ASSERT_FALSE(spies.value.isEmpty());
    EXPECT_EQ(spies.value.last().at(0).toInt(), 3);
}

TEST_F(NumericFacade, DetachEmptiesForGoodAndSignalsBothResets)
{
    int mutableResets = 0, constResets = 0;
    QObject::connect(&facade, qOverload<IParameterFacade &>(&IParameterFacade::reset),
                     [&](IParameterFacade &p) { EXPECT_EQ(&p, &facade); ++mutableResets; EXPECT_EQ(constResets, 0); });
    QObject::connect(&facade, qOverload<const IParameterFacade &>(&IParameterFacade::reset),
                     [&](const IParameterFacade &p) { EXPECT_EQ(&p, &facade); ++constResets; });
    facade.detach();
    EXPECT_EQ(mutableResets, 1);
    EXPECT_EQ(constResets, 1);
    EXPECT_TRUE(facade.isEmpty());
    EXPECT_FALSE(facade.isEditable());
    EXPECT_FALSE(static_cast<bool>(facade));
    EXPECT_EQ(facade.value(), 0);
    EXPECT_EQ(facade.max(), 0);
    EXPECT_TRUE(facade.text().isEmpty());
    EXPECT_EQ(facade.toString(42), QStringLiteral("42"));
    Spies spies(facade);
    facade.setValue(1);
    facade.increment();
    EXPECT_EQ(spies.value.count(), 0);
    EXPECT_EQ(spies.text.count(), 0);
}

// A facade that refuses edits ignores every write even though it has a source.
TEST(ParameterFacade, NotEditableIgnoresWrites)
{
    struct ReadOnly : ParameterFacade {
        using ParameterFacade::ParameterFacade;
        bool isEditable() const override { return false; }
    } facade(std::make_shared<ClampingHolder>(5, 0, 10, 3), QStringLiteral("r"), nullptr);
    Spies spies(facade);
    facade.setValue(1);
    facade.setText(QStringLiteral("2"));
    facade.setDefault();
    facade.increment();
    EXPECT_EQ(facade.value(), 5);
    EXPECT_EQ(spies.value.count(), 0);
    EXPECT_FALSE(static_cast<bool>(facade));
}

TEST(ParameterFacade, TextSourceEmitsTextOnlyAndKeepsValueZero)
{
    SharedText source;
    ParameterFacade facade(source, QStringLiteral("MIDI Output"), nullptr);
    Spies spies(facade);
    facade.setText(QStringLiteral("Port 1"));
    EXPECT_EQ(*source.store, QStringLiteral("Port 1"));
    EXPECT_EQ(facade.text(), QStringLiteral("Port 1"));
    EXPECT_EQ(spies.text.count(), 1);
    EXPECT_EQ(spies.value.count(), 0);
    facade.setValue(9);
    facade.increment();
    EXPECT_EQ(facade.value(), 0);
    EXPECT_EQ(facade.min(), 0);
    EXPECT_EQ(facade.max(), 0);
    EXPECT_EQ(facade.init(), 0);
    EXPECT_EQ(facade.toString(-7), QStringLiteral("-7"));
    EXPECT_TRUE(facade.prefix().isEmpty());
    EXPECT_TRUE(facade.suffix().isEmpty());
    EXPECT_EQ(spies.text.count(), 1);
    EXPECT_EQ(spies.value.count(), 0);
}

TEST(ParameterFacade, PlainTextSourceIsHeldByCopy)
{
    ParameterFacade facade(QStringLiteral("first"), QStringLiteral("Name"), nullptr);
    EXPECT_EQ(facade.text(), QStringLiteral("first"));
    facade.setText(QStringLiteral("second"));
    EXPECT_EQ(facade.text(), QStringLiteral("second"));
}

TEST(ParameterFacade, WithoutSourceAnswersZerosAndDecimalText)
{
    ParameterFacade facade;
    EXPECT_TRUE(facade.isEmpty());
    EXPECT_FALSE(facade.isEditable());
    EXPECT_EQ(facade.toString(42), QStringLiteral("42"));
    EXPECT_TRUE(facade.text().isEmpty());
    QSignalSpy text(&facade, &IParameterFacade::textChanged);
    facade.emitTextChanged();
    ASSERT_EQ(text.count(), 1);
    EXPECT_TRUE(text.at(0).at(0).toString().isEmpty());
}

TEST(ParameterFacade, NullParameterIsOneInertObject)
{
    IParameterFacade &empty = ParameterFacade::empty();
    EXPECT_EQ(&empty, &ParameterFacade::empty());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isEditable());
    EXPECT_FALSE(static_cast<bool>(empty));
    EXPECT_TRUE(empty.toString(42).isEmpty());
    EXPECT_TRUE(empty.name().isEmpty());
    Spies spies(empty);
    empty.setValue(3);
    empty.setText(QStringLiteral("x"));
    empty.increment();
    empty.setDefault();
    EXPECT_EQ(empty.value(), 0);
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_EQ(spies.value.count() + spies.text.count(), 0);
}
