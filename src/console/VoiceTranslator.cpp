#include "console/VoiceTranslator.h"

#include "console/Parser.h"
#include "console/Translator.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace CLI {
namespace Translator {

namespace {

const char kElementRequired[] = "requires correct --element <#index|name>";
const char kBankRequired[] = "requires correct --bank <#index|name>";

// "#n", an exact name, or a decimal number; `count` stands for none. Any
// other text names no row: the input error, never the first row.
template <typename NameOf>
std::uint64_t toRow(const char *text, std::uint64_t count, NameOf nameOf, const char *message, const char *guide)
{
    if (text == nullptr || *text == '\0')
        return count;
    if (*text == '#') {
        Exception::raiseIf(isDecimal(text + 1), message, guide);
        const std::uint64_t n = toInterger<unsigned long>(text + 1);
        Exception::raiseIf(n < count, message, guide);
        return n;
    }
    const QString typed = QString::fromUtf8(text);
    for (std::uint64_t row = 0; row < count; ++row) {
        if (nameOf(row) == typed)
            return row;
    }
    Exception::raiseIf(isDecimal(text), message, guide);
    const std::uint64_t n = toInterger<unsigned long>(text);
    Exception::raiseIf(n < count, message, guide);
    return n;
}

// The parameter of one level by "#n" or by name.
template <typename Id, typename ParameterOf>
Application::IParameterFacade &toLevelParameter(const char *text, ParameterOf parameterOf)
{
    const std::string said = std::string("no parameter \"") + text + "\"";
    const char *message = said.c_str();
    if (*text == '#') {
        Exception::raiseIf(isDecimal(text + 1), message, nullptr);
        const int n = toInterger<int>(text + 1);
        Exception::raiseIf(n >= Id::First && n <= Id::Last, message, nullptr);
        return parameterOf(static_cast<typename Id::Type>(n));
    }
    // A whole name first, else the first name the text begins ("Reverb" is
    // never "Reverb Depth" before it); a text of skipped characters alone
    // would begin every name, and names none.
    const QString typed = QString::fromUtf8(text);
    Exception::raiseIf(!Detail::isOnlySkipped(text), message, nullptr);
    for (const bool whole : {true, false}) {
        for (int n = Id::First; n <= Id::Last; ++n) {
            Application::IParameterFacade &parameter = parameterOf(static_cast<typename Id::Type>(n));
            if (Detail::nameMatch()(parameter.name(), typed, whole))
                return parameter;
        }
    }
    Exception::raiseIf(false, message, nullptr);
    return parameterOf(static_cast<typename Id::Type>(Id::First));
}

// The value whose text is `wanted`: the first shown so in another case,
// else the first shown so without case, blanks, "-" and "_"; below the
// minimum when no value shows it (a text of those characters alone shows
// none).
int shownValue(const Application::IParameterFacade &parameter, const QString &wanted)
{
    const int none = parameter.min() - 1;
    const QByteArray typed = wanted.toUtf8();
    if (parameter.max() < parameter.min() || typed.isEmpty())
        return none;
    for (int v = parameter.min();; ++v) {
        if (parameter.toString(v).compare(wanted, Qt::CaseInsensitive) == 0)
            return v;
        if (v == parameter.max())
            break;
    }
    if (Detail::isOnlySkipped(typed.constData()))
        return none;
    for (int v = parameter.min();; ++v) {
        if (Detail::nameMatch()(parameter.toString(v), wanted, true))
            return v;
        if (v == parameter.max())
            break;
    }
    return none;
}

// The int after a one-character sign, for the relative edits.
int numberAfter(const char *text)
{
    return toInterger<int>(text + 1);
}

} // namespace

Voice::Indexes Voice::testOption(const Parser &parser) const
{
    Indexes indexes{m_model.elementNum(), kNoBank};
    if (parser.isExist("element")) {
        indexes.element = toElement(parser.value("element"));
        raiseIfElement(indexes);
    }
    if (!parser.isExist("bank"))
        return indexes;
    raiseIfElement(indexes);
    indexes.bank = toBank(indexes.element, parser.value("bank"));
    raiseIfBank(indexes);
    return indexes;
}

std::uint64_t Voice::toElement(const char *text) const
{
    return toRow(
        text, m_model.elementNum(), [this](std::uint64_t row) { return m_model.name(row).text(); },
        "invalid element#", "voice-view -s");
}

std::uint64_t Voice::toBank(std::uint64_t element, const char *text) const
{
    if (!isElement(element))
        return kNoBank;
    return toRow(
        text, m_model.bankNum(element), [this, element](std::uint64_t row) { return m_model.name(element, row).text(); },
        "invalid bank#", nullptr);
}

void Voice::raiseIfElement(const Indexes &indexes) const
{
    Exception::raiseIf(isElement(indexes.element), kElementRequired, nullptr);
}

void Voice::raiseIfBank(const Indexes &indexes) const
{
    raiseIfElement(indexes);
    Exception::raiseIf(isBank(indexes), kBankRequired, nullptr);
}

int Voice::testTarget(const Indexes &indexes) const
{
    if (!isElement(indexes.element))
        return 0;
    return isBank(indexes) ? 2 : 1;
}

Application::Selection<VoiceModel> Voice::toSelection(const Parser &parser) const
{
    Application::Selection<VoiceModel> selection;
    selection.model = &m_model;
    if (parser.isExist("element"))
        selection.rows.push_back(toElement(parser.value("element")));
    for (unsigned long i = 0; i < parser.argc(); ++i)
        selection.rows.push_back(toElement(parser.argv(i)));
    return selection;
}

Application::IParameterFacade &Voice::toParameter(const Indexes &indexes, const char *text) const
{
    Exception::raiseIf(text != nullptr && *text != '\0', "no parameter", nullptr);
    using namespace Application::VsfParameterId;
    switch (testTarget(indexes)) {
    case 2:
        return toLevelParameter<Bank>(text, [&](Bank::Type id) -> Application::IParameterFacade & {
            return m_model.parameter(indexes.element, indexes.bank, id);
        });
    case 1:
        return toLevelParameter<Element>(text, [&](Element::Type id) -> Application::IParameterFacade & {
            return m_model.parameter(indexes.element, id);
        });
    default:
        return toLevelParameter<VoiceCommon>(
            text, [&](VoiceCommon::Type id) -> Application::IParameterFacade & { return m_model.parameter(id); });
    }
}

bool Voice::edit(Application::IParameterFacade &parameter, const char *text)
{
    if (text == nullptr || *text == '\0')
        return false;
    // A value that is none of the forms changes nothing: a mistyped number
    // never becomes 0.
    const std::string refused = std::string("\"") + text + "\" is not a value (a number, +n, _n, \"text or *)";
    switch (*text) {
    case '"':
    case '\'': {
        // Only a text the parameter shows is one of its values: any other
        // would read as its first value or 0, so it is refused and the value
        // stays.
        const QString wanted = QString::fromUtf8(text + 1);
        const int before = parameter.value();
        parameter.setText(wanted);
        if (parameter.text().compare(wanted, Qt::CaseInsensitive) != 0) {
            // The parameter reads only its texts as shown: one typed in
            // another case, or without its blanks, "-" and "_" (the line is
            // split at blanks, so "Wah Auto" is typed 'wahauto or
            // 'wah_auto), is found among the texts it shows.
            const int found = shownValue(parameter, wanted);
            if (found < parameter.min()) {
                parameter.setValue(before);
                const std::string notShown = std::string("\"") + (text + 1) + "\" is not a text of " +
                                             std::string(parameter.name().toUtf8().constData());
                Exception::raiseIf(false, notShown.c_str(), nullptr);
            }
            parameter.setValue(found);
        }
        break;
    }
    case '*':
        parameter.setDefault();
        break;
    case '+':
    case '_': {
        const char sign = *text;
        const std::size_t run = std::strspn(text + 1, sign == '+' ? "+" : "_");
        // A run of signs is steps, a number after one sign is an amount:
        // anything after the run ("++5") is neither, and changes nothing.
        Exception::raiseIf(run == 0 || text[1 + run] == '\0', refused.c_str(), nullptr);
        if (run > 0) {
            for (std::size_t i = 0; i < run; ++i) {
                if (sign == '+')
                    parameter.increment();
                else
                    parameter.decrement();
            }
        } else if (text[1] != '\0') {
            Exception::raiseIf(isDecimal(text + 1), refused.c_str(), nullptr);
            const long long step = numberAfter(text);
            const long long value = parameter.value() + (sign == '+' ? step : -step);
            parameter.setValue(static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                                      std::numeric_limits<int>::max())));
        }
        break;
    }
    default:
        Exception::raiseIf(isDecimal(*text == '-' ? text + 1 : text), refused.c_str(), nullptr);
        parameter.setValue(toInterger<int>(text));
        break;
    }
    return true;
}

} // namespace Translator
} // namespace CLI
