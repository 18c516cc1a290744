#pragma once
// What a console prints holds no control byte but the line end and TAB: a
// text a user gave, a name read from a file, a reason, all are shown with
// their control characters written out, so none can move the cursor, clear
// the terminal or break a line.

#include <QByteArray>

#include <string>

namespace ConsoleTest {

// The first control byte of the text (C0 but line end and TAB, DEL, and C1
// as UTF-8 writes it) with where it stands, or empty when there is none.
inline std::string controlByteIn(const QByteArray &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F || c1)
            return "control byte " + std::to_string(c1 ? static_cast<unsigned char>(text[i + 1]) : byte) +
                   " at offset " + std::to_string(i) + " of:\n" + text.toStdString();
    }
    return std::string();
}

inline std::string controlByteIn(const std::string &text)
{
    return controlByteIn(QByteArray::fromStdString(text));
}

} // namespace ConsoleTest
