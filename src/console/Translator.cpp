#include "console/Translator.h"

#include "console/Dispatcher.h"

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

std::string toKey(const char *text)
{
    Exception::raiseIf(text != nullptr && *text != '\0', "<key>", nullptr);
    return std::string(text);
}

std::string toContain(const std::vector<std::string> &list, const char *text)
{
    const std::string given(text != nullptr ? text : "");
    if (!given.empty() && given[0] == '#' && isDecimal(given.c_str() + 1)) {
        const unsigned long n = toInterger<unsigned long>(given.c_str() + 1);
        if (n < list.size())
            return list[n];
    }
    return given;
}

} // namespace Translator
} // namespace CLI
