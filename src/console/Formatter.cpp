#include "console/Formatter.h"

#include <QByteArray>

#include <cstdarg>
#include <cstring>

namespace CLI {

Formatter &Formatter::tsv(const char *separator, ...)
{
    va_list fields;
    va_start(fields, separator);
    bool first = true;
    for (;;) {
        const char *field = va_arg(fields, const char *);
        if (field == nullptr || *field == '\0')
            break;
        if (!first && separator != nullptr)
            m_out << separator;
        m_out << quateIf(field);
        first = false;
    }
    va_end(fields);
    m_out << std::endl;
    return *this;
}

std::string Formatter::quateIf(const std::string &text)
{
    return text.find_first_of(" \t") == std::string::npos ? text : quate(text);
}

std::string Formatter::quate(const std::string &text)
{
    return "\"" + text + "\"";
}

std::string Formatter::printable(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return escaped(std::string(bytes.constData(), ::strnlen(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

std::string Formatter::escaped(const std::string &bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    const auto hex = [&text](unsigned char code) {
        text += "\\x";
        text += kHex[code >> 4];
        text += kHex[code & 0x0F];
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
            hex(byte);
        } else if (byte == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(bytes[i + 1]) <= 0x9F) {
            hex(static_cast<unsigned char>(bytes[++i]));
        } else {
            text += bytes[i];
        }
    }
    return text;
}

Formatter &Formatter::operator()(const std::string &text)
{
    m_out << text << std::endl;
    return *this;
}

Formatter &Formatter::operator()(const char *text)
{
    if (text != nullptr)
        m_out << text;
    m_out << std::endl;
    return *this;
}

Formatter &Formatter::operator()(unsigned long number)
{
    m_out << number << std::endl;
    return *this;
}

Formatter &Formatter::operator()(bool answer)
{
    m_out << (answer ? "true" : "false") << std::endl;
    return *this;
}

Formatter &Formatter::operator()(const char *name, const QString &value, const char *separator)
{
    if (name != nullptr)
        m_out << name;
    if (separator != nullptr)
        m_out << separator;
    m_out << printable(value) << std::endl;
    return *this;
}

Formatter &Formatter::operator()(const std::string &name, const QString &value, const char *separator)
{
    return (*this)(name.c_str(), value, separator);
}

} // namespace CLI
