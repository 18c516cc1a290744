#pragma once
// One trait's facade over a value the test owns, counting the writes the
// parameter reports; and a table of cases run against it.

#include "application/parameters/VsfParameterTraits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

template <typename T>
struct TraitProbe {
    using V = typename T::ValueType;
    V value;
    int writes = 0;
    std::function<void(const V &)> callback = [this](const V &) { ++writes; };
    std::shared_ptr<Application::ParameterFacade> facade;

    explicit TraitProbe(const V &stored) : value(stored)
    {
        facade = Application::VoiceTraits::Factory::ParameterFactory<T>("Probe")(value, &callback);
    }
    TraitProbe(const TraitProbe &) = delete;
    TraitProbe &operator=(const TraitProbe &) = delete;
};

// What one case does to a parameter holding `stored`, and what follows.
template <typename T>
struct TraitCase {
    enum Action { Read, SetValue, SetText };
    const char *what;
    typename T::ValueType stored;
    Action action;
    int index;
    const char *text;
    typename T::ValueType expectedStored;
    int expectedValue;
    const char *expectedText;
    int expectedWrites;
};

template <typename T, typename Eq>
void runTraitCases(const std::vector<TraitCase<T>> &cases, Eq equal)
{
    for (const TraitCase<T> &c : cases) {
        SCOPED_TRACE(c.what);
        TraitProbe<T> probe(c.stored);
        if (c.action == TraitCase<T>::SetValue)
            probe.facade->setValue(c.index);
        else if (c.action == TraitCase<T>::SetText)
            probe.facade->setText(QString::fromLatin1(c.text));
        EXPECT_TRUE(equal(probe.value, c.expectedStored));
        EXPECT_EQ(probe.facade->value(), c.expectedValue);
        EXPECT_EQ(probe.facade->text(), QString::fromLatin1(c.expectedText));
        EXPECT_EQ(probe.writes, c.expectedWrites);
    }
}

template <typename T>
void runTraitCases(const std::vector<TraitCase<T>> &cases)
{
    runTraitCases(cases, [](const typename T::ValueType &a, const typename T::ValueType &b) { return a == b; });
}

// Every index of the range, written through the facade, reads back as
// written, and writing it again writes nothing.
template <typename T>
void expectEveryIndexRoundTrips(const typename T::ValueType &start)
{
    TraitProbe<T> probe(start);
    for (int i = T::minimum; i <= T::maximum; ++i) {
        probe.facade->setValue(i);
        ASSERT_EQ(probe.facade->value(), i) << "index " << i;
        const int writes = probe.writes;
        probe.facade->setValue(i);
        ASSERT_EQ(probe.writes, writes) << "index " << i << " written again";
        ASSERT_EQ(probe.facade->toString(i), probe.facade->text()) << "index " << i;
    }
}

} // namespace TestSupport
