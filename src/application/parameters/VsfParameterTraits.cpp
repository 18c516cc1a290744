#include "VsfParameterTraits.h"

#include "foundation/utility/detail/LexicalCast.h"

namespace Application {

namespace Detail {
namespace VsfParameterTraits {

int toIndex(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<int>::max());
    if (value <= low)
        return std::numeric_limits<int>::min();
    if (value >= high)
        return std::numeric_limits<int>::max();
    const double nearest = std::nearbyint(value);
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(value));
    const double whole = std::fabs(value - nearest) <= tolerance ? nearest : std::trunc(value);
    return static_cast<int>(whole);
}

QString decimalText(int value)
{
    return QString::number(value);
}

int parseDecimal(const QString &text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    long long magnitude = 0;
    bool digits = false;
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        digits = true;
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (c.unicode() - '0');
    }
    if (!digits)
        return 0;
    const long long number = negative ? -magnitude : magnitude;
    return static_cast<int>(std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace VsfParameterTraits
} // namespace Detail

void defaultChangeCallback()
{
    Voice::resendOpenVoice();
}

namespace VoiceTraits {
namespace Factory {

QString parameterName(const std::string &name)
{
    using namespace Utility::Detail::LexicalCast;
    return lexical_cast<QString>(name, TagThrow());
}

} // namespace Factory
} // namespace VoiceTraits

} // namespace Application
