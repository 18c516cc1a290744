#include "vsf/utility/vsf_lib.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <system_error>

#define VSF_UNIT_FILE "vsf/utility/vsf_lib"

namespace VSF {
namespace LIB {

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int64_t rint(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<std::int64_t>::min();
    // Saturate while still a double: 2^63 is exactly representable, and
    // every double below it converts.
    constexpr double limit = 9223372036854775808.0;
    const double moved = std::trunc(value < 0.0 ? value - 0.5 : value + 0.5);
    if (moved >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (moved < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(moved);
}

std::int32_t rint(float value)
{
    if (std::isnan(value))
        return std::numeric_limits<std::int32_t>::min();
    const double wide = value;
    const double moved = std::trunc(wide < 0.0 ? wide - 0.5 : wide + 0.5);
    if (moved > 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (moved < -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(moved);
}

std::int32_t Stoi(const std::string &text)
{
    const char *p = text.c_str();
    const char *end = p + text.size();
    while (p < end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p >= end || *p < '0' || *p > '9')
        throw std::invalid_argument("stoi");
    // Accumulate the magnitude; anything beyond 2^31 is out of range for
    // either sign, so stop counting there.
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (!overflow) {
            magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
            if (magnitude > 2147483648ULL)
                overflow = true;
        }
    }
    if (overflow || (!negative && magnitude > 2147483647ULL))
        throw std::out_of_range("stoi");
    return negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}

namespace {

int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The sign and magnitude of the number at the start of `text`; `overflow`
// when the magnitude passes 2^64 - 1.
void ParseMagnitude(const std::string &text, int base, bool &negative, std::uint64_t &magnitude, bool &overflow)
{
    if (base != 10 && base != 16)
        throw std::invalid_argument("base");
    const char *p = text.c_str();
    const char *end = p + text.size();
    while (p < end && IsCSpace(*p))
        ++p;
    negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (base == 16 && end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16)
        p += 2;
    if (p >= end || DigitValue(*p) >= base)
        throw std::invalid_argument("stoll");
    magnitude = 0;
    overflow = false;
    for (; p < end && DigitValue(*p) < base; ++p) {
        const auto digit = static_cast<std::uint64_t>(DigitValue(*p));
        if (!overflow && magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / static_cast<unsigned>(base))
            overflow = true;
        if (!overflow)
            magnitude = magnitude * static_cast<unsigned>(base) + digit;
    }
}

}  // namespace

std::int64_t Stoll(const std::string &text, int base)
{
    bool negative = false, overflow = false;
    std::uint64_t magnitude = 0;
    ParseMagnitude(text, base, negative, magnitude, overflow);
    constexpr std::uint64_t limit = std::uint64_t(1) << 63;
    if (overflow || magnitude > (negative ? limit : limit - 1))
        throw std::out_of_range("stoll");
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

std::uint64_t Stoull(const std::string &text, int base)
{
    bool negative = false, overflow = false;
    std::uint64_t magnitude = 0;
    ParseMagnitude(text, base, negative, magnitude, overflow);
    if (overflow)
        throw std::out_of_range("stoull");
    return negative ? 0 - magnitude : magnitude;
}

double Stod(const std::string &text)
{
    const char *p = text.c_str();
    const char *end = p + text.size();
    while (p < end && IsCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
        // from_chars takes the minus sign itself but no second sign.
        if (p < end && (*p == '+' || *p == '-'))
            throw std::invalid_argument("stod");
    }
    double value = 0.0;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        throw std::invalid_argument("stod");
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range("stod");
    return negative ? -value : value;
}

std::string FormatFixed6(double value)
{
    char buffer[400];  // %.6f of the largest double has 309 integer digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string FormatHexEven(std::uint64_t value)
{
    char buffer[20];
    const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, value, 16);
    const char *begin = buffer + 1;
    if ((result.ptr - begin) % 2 != 0) {
        buffer[0] = '0';
        begin = buffer;
    }
    return std::string(begin, static_cast<const char *>(result.ptr));
}

bool StringToInt(std::uint32_t code, const std::string &name, const std::string &text, int &out)
{
    try {
        // Stoi reads blanks, a sign and digits: a zero byte ends that
        // prefix as the end of the text would, so the text up to its
        // first zero byte reads as the whole text reads.
        out = Stoi(text);
        return true;
    } catch (const std::invalid_argument &) {
        VSF_LOG(VMSG::LEVEL_ERROR, code, name + ": Invalid argument.");
    } catch (const std::out_of_range &) {
        VSF_LOG(VMSG::LEVEL_ERROR, code, name + ": Out of range.");
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        VSF_LOG(VMSG::LEVEL_ERROR, code, name + ": Unknown.");
    }
    return false;
}

std::vector<std::string> SplitString(const std::string &text, const std::string &delimiter)
{
    std::vector<std::string> fields;
    if (delimiter.empty()) {
        fields.push_back(text);
        return fields;
    }
    const std::string s = text + delimiter;
    std::string::size_type position = 0;
    while (position < s.size()) {
        const auto found = s.find(delimiter, position);
        if (found == std::string::npos)
            break;
        fields.push_back(s.substr(position, found - position));
        position = found + delimiter.size();
    }
    return fields;
}

bool StretchSeekp(std::uint32_t code, std::ostream &os, std::streampos pos)
{
    static const char zeros[8192] = {};
    bool ok = true;
    os.seekp(0, std::ios_base::end);
    std::streamoff end = -1;
    if (!os.fail())
        end = static_cast<std::streamoff>(os.tellp());
    const std::streamoff target = static_cast<std::streamoff>(pos);
    if (end < 0 && target > 0) {
        // The stream has failed: report it the way a failed padding write is
        // reported, without writing.
        ok = false;
    }
    while (ok && end < target) {
        const std::streamoff chunk = std::min<std::streamoff>(target - end, sizeof zeros);
        os.write(zeros, chunk);
        if (os.rdstate() != std::ios_base::goodbit) {
            ok = false;
            break;
        }
        end += chunk;
    }
    if (!ok) {
        if (os.fail() || os.bad())
            VSF_LOG(VMSG::LEVEL_WARNING, code, "ostream state is fail.");
        if (os.bad())
            VSF_LOG(VMSG::LEVEL_WARNING, code, "ostream state is bad.");
    }
    os.seekp(pos);
    return ok;
}

namespace detail {

void LogRounded(std::uint32_t code, const std::string &name, const std::string &file,
                std::uint32_t line, const std::string &lo, const std::string &hi)
{
    if (!GetMessenger())
        return;
    Log(VMSG::LEVEL_WARNING, code, name + ": Rounded to the range. (" + lo + ".." + hi + ")",
        file.c_str(), static_cast<std::int32_t>(line));
}

}  // namespace detail
}  // namespace LIB
}  // namespace VSF
