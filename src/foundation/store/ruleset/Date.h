#pragma once
// The date text of the `created` and `modified` tag fields: local time in the
// form "%Y-%m-%dT%H:%M:%S" (19 characters, no zone, whole seconds). Texts of
// one time zone sort as text in time order.

#include <cstdint>
#include <ctime>
#include <iterator>
#include <locale>
#include <sstream>
#include <string>

namespace Database {
namespace Ruleset {

namespace Time {

// The one pattern shared by formatting and parsing.
inline const std::string &format()
{
    static const std::string pattern("%Y-%m-%dT%H:%M:%S");
    return pattern;
}

// Parses `text` with the pattern into `out`; every field the text gives is
// stored. An empty text leaves the record untouched.
inline std::tm *toTime(const std::string &text, std::tm *out)
{
    if (text.empty())
        return out;
    std::istringstream in(text);
    in.imbue(std::locale());
    std::ios_base::iostate state = std::ios_base::goodbit;
    const std::string &pattern = format();
    std::use_facet<std::time_get<char>>(in.getloc())
        .get(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), in, state,
             out, pattern.data(), pattern.data() + pattern.size());
    return out;
}

} // namespace Time

class Date {
public:
    // The given calendar time as local date text.
    static std::string *toString(std::time_t time, std::string *out)
    {
        std::tm local{};
        localtime_r(&time, &local);
        std::ostringstream text;
        text.imbue(std::locale());
        const std::string &pattern = Time::format();
        std::use_facet<std::time_put<char>>(text.getloc())
            .put(std::ostreambuf_iterator<char>(text), text, ' ', &local, pattern.data(),
                 pattern.data() + pattern.size());
        *out = text.str();
        return out;
    }

    // A file time in seconds as date text. A time the file system could not
    // give (the largest unsigned 32-bit value) leaves the text empty rather
    // than naming a date in 2106.
    static std::string *fromFileTime(std::int64_t seconds, std::string *out)
    {
        if (seconds == 0xFFFFFFFFll) {
            out->clear();
            return out;
        }
        return toString(static_cast<std::time_t>(seconds), out);
    }

    // The current time of the system clock (whole seconds) as date text.
    static std::string *now(std::string *out) { return toString(std::time(nullptr), out); }
    static std::string now()
    {
        std::string text;
        return *now(&text);
    }

    // One field of the parsed text, numbered as the C library does (years
    // since 1900, months from 0). A field the text does not give reads 0.
    static int year(const std::string &text) { return parse(text).tm_year; }
    static int month(const std::string &text) { return parse(text).tm_mon; }
    static int day(const std::string &text) { return parse(text).tm_mday; }
    static int hour(const std::string &text) { return parse(text).tm_hour; }
    static int minute(const std::string &text) { return parse(text).tm_min; }
    static int second(const std::string &text) { return parse(text).tm_sec; }

private:
    static std::tm parse(const std::string &text)
    {
        std::tm fields{};
        Time::toTime(text, &fields);
        return fields;
    }
};

} // namespace Ruleset
} // namespace Database
