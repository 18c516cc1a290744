#pragma once
// Value helpers of the voice library: rounding, clamp-and-log, locale-free
// number text, text splitting and positioning an output stream past its end.
//
// Number text in voice files is always C-locale (a full stop as decimal
// point), whatever the process locale: use the conversions here, never
// std::stod / printf, for anything that reaches or comes from a voice file.

#include "vsf/utility/vsf_msg.h"
#include "vsf/utility/vsf_types.h"

#include <cmath>
#include <cstdint>
#include <ios>
#include <limits>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace VSF {
namespace LIB {

// Rounds halves away from zero (2.5 -> 3, -2.5 -> -3). A value outside the
// result's range, an infinity included, saturates to the nearest end of the
// result type, so that a clamp after it yields its nearest bound; NaN gives
// the lowest value (a clamp after it yields its lower bound).
std::int64_t rint(double value);
std::int32_t rint(float value);

// Parses a base-10 integer like std::stoi (leading white space, optional
// sign, digits; trailing characters ignored), independent of the locale.
// Throws std::invalid_argument when no digit is found and std::out_of_range
// beyond the signed 32-bit range.
std::int32_t Stoi(const std::string &text);
// The same for a floating-point number (std::stod rules, C locale).
double Stod(const std::string &text);
// std::stoll / std::stoull in base 10 or 16 (base 16 takes an optional
// "0x"), independent of the locale. Throws std::invalid_argument when no
// digit is found and std::out_of_range beyond the result's range; the
// unsigned form negates a number after a minus sign modulo 2^64, as
// std::stoull does.
std::int64_t Stoll(const std::string &text, int base = 10);
std::uint64_t Stoull(const std::string &text, int base = 10);
// "%.6f" in the C locale: -0.375 -> "-0.375000".
std::string FormatFixed6(double value);
// Lower-case hexadecimal with an even number of digits: 0 -> "00", 0xABC -> "0abc".
std::string FormatHexEven(std::uint64_t value);

// Parses `text` (up to its first NUL) with Stoi's rules into `out`. On
// failure logs `name` + ": Invalid argument." / ": Out of range." /
// ": Unknown." (level 3, `code`), leaves `out` and returns false.
bool StringToInt(std::uint32_t code, const std::string &name, const std::string &text, int &out);

// Splits at every `delimiter` (not empty); the last field and empty fields
// are kept, so an empty text gives one empty field.
std::vector<std::string> SplitString(const std::string &text, const std::string &delimiter);

// Moves the write position of `os` to the absolute `pos`, padding with zero
// bytes when `pos` lies past the end. A failing padding write logs "ostream
// state is fail." (and "ostream state is bad.") at level 2 and gives false;
// the stream is positioned at `pos` in every case as far as it allows.
bool StretchSeekp(std::uint32_t code, std::ostream &os, std::streampos pos);

// ---------------------------------------------------------------------------
// Clamp and log.
//
// _limit<s|u><c|s|i|l>_log<V>(code, name, file, line, value, lo, hi): the
// value is compared with the bounds as the numbers they are, each in its own
// signedness, without wrap-around (an unsigned 200 against signed -64..63
// gives 63). Out of range: the nearer bound is returned and, with a sink
// attached, name + ": Rounded to the range. (lo..hi)" is logged at level 2.
// In range: returned unchanged, nothing is built or logged.

namespace detail {

template <typename A, typename B>
constexpr bool Less(A a, B b)
{
    if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>) {
        return static_cast<long double>(a) < static_cast<long double>(b);
    } else if constexpr (std::is_signed_v<A> == std::is_signed_v<B>) {
        return a < b;
    } else if constexpr (std::is_signed_v<A>) {
        return a < 0 || static_cast<std::make_unsigned_t<A>>(a) < b;
    } else {
        return b >= 0 && a < static_cast<std::make_unsigned_t<B>>(b);
    }
}

template <typename T>
using Promoted = std::conditional_t<std::is_same_v<T, bool>, int,
                 std::conditional_t<std::is_floating_point_v<T>, T,
                 std::conditional_t<std::is_signed_v<T>, long long, unsigned long long>>>;

void LogRounded(std::uint32_t code, const std::string &name, const std::string &file,
                std::uint32_t line, const std::string &lo, const std::string &hi);

template <typename R>
std::string BoundText(R bound)
{
    if constexpr (std::is_signed_v<R>)
        return std::to_string(static_cast<long long>(bound));
    else
        return std::to_string(static_cast<unsigned long long>(bound));
}

template <typename R, typename V>
R LimitLog(std::uint32_t code, const std::string &name, const std::string &file,
           std::uint32_t line, V value, R lo, R hi)
{
    const auto v = static_cast<Promoted<typename UVF_UNDERLYING<V>::type>>(UVF_UNDERLYING<V>::get(value));
    R result;
    if constexpr (std::is_floating_point_v<decltype(v)>) {
        if (std::isnan(v)) {
            result = lo;
            LogRounded(code, name, file, line, BoundText(lo), BoundText(hi));
            return result;
        }
    }
    if (Less(v, lo))
        result = lo;
    else if (Less(hi, v))
        result = hi;
    else
        return static_cast<R>(v);
    LogRounded(code, name, file, line, BoundText(lo), BoundText(hi));
    return result;
}

}  // namespace detail

template <typename V>
std::uint8_t _limituc_log(std::uint32_t code, const std::string &name, const std::string &file,
                          std::uint32_t line, V value, std::uint8_t lo, std::uint8_t hi)
{
    return detail::LimitLog<std::uint8_t>(code, name, file, line, value, lo, hi);
}

template <typename V>
std::int8_t _limitsc_log(std::uint32_t code, const std::string &name, const std::string &file,
                         std::uint32_t line, V value, std::int8_t lo, std::int8_t hi)
{
    return detail::LimitLog<std::int8_t>(code, name, file, line, value, lo, hi);
}

template <typename V>
std::uint16_t _limitus_log(std::uint32_t code, const std::string &name, const std::string &file,
                           std::uint32_t line, V value, std::uint16_t lo, std::uint16_t hi)
{
    return detail::LimitLog<std::uint16_t>(code, name, file, line, value, lo, hi);
}

template <typename V>
std::int16_t _limitss_log(std::uint32_t code, const std::string &name, const std::string &file,
                          std::uint32_t line, V value, std::int16_t lo, std::int16_t hi)
{
    return detail::LimitLog<std::int16_t>(code, name, file, line, value, lo, hi);
}

template <typename V>
std::int32_t _limitsi_log(std::uint32_t code, const std::string &name, const std::string &file,
                          std::uint32_t line, V value, std::int32_t lo, std::int32_t hi)
{
    return detail::LimitLog<std::int32_t>(code, name, file, line, value, lo, hi);
}

template <typename V>
std::int64_t _limitsl_log(std::uint32_t code, const std::string &name, const std::string &file,
                          std::uint32_t line, V value, std::int64_t lo, std::int64_t hi)
{
    return detail::LimitLog<std::int64_t>(code, name, file, line, value, lo, hi);
}

template <typename V>
std::uint64_t _limitul_log(std::uint32_t code, const std::string &name, const std::string &file,
                           std::uint32_t line, V value, std::uint64_t lo, std::uint64_t hi)
{
    return detail::LimitLog<std::uint64_t>(code, name, file, line, value, lo, hi);
}

}  // namespace LIB
}  // namespace VSF
