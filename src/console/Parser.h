#pragma once
// The parsed form of one argument list: the subject (the first word), the
// named options with their value texts, and the positional arguments. It
// parses the process arguments at start-up (with environment variables as
// fall-backs) and every console command line. Texts are kept in the local
// 8-bit encoding; the pointers handed out live as long as the parser.

#include <QProcessEnvironment>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace CLI {

class Parser {
public:
    // One option of a table; tables are constant arrays passed as a range.
    struct Descriptor {
        const char *longName;    // the key of the value; a row without one is skipped
        const char *shortName;   // an alias, null or empty for none
        const char *environment; // the variable that supplies a fall-back value
        const char *reserved;    // not read
        const char *defaultValue; // null: a switch; non-null: takes a value,
                                  // and a non-empty text is its default
    };

    explicit Parser(const QStringList &arguments);
    Parser(const Descriptor *first, const Descriptor *last, const QStringList &arguments);
    Parser(const Descriptor *first, const Descriptor *last, const QStringList &arguments,
           const QProcessEnvironment &environment);

    const char *subject() const { return m_subject.c_str(); }
    bool isExist(const char *name) const;
    // The recorded text of an option, null when there is none.
    const char *value(const char *name) const;
    unsigned long argc() const { return static_cast<unsigned long>(m_arguments.size()); }
    // The i-th positional argument, null when i is not below argc().
    const char *argv(unsigned long i) const;
    // Whether the line parsed: no unknown option, no option without its
    // value. What it yields is kept either way.
    bool isGood() const { return m_error.empty(); }
    // What did not parse ("unknown option \"-x\""), empty when all did.
    const std::string &error() const { return m_error; }

    // The process arguments, each decoded as UTF-8; a null entry is empty.
    static QStringList toStringList(int argc, char **argv);
    // One console line split at runs of white space, blanks at its ends
    // dropped. A null or blank line, and one that starts with "#", give no
    // words.
    static QStringList toStringList(const char *line);
    // Whether the raw list holds "--" or "-" followed by the name (exact).
    static bool isExist(const QStringList &arguments, const char *name);

private:
    void parse(const Descriptor *first, const Descriptor *last, const QStringList &arguments,
               const QProcessEnvironment *environment);

    std::string m_subject;
    std::map<std::string, std::string> m_options;
    std::vector<std::string> m_arguments;
    std::string m_error;
};

} // namespace CLI
