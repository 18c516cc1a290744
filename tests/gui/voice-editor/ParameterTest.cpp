// The binding of one control to one voice parameter: rate mapping, who
// wrote a change, modified tracking under a mask, relaying and rebinding.

#include "gui/screens/voice-editor/Parameter.h"

#include "RangeFacade.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using GuiTest::RangeFacade;

namespace {

TEST(ParameterRate, SetRateClampsStoresExactRateAndWritesRoundedValue)
{
    struct Case {
        int min, max;
        double rate;
        double storedRate;
        int written;
    };
    const Case cases[] = {
        {-100, 100, 0.275, 0.275, -45}, {-100, 100, 1.5, 1.0, 100}, {-100, 100, -3.0, 0.0, -100},
        {-100, 100, 0.5, 0.5, 0},       {-100, 100, 0.2745, 0.2745, -45}, // -45.1
        {-16, 16, 0.109375, 0.109375, -12}, // -12.5: halves go upwards
        {-16, 16, 0.578125, 0.578125, 3},   // 2.5 -> 3
        {0, 127, 0.999, 0.999, 127},
    };
    for (const Case &c : cases) {
        RangeFacade facade("Gain", c.min, c.max, 7);
        Parameter parameter;
        parameter.setApplicationParameter(facade);
        parameter.setRate(c.rate);
        EXPECT_DOUBLE_EQ(parameter.rate(), c.storedRate) << c.rate;
        EXPECT_EQ(facade.value(), c.written) << c.rate;
    }
}

TEST(ParameterRate, RateFollowsValueOverAnyRange)
{
    RangeFacade facade("Level", 0, 127, 32);
    Parameter parameter;
    parameter.setApplicationParameter(facade);
    parameter.setRateRange(-1.0, 3.0);
    EXPECT_DOUBLE_EQ(parameter.rate(), -1.0 + 4.0 * 32.0 / 127.0);
    // A change by the application moves the rate; the binding's own write
    // keeps the exact position it was given.
    facade.setValue(127);
    EXPECT_DOUBLE_EQ(parameter.rate(), 3.0);
    parameter.setRate(1.0001);
    EXPECT_DOUBLE_EQ(parameter.rate(), 1.0001);
    EXPECT_EQ(facade.value(), 64);
}

TEST(ParameterRate, RateDivisionDecidesWhenTheRateFollows)
{
    struct Case {
        Parameter::RateDivision division;
        bool followsOwnWrite;
        bool followsApplication;
    };
    const Case cases[] = {{0, false, true}, {1, true, true}, {2, false, false}};
    for (const Case &c : cases) {
        RangeFacade facade("Level", 0, 100, 0);
        Parameter parameter;
        parameter.setApplicationParameter(facade);
        parameter.setRateDivision(c.division);
        parameter.setValue(50);
        EXPECT_DOUBLE_EQ(parameter.rate(), c.followsOwnWrite ? 0.5 : 0.0) << c.division;
        facade.setValue(25);
        const double expected = c.followsApplication ? 0.25 : (c.followsOwnWrite ? 0.5 : 0.0);
        EXPECT_DOUBLE_EQ(parameter.rate(), expected) << c.division;
    }
}

TEST(ParameterRate, EmptyRangeNeitherBreaksTheRateNorWrites)
{
    RangeFacade facade("Fixed", 0, 0, 0);
    Parameter parameter;
    parameter.setApplicationParameter(facade);
    parameter.setRateRange(0.0, 1.0);
    EXPECT_TRUE(std::isfinite(parameter.rate()));
    parameter.setRate(0.7);
    EXPECT_EQ(facade.writes, 0);
    EXPECT_EQ(facade.value(), 0);
}

TEST(ParameterArithmetic, LimitAndConvert)
{
    EXPECT_EQ(Parameter::limit(0, 10, -1), 0);
    EXPECT_EQ(Parameter::limit(0, 10, 11), 10);
    EXPECT_EQ(Parameter::limit(0, 10, 4.5), 4.5);
    EXPECT_DOUBLE_EQ(Parameter::convert(0, 10, 5, 100, 200), 150);
    EXPECT_DOUBLE_EQ(Parameter::convert(-1, 1, -1, 0, 127), 0);
}

// Which writes announce themselves as the application's: only setValue and
// setRate are the binding's own.
TEST(ParameterSignals, OnlyForeignWritesReachValueChangedByApplication)
{
    struct Case {
        const char *what;
        void (*write)(Parameter &, RangeFacade &);
        bool byApplication;
    };
    const Case cases[] = {
        {"setValue", [](Parameter &p, RangeFacade &) { p.setValue(20); }, false},
        {"setRate", [](Parameter &p, RangeFacade &) { p.setRate(0.2); }, false},
        {"setText", [](Parameter &p, RangeFacade &) { p.setText("20"); }, true},
        {"setDefault", [](Parameter &p, RangeFacade &) { p.setDefault(); }, true},
        {"increment", [](Parameter &p, RangeFacade &) { p.increment(); }, true},
        {"decrement", [](Parameter &p, RangeFacade &) { p.decrement(); }, true},
        {"facade", [](Parameter &, RangeFacade &f) { f.setValue(20); }, true},
    };
    for (const Case &c : cases) {
        RangeFacade facade("Level", 0, 100, 10);
        facade.setValue(40); // the default stays 10
        Parameter parameter;
        parameter.setApplicationParameter(facade);
        std::vector<QString> order;
        QObject::connect(&parameter, &Parameter::valueChanged, [&](int) { order.push_back("valueChanged"); });
        QObject::connect(&parameter, &Parameter::valueChangedByApplication,
                         [&](int) { order.push_back("byApplication"); });
        c.write(parameter, facade);
        std::vector<QString> expected{"valueChanged"};
        if (c.byApplication)
            expected.push_back("byApplication");
        EXPECT_EQ(order, expected) << c.what;
    }
}

TEST(ParameterSignals, RelaysTextStateAndReset)
{
    RangeFacade facade("Level", 0, 100, 10);
    Parameter parameter;
    parameter.setApplicationParameter(facade);
    QSignalSpy text(&parameter, &Parameter::textChanged);
    QSignalSpy state(&parameter, &Parameter::stateChanged);
    int resetConst = 0;
    int resetMutable = 0;
    QObject::connect(&parameter, qOverload<const Parameter &>(&Parameter::reset), [&](const Parameter &p) {
        EXPECT_EQ(&p, &parameter);
        ++resetConst;
    });
    QObject::connect(&parameter, qOverload<Parameter &>(&Parameter::reset), [&](Parameter &p) {
        EXPECT_EQ(&p, &parameter);
        EXPECT_EQ(resetConst, 1); // the const form goes first
        ++resetMutable;
    });
    emit facade.textChanged("abc");
    emit facade.stateChanged(true);
    facade.renew(0, 10, 3);
    ASSERT_EQ(text.count(), 1);
    EXPECT_EQ(text.at(0).at(0).toString(), "abc");
    ASSERT_EQ(state.count(), 1);
    EXPECT_TRUE(state.at(0).at(0).toBool());
    EXPECT_EQ(resetConst, 1);
    EXPECT_EQ(resetMutable, 1);
    EXPECT_EQ(parameter.max(), 10); // keeps the facade, which answers anew
}

TEST(ParameterBinding, BindingWritesNothingBack)
{
    RangeFacade facade("Level", -64, 63, -22);
    Parameter parameter;
    parameter.attachApplicationParameter(facade);
    parameter.setRateRange(0.0, 1.0);
    parameter.connectApplication();
    parameter.resetModified();
    EXPECT_EQ(facade.writes, 0);
    EXPECT_EQ(facade.value(), -22);
    EXPECT_FALSE(parameter.isModified());
}

TEST(ParameterBinding, AttachedAnswersReadsButRelaysNothingUntilConnected)
{
    RangeFacade facade("Level", 0, 100, 10);
    Parameter parameter;
    parameter.attachApplicationParameter(facade);
    QSignalSpy changed(&parameter, &Parameter::valueChanged);
    EXPECT_EQ(parameter.value(), 10);
    EXPECT_EQ(parameter.name(), "Level");
    parameter.setValue(50); // no connector yet: nothing happens
    facade.setValue(20);
    EXPECT_EQ(facade.writes, 1);
    EXPECT_EQ(changed.count(), 0);
    parameter.connectApplication();
    parameter.connectApplication(); // twice: still one relay
    facade.setValue(30);
    EXPECT_EQ(changed.count(), 1);
}

TEST(ParameterBinding, RebindingCutsTheOldFacadeOff)
{
    RangeFacade first("A", 0, 100, 10);
    RangeFacade second("B", 0, 100, 10);
    Parameter parameter;
    parameter.setApplicationParameter(first);
    parameter.setApplicationParameter(second);
    QSignalSpy changed(&parameter, &Parameter::valueChanged);
    first.setValue(99);
    EXPECT_EQ(changed.count(), 0);
    second.setValue(98);
    EXPECT_EQ(changed.count(), 1);
    parameter.disconnectApplication();
    second.setValue(1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(parameter.isEmpty());
}

TEST(ParameterBinding, UnboundReadsAsEmptyAndIgnoresWrites)
{
    Parameter parameter;
    parameter.setName("Hold Time");
    parameter.setUnit("ms");
    EXPECT_TRUE(parameter.isEmpty());
    EXPECT_FALSE(parameter.isEditable());
    EXPECT_EQ(parameter.value(), 0);
    EXPECT_EQ(parameter.min(), 0);
    EXPECT_EQ(parameter.max(), 0);
    EXPECT_EQ(parameter.init(), 0);
    EXPECT_TRUE(parameter.name().isEmpty());
    EXPECT_TRUE(parameter.text().isEmpty());
    EXPECT_TRUE(parameter.toString(3).isEmpty());
    EXPECT_EQ(parameter.explanation(), "Hold Time: ms");
    parameter.setValue(3);
    parameter.setRate(0.5);
    parameter.increment();
    EXPECT_EQ(parameter.value(), 0);
}

TEST(ParameterBinding, ExplanationUsesTheLabelNotTheFacadeName)
{
    RangeFacade facade("EG Hold", 0, 100, 42);
    Parameter parameter;
    parameter.setApplicationParameter(facade);
    parameter.setName("Hold Time");
    parameter.setUnit(" ms");
    EXPECT_EQ(parameter.name(), "EG Hold");
    EXPECT_EQ(parameter.explanation(), "Hold Time: 42 ms");
}

TEST(ParameterModified, StaysSetUntilResetAndIgnoresMaskedChanges)
{
    RangeFacade facade("Level", 0, 100, 10);
    Parameter parameter;
    parameter.setApplicationParameter(facade);
    parameter.resetModified();
    facade.setValue(12);
    facade.setValue(10);
    EXPECT_TRUE(parameter.isModified()); // back at the baseline, still modified
    parameter.resetModified();
    EXPECT_FALSE(parameter.isModified());

    parameter.setMaskModified(true);
    parameter.setValue(70);
    EXPECT_FALSE(parameter.isModified());
    parameter.setMaskModified(false); // clearing the mask re-evaluates nothing
    EXPECT_FALSE(parameter.isModified());
    parameter.setValue(71);
    EXPECT_TRUE(parameter.isModified()); // judged against the old baseline 10

    parameter.resetModified(); // baseline 71
    parameter.setMaskModified(true);
    facade.setValue(5);
    parameter.setMaskModified(false);
    facade.setValue(71);
    EXPECT_FALSE(parameter.isModified());
}

} // namespace
