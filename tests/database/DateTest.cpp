// The store's date text: the fixed pattern in local time, every field read
// back, malformed text, texts that sort in time order.
#include "foundation/store/ruleset/Date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using Database::Ruleset::Date;

namespace {

// Runs a test body under a given time zone and puts the old one back.
class TimeZone {
public:
    explicit TimeZone(const char *zone)
    {
        const char *old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_)
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

TEST(Date, FormatsLocalTimeWithTheFixedPattern)
{
    TimeZone utc("UTC");
    std::string text;
    EXPECT_EQ("1970-01-01T00:00:00", *Date::toString(0, &text));
    EXPECT_EQ("2001-09-09T01:46:40", *Date::toString(1000000000, &text));
}

TEST(Date, FollowsTheLocalTimeZone)
{
    TimeZone tokyo("JST-9");
    std::string text;
    EXPECT_EQ("1970-01-01T09:00:00", *Date::toString(0, &text));
}

TEST(Date, ReadsEveryFieldBack)
{
    const std::string text = "2020-02-29T23:59:58";
    EXPECT_EQ(120, Date::year(text));
    EXPECT_EQ(1, Date::month(text));
    EXPECT_EQ(29, Date::day(text));
    EXPECT_EQ(23, Date::hour(text));
    EXPECT_EQ(59, Date::minute(text));
    EXPECT_EQ(58, Date::second(text));
}

TEST(Date, EmptyOrMalformedTextGivesZeroFields)
{
    for (const char *text : {"", "yesterday"}) {
        EXPECT_EQ(0, Date::year(text)) << text;
        EXPECT_EQ(0, Date::month(text)) << text;
        EXPECT_EQ(0, Date::day(text)) << text;
        EXPECT_EQ(0, Date::hour(text)) << text;
        EXPECT_EQ(0, Date::minute(text)) << text;
        EXPECT_EQ(0, Date::second(text)) << text;
    }
}

TEST(Date, NowRoundTripsThroughTheFields)
{
    const std::time_t clock = std::time(nullptr);
    std::string text;
    Date::toString(clock, &text);
    std::tm local{};
    localtime_r(&clock, &local);
    EXPECT_EQ(19u, text.size());
    EXPECT_EQ(local.tm_year, Date::year(text));
    EXPECT_EQ(local.tm_mon, Date::month(text));
    EXPECT_EQ(local.tm_mday, Date::day(text));
    EXPECT_EQ(local.tm_hour, Date::hour(text));
    EXPECT_EQ(local.tm_min, Date::minute(text));
    EXPECT_EQ(local.tm_sec, Date::second(text));
    EXPECT_EQ(19u, Date::now().size());
}

TEST(Date, TextsSortInTimeOrder)
{
    TimeZone utc("UTC");
    std::string earlier, later;
    Date::toString(999999999, &earlier);
    Date::toString(1000000000, &later);
    EXPECT_LT(earlier, later);
}

} // namespace
