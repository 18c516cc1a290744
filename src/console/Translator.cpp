#include "console/Translator.h"

#include "console/Commands.h"
#include "console/Dispatcher.h"
#include "console/Formatter.h"
#include "database/KeyRules.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace CLI {
namespace Translator {

Exception::~Exception() = default;

void Exception::raiseIf(bool condition, const char *message, const char *guide)
{
    if (!condition)
        throw Detail::InputError(message, guide);
}

namespace Detail {

InputError::~InputError() = default;

void InputError::guide(const Dispatcher &dispatcher, const Parser &, std::ostream &) const
{
    if (m_guide != nullptr)
        dispatcher(m_guide);
}

const IsMatch<QString> &nameMatch()
{
    static const IsMatch<QString> match{QStringLiteral(" -_")};
    return match;
}

const IsMatch<std::string> &keyMatch()
{
    static const IsMatch<std::string> match{" {}-_"};
    return match;
}

} // namespace Detail

template <>
unsigned char toInterger<unsigned char>(const char *text)
{
    return static_cast<unsigned char>(toInterger<unsigned long>(text));
}

bool toWholeNumber(const char *text, long long &value)
{
    if (text == nullptr)
        return false;
    const bool negative = *text == '-';
    const char *digits = negative ? text + 1 : text;
    if (!isDecimal(digits))
        return false;
    while (*digits == '0' && digits[1] != '\0')
        ++digits;
    // Eighteen digits always fit: more are past any range the console reads.
    if (std::strlen(digits) > 18)
        return false;
    const long long magnitude = std::strtoll(digits, nullptr, 10);
    value = negative ? -magnitude : magnitude;
    return true;
}

std::uint64_t formNumber(const char *text)
{
    // Twenty digits may pass the largest value: more than nineteen name
    // nothing.
    const char *digits = text + 1;
    while (*digits == '0' && digits[1] != '\0')
        ++digits;
    if (std::strlen(digits) > 19)
        return std::numeric_limits<std::uint64_t>::max();
    return std::strtoull(digits, nullptr, 10);
}

void refuseFormName(const char *name)
{
    if (name != nullptr && Application::Namer::isReservedForm(name))
        throw Commands::Failure(std::string(Application::Namer::reservedWhy()) + "; give another name");
}

void refuseUnnameable(const char *name, const char *what)
{
    if (name != nullptr && *name != '\0' && !Database::KeyRules::isNameable(name))
        throw Commands::Failure(std::string("no ") + what + " can be named \"" + Formatter::escaped(name) + "\"");
}

namespace Detail {

bool isOnlySkipped(const char *text)
{
    for (; *text != '\0'; ++text)
        if (std::strchr(" -_{}", *text) == nullptr)
            return false;
    return true;
}

} // namespace Detail

std::string toKey(const char *text)
{
    Exception::raiseIf(text != nullptr && *text != '\0', "<key>", nullptr);
    return std::string(text);
}

std::string toContain(const std::vector<std::string> &list, const char *text)
{
    const std::string given(text != nullptr ? text : "");
    if (isRowForm(given.c_str())) {
        const std::uint64_t n = formNumber(given.c_str());
        if (n < list.size())
            return list[n];
    }
    return given;
}

} // namespace Translator
} // namespace CLI
