#pragma once
// Turns the texts of a console line into rows of the data models, numbers
// and keys, and states what an argument requires. A text that names nothing
// raises an input error: a message for the user and the command line of a
// guide command that shows the valid choices.
//
// A model takes part through CLI::Translator::Rows<Model>, which tells its
// row count, the name and key of a row, and the message and guide of its
// failure (see ModelRows.h for the application's models).

#include "application/command/CommandFacade.h"
#include "application/namer/Namer.h"
#include "console/Parser.h"

#include <QString>

#include <cctype>
#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {

class Dispatcher;

namespace Translator {

// An input error of a console command: the dispatcher prints the message and
// then calls guide().
class Exception : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
    ~Exception() override;

    virtual void guide(const Dispatcher &dispatcher, const Parser &parser, std::ostream &out) const = 0;

    // A requirement: throws the input error (message, guide) when the
    // condition is false.
    static void raiseIf(bool condition, const char *message, const char *guide);
};

namespace Detail {

class InputError : public Exception {
public:
    // A null guide runs nothing; so does an empty one.
    InputError(const char *message, const char *guide) : Exception(message), m_guide(guide) {}
    ~InputError() override;

    // Runs the guide text as one command line through the dispatcher.
    void guide(const Dispatcher &dispatcher, const Parser &parser, std::ostream &out) const override;

    const char *guideText() const { return m_guide; }

private:
    const char *m_guide;
};

// Whether the typed text is a prefix of the candidate, case ignored and the
// characters of the ignore set skipped on both sides.
template <typename Text>
struct IsMatch;

template <>
struct IsMatch<QString> {
    QString ignore;
    // Whether the typed text begins the candidate (`whole`: is all of it),
    // both read without the ignored characters and case.
    bool operator()(const QString &candidate, const QString &typed, bool whole = false) const
    {
        int c = 0;
        int t = 0;
        for (;;) {
            while (t < typed.size() && ignore.contains(typed.at(t)))
                ++t;
            if (t == typed.size()) {
                if (!whole)
                    return true;
                while (c < candidate.size() && ignore.contains(candidate.at(c)))
                    ++c;
                return c == candidate.size();
            }
            while (c < candidate.size() && ignore.contains(candidate.at(c)))
                ++c;
            if (c == candidate.size())
                return false;
            if (candidate.at(c).toLower() != typed.at(t).toLower())
                return false;
            ++c;
            ++t;
        }
    }
};

template <>
struct IsMatch<std::string> {
    std::string ignore;
    bool operator()(const std::string &candidate, const std::string &typed, bool whole = false) const
    {
        std::size_t c = 0;
        std::size_t t = 0;
        for (;;) {
            while (t < typed.size() && ignore.find(typed[t]) != std::string::npos)
                ++t;
            if (t == typed.size()) {
                if (!whole)
                    return true;
                while (c < candidate.size() && ignore.find(candidate[c]) != std::string::npos)
                    ++c;
                return c == candidate.size();
            }
            while (c < candidate.size() && ignore.find(candidate[c]) != std::string::npos)
                ++c;
            if (c == candidate.size())
                return false;
            if (std::tolower(static_cast<unsigned char>(candidate[c])) !=
                std::tolower(static_cast<unsigned char>(typed[t])))
                return false;
            ++c;
            ++t;
        }
    }
};

const IsMatch<QString> &nameMatch();
const IsMatch<std::string> &keyMatch();

} // namespace Detail

// A decimal number from the start of a non-null text by stream extraction:
// leading white space skipped, reading stops at the first character that
// cannot continue the number, no number gives 0. An int beyond its range
// gives the nearest limit; an unsigned char keeps the low eight bits.
template <typename Integer>
Integer toInterger(const char *text)
{
    std::istringstream in{std::string(text != nullptr ? text : "")};
    Integer value = 0;
    in >> value;
    return value;
}
template <>
unsigned char toInterger<unsigned char>(const char *text);

// Whether the text is a decimal number: one digit or more and nothing else.
inline bool isDecimal(const char *text)
{
    if (text == nullptr || *text == '\0')
        return false;
    for (; *text != '\0'; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

// The number a text of an optional "-" and ASCII decimal digits spells,
// read whole: leading zeros count for nothing, and a number too large for
// 64 bits gives false (as does any other text), never a number cut short.
bool toWholeNumber(const char *text, long long &value);

// The strict forms: "#" and ASCII digits only is a row, "@" and ASCII digits
// only an LSB; any other text ("#x", "@", "@0.5", "@1x", "@Work") is a name
// or a key. The name makers know the same forms (Application::Namer).
inline bool isRowForm(const char *text)
{
    return text != nullptr && Application::Namer::isRowForm(text);
}
inline bool isLsbForm(const char *text)
{
    return text != nullptr && Application::Namer::isLsbForm(text);
}

// The number of a strict form after its first character; a number too large
// for the reading gives the largest, which names nothing.
std::uint64_t formNumber(const char *text);

// A name typed for the console to make (a pack, an item, a kit, a user
// wave) may not be of a strict form or a key's shape, which would read as a
// row, an LSB or another row's key: such a name is refused with the reason
// that says so (Commands::Failure). (A name an import takes from its file is
// numbered instead, by the name makers.)
void refuseFormName(const char *name);

// A name the console gives a pack or a user wave must be one a file of the
// library can carry: not ".", "..", dots alone nor one of the store's own
// file names. Such a name is refused (Commands::Failure) with the reason
// "no <what> can be named "<name>"".
void refuseUnnameable(const char *name, const char *what);

// The text as a key; a null or empty text is the input error "<key>".
std::string toKey(const char *text);

// "#n" with n below the list's length: that entry; otherwise the text.
std::string toContain(const std::vector<std::string> &list, const char *text);

// What the translators read of a model; specialised per model.
template <typename Model>
struct Rows;

// How much of a row's name or key a typed text must give: its beginning
// ("my" finds "My Pack"), or all of it, as the commands that take rows away
// ask, so that a name typed again after its row went, or a row number typed
// without its "#", never reaches another row that merely begins so.
enum class Naming { Beginning, Whole };

namespace Detail {

// Whether the text holds nothing but characters the matchers skip (" ",
// "-", "_", and in keys "{", "}"): such a text would begin every name, and
// names none.
bool isOnlySkipped(const char *text);

// The row a text names, or the row count for none: "#n" (digits only) is n
// unchecked; any other text is read as a name or key: the first row whose
// whole name, then whole key, the text gives, else (unless `naming` asks
// for the whole) the first row whose name or key it begins: "Pack" finds
// the pack "Pack" before "Pack 001", wherever they stand.
template <typename Model>
std::uint64_t toIndex(const Model &model, const char *text, Naming naming = Naming::Beginning)
{
    using R = Rows<Model>;
    const std::uint64_t count = R::size(model);
    if (text == nullptr || *text == '\0' || isOnlySkipped(text))
        return count;
    if (isRowForm(text))
        return formNumber(text);
    const QString typedName = QString::fromUtf8(text);
    const std::string typedKey(text);
    for (const bool whole : {true, false}) {
        if (!whole && naming == Naming::Whole)
            break;
        for (std::uint64_t row = 0; row < count; ++row) {
            if (nameMatch()(R::name(model, row), typedName, whole) || keyMatch()(R::key(model, row), typedKey, whole))
                return row;
        }
    }
    return count;
}

template <typename Model>
Application::Selection<Model> toSelection(const Model &model, const Parser &parser, unsigned long limit)
{
    Application::Selection<Model> selection;
    const unsigned long n = parser.argc() < limit ? parser.argc() : limit;
    for (unsigned long i = 0; i < n; ++i)
        selection.rows.push_back(Detail::toIndex(model, parser.argv(i)));
    return selection;
}

template <typename Model, typename = void>
struct HasLsb : std::false_type {
};
template <typename Model>
struct HasLsb<Model, std::void_t<decltype(Rows<Model>::lsb(std::declval<const Model &>(), 0))>> : std::true_type {
};

} // namespace Detail

// The row a text names, checked: a null or empty text is the model's input
// error (what a row must be); no such row is the input error "no <row>
// "<text>"", with the model's guide. Where the model has bank-select LSBs,
// "@n" (digits only) names the first row whose LSB is n, and no other.
template <typename Model>
std::uint64_t toIndex(const Model &model, const char *text, Naming naming = Naming::Beginning)
{
    using R = Rows<Model>;
    const bool given = text != nullptr && *text != '\0';
    Exception::raiseIf(given, R::message, R::guide);
    if constexpr (Detail::HasLsb<Model>::value) {
        if (isLsbForm(text)) {
            const std::uint64_t lsb = formNumber(text);
            for (std::uint64_t row = 0; row < R::size(model); ++row) {
                if (R::lsb(model, row) >= 0 && static_cast<std::uint64_t>(R::lsb(model, row)) == lsb)
                    return row;
            }
            throw Detail::InputError(("no " + std::string(R::what) + " \"" + text + "\"").c_str(), R::guide);
        }
    }
    const std::uint64_t row = Detail::toIndex(model, text, naming);
    if (row >= R::size(model))
        throw Detail::InputError(("no " + std::string(R::what) + " \"" + text + "\"").c_str(), R::guide);
    return row;
}

// The rows of the first `limit` positional arguments (all by default),
// unchecked: a text that names nothing gives the row count.
template <typename Model>
Application::Selection<Model> toSelection(const Model &model, const Parser &parser,
                                          unsigned long limit = static_cast<unsigned long>(-1))
{
    return Detail::toSelection(model, parser, limit);
}

} // namespace Translator
} // namespace CLI
