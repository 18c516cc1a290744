#pragma once
// The two byte forms of the texts that describe a stored item inside a chunk
// container (title, extension, icon id):
// - PPF, the form of pack files: UTF-8, unchanged;
// - PPI_L, the form of pack installation files that instruments read:
//   Windows-1252 where the text fits, else Shift-JIS, with the characters an
//   instrument's file system cannot take replaced by "_".
// Input texts are local 8-bit bytes; only the bytes before the first zero
// byte count.

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QTextCodec;

namespace Application {
namespace IO {

namespace Rule {
// The Windows-1252 byte map: every byte to itself except the control bytes,
// the nine reserved characters and the five undefined values, which become "_".
struct Cp1252 {
    static const std::int32_t table[256];
};

// Replaces every code unit of the categories control, format, private use and
// not assigned by "_".
QString sanitized(const QString &text);
// The same, and also the nine characters " * / : < > ? \ |.
QString forFileSystem(const QString &text);
} // namespace Rule

namespace Detail {
// The text's local 8-bit bytes up to the first zero byte, decoded.
QString decodeLocal(const std::string &text);
// True when the named codec exists and the text survives a round trip.
bool isEncodable(const char *codecName, const QString &text);
// Encoded with the codec; the locale codec or the local 8-bit conversion
// when there is none.
std::vector<char> toBinary(const QString &text, QTextCodec *codec);
} // namespace Detail

namespace To {
// The character rule, Windows-1252, then the byte map.
std::vector<char> cp1252(const QString &text);
} // namespace To

struct PPF {
    static std::vector<char> encode(const std::string &text);
    static bool isIconId(const std::string &text);
};

struct PPI_L {
    static std::vector<char> encode(const std::string &text);
    static bool isIconId(const std::string &text);
};

} // namespace IO
} // namespace Application
