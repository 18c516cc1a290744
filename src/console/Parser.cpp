#include "console/Parser.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstring>

namespace CLI {
namespace Detail {

bool isEmpty(const char *text)
{
    return text == nullptr || *text == '\0';
}

// A text in the local 8-bit encoding, cut at its first NUL.
std::string toString(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData());
}

void copy(const QStringList &from, std::vector<std::string> &to)
{
    for (const QString &text : from)
        to.push_back(toString(text));
}

// Configures the toolkit's parser: single-dash words are long options, one
// option per descriptor with an empty description.
void build(QCommandLineParser &parser, const Parser::Descriptor *first, const Parser::Descriptor *last)
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Parser::Descriptor *d = first; d != last; ++d) {
        if (isEmpty(d->longName))
            continue;
        QStringList names{QString::fromLocal8Bit(d->longName)};
        if (!isEmpty(d->shortName))
            names << QString::fromLocal8Bit(d->shortName);
        QCommandLineOption option(names);
        // Defaults are applied by Extract, after the line and the
        // environment: the toolkit's parser knows none, so an option given
        // without a value reads as empty there, never as its default.
        if (d->defaultValue != nullptr)
            option.setValueName(QString::fromLocal8Bit(d->longName));
        parser.addOption(option);
    }
}

// Fills the option map, one call per descriptor: the line, then the
// environment, then the default; the first that gives something wins.
class Extract {
public:
    Extract(const QCommandLineParser *parser, const QProcessEnvironment *environment,
            std::map<std::string, std::string> &options)
        : m_parser(parser), m_environment(environment), m_options(options)
    {
    }

    void operator()(const Parser::Descriptor &d) const
    {
        if (isEmpty(d.longName))
            return;
        // Long and short names are one option to the toolkit's parser. A
        // switch, or a value option given without a value, records its name.
        const QString longName = QString::fromLocal8Bit(d.longName);
        if (m_parser != nullptr && m_parser->isSet(longName)) {
            if (pushIf(d.longName, toString(m_parser->value(longName))) || pushIf(d.longName, d.longName))
                return;
        }
        if (m_environment != nullptr && !isEmpty(d.environment)) {
            const QString variable = QString::fromLocal8Bit(d.environment);
            if (m_environment->contains(variable)) {
                if (pushIf(d.longName, toString(m_environment->value(variable))) || pushIf(d.longName, d.environment))
                    return;
            }
        }
        pushIf(d.longName, d.defaultValue != nullptr ? d.defaultValue : "");
    }

private:
    // Records a non-empty text under the name; tells whether it did.
    bool pushIf(const char *name, const std::string &text) const
    {
        if (text.empty())
            return false;
        m_options[name] = text;
        return true;
    }

    // Null when there was no line to parse.
    const QCommandLineParser *m_parser;
    const QProcessEnvironment *m_environment;
    std::map<std::string, std::string> &m_options;
};

} // namespace Detail

Parser::Parser(const QStringList &arguments)
{
    parse(nullptr, nullptr, arguments, nullptr);
}

Parser::Parser(const Descriptor *first, const Descriptor *last, const QStringList &arguments)
{
    parse(first, last, arguments, nullptr);
}

Parser::Parser(const Descriptor *first, const Descriptor *last, const QStringList &arguments,
               const QProcessEnvironment &environment)
{
    parse(first, last, arguments, &environment);
}

void Parser::parse(const Descriptor *first, const Descriptor *last, const QStringList &arguments,
                   const QProcessEnvironment *environment)
{
    QCommandLineParser parser;
    Detail::build(parser, first, last);
    // An empty list has nothing to parse, and a parser that parsed nothing
    // must not be asked anything (the toolkit warns about both).
    const bool parsed = !arguments.isEmpty();
    if (parsed) {
        m_subject = Detail::toString(arguments.front());
        // A word that is a negative number ("-5", a relative step) is a
        // value, not an option: it is held aside while the toolkit parses.
        static const QRegularExpression negative(QStringLiteral("^-[0-9]"));
        QStringList words = arguments;
        QStringList heldAside;
        for (int i = 1; i < words.size(); ++i) {
            if (negative.match(words.at(i)).hasMatch()) {
                heldAside << words.at(i);
                words[i] = QStringLiteral("\x01") + QString::number(heldAside.size() - 1);
            }
        }
        if (!parser.parse(words)) {
            const QStringList unknown = parser.unknownOptionNames();
            // The toolkit's other complaint is an option without its value.
            static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
            const QRegularExpressionMatch option = quoted.match(parser.errorText());
            const bool unexpected = parser.errorText().startsWith(QLatin1String("Unexpected value"));
            m_error = !unknown.isEmpty() ? "unknown option \"" + Detail::toString(unknown.front()) + "\""
                      : !option.hasMatch() ? Detail::toString(parser.errorText())
                      : "option \"" + Detail::toString(option.captured(1)) +
                            (unexpected ? "\" takes no value" : "\" needs a value");
        }
        // A value option given an empty value ("--output=") lacks its value
        // as much as one given none: it never stands for its own name.
        for (const Descriptor *d = first; d != last && m_error.empty(); ++d) {
            if (Detail::isEmpty(d->longName) || d->defaultValue == nullptr)
                continue;
            const QString longName = QString::fromLocal8Bit(d->longName);
            if (!parser.isSet(longName) || !parser.value(longName).isEmpty())
                continue;
            QStringList names{longName};
            if (!Detail::isEmpty(d->shortName))
                names << QString::fromLocal8Bit(d->shortName);
            for (const QString &word : words) {
                const int equals = word.indexOf(QLatin1Char('='));
                const QString typed = word.left(equals);
                if (equals > 0 && equals == word.size() - 1 && typed.startsWith(QLatin1Char('-')) &&
                    names.contains(typed.mid(typed.startsWith(QLatin1String("--")) ? 2 : 1))) {
                    m_error = "option \"" + Detail::toString(typed) + "\" needs a value";
                    break;
                }
            }
        }
        QStringList positional = parser.positionalArguments();
        for (QString &word : positional) {
            if (word.startsWith(QStringLiteral("\x01")))
                word = heldAside.value(word.mid(1).toInt());
        }
        Detail::copy(positional, m_arguments);
    }
    const Detail::Extract extract(parsed ? &parser : nullptr, environment, m_options);
    for (const Descriptor *d = first; d != last; ++d)
        extract(*d);
}

bool Parser::isExist(const char *name) const
{
    return name != nullptr && m_options.count(name) != 0;
}

const char *Parser::value(const char *name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = m_options.find(name);
    return found == m_options.end() ? nullptr : found->second.c_str();
}

const char *Parser::argv(unsigned long i) const
{
    return i < m_arguments.size() ? m_arguments[i].c_str() : nullptr;
}

QStringList Parser::toStringList(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << (argv[i] != nullptr ? QString::fromUtf8(argv[i]) : QString(""));
    return list;
}

QStringList Parser::toStringList(const char *line)
{
    if (line == nullptr || *line == '\0' || *line == '#')
        return QStringList();
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return QStringList();
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks);
}

bool Parser::isExist(const QStringList &arguments, const char *name)
{
    const QString bare = QString::fromUtf8(name != nullptr ? name : "");
    const QString doubleDash = QStringLiteral("--") + bare;
    const QString singleDash = QStringLiteral("-") + bare;
    for (const QString &argument : arguments) {
        if (argument == doubleDash || argument == singleDash)
            return true;
    }
    return false;
}

} // namespace CLI
