#pragma once
// The console's writer over one output stream. One record per line, fields
// joined by a separator (a TAB in every view) and quoted only when they hold
// white space, texts in the local 8-bit encoding, numbers in decimal. Every
// line ends with a newline that flushes.

#include <QString>

#include <ostream>
#include <sstream>
#include <string>

namespace CLI {

class Formatter {
public:
    explicit Formatter(std::ostream &out) : m_out(out) {}

    // One record: the fields after the separator, each through quateIf, up to
    // the first null or empty field (which is not written); callers end the
    // list with "". An empty list still ends the line.
    Formatter &tsv(const char *separator, ...);

    // The text between double quotes when it holds a blank or a TAB; nothing
    // inside is escaped.
    static std::string quateIf(const std::string &text);
    static std::string quate(const std::string &text);
    // The text in the local 8-bit encoding, cut at its first NUL, its
    // control characters written as "\xHH" (escaped()).
    static std::string printable(const QString &text);
    // The bytes with every control character but TAB (C0, DEL, and C1 as
    // UTF-8 writes it) written as "\xHH", so that no text a user gave can
    // move the cursor, clear the terminal or break a line.
    static std::string escaped(const std::string &bytes);

    // The prefix (when not null), the number in decimal, the suffix.
    template <typename Number>
    static std::string toString(const Number &number, const char *prefix = nullptr, const char *suffix = nullptr)
    {
        std::ostringstream text;
        if (prefix != nullptr)
            text << prefix;
        text << number;
        if (suffix != nullptr)
            text << suffix;
        return text.str();
    }
    // "part/whole".
    template <typename Number>
    static std::string fraction(const Number &part, const Number &whole)
    {
        return toString(part) + "/" + toString(whole);
    }

    // A text line.
    Formatter &operator()(const std::string &text);
    Formatter &operator()(const char *text);
    // A number line.
    Formatter &operator()(unsigned long number);
    // "true" or "false".
    Formatter &operator()(bool answer);
    // name, separator (when not null), the printable value; nothing quoted.
    Formatter &operator()(const char *name, const QString &value, const char *separator);
    Formatter &operator()(const std::string &name, const QString &value, const char *separator);

    std::ostream &stream() const { return m_out; }

private:
    std::ostream &m_out;
};

} // namespace CLI
