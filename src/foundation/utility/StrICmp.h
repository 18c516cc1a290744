#pragma once
// Byte-wise text helpers shared by the content traits and the stores.

#include <sstream>
#include <string>

namespace Application {
namespace Utility {

// Equality of two texts ignoring the case of the ASCII letters A to Z, byte
// by byte, whatever the process locale (other bytes compare as they are);
// texts of different length are never equal. Not an ordering.
struct StrICmp {
    static char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    bool operator()(const std::string &a, const std::string &b) const
    {
        if (a.size() != b.size())
            return false;
        for (std::string::size_type i = 0; i < a.size(); ++i)
            if (fold(a[i]) != fold(b[i]))
                return false;
        return true;
    }
};

// Writes each piece of `text` ended by `delimiter` or by the end to `out`.
// An empty text gives no piece, a trailing delimiter no empty last piece, two
// delimiters in a row an empty piece.
template <typename OutIt>
OutIt split(const std::string &text, char delimiter, OutIt out)
{
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, delimiter))
        *out++ = piece;
    return out;
}

} // namespace Utility
} // namespace Application
