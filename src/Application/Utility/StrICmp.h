#pragma once
// Byte-wise text helpers shared by the content traits and the stores.

#include <cctype>
#include <sstream>
#include <string>

namespace Application {
namespace Utility {

// Equality of two texts ignoring letter case (C `toupper` per byte); texts of
// different length are never equal. Not an ordering.
struct StrICmp {
    bool operator()(const std::string &a, const std::string &b) const
    {
        if (a.size() != b.size())
            return false;
        for (std::string::size_type i = 0; i < a.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(a[i])) !=
                std::toupper(static_cast<unsigned char>(b[i])))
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
