#pragma once
// Versions of voice files and of instrument records, and the setting with
// which instrument records are written.

#include <cstdint>
#include <string>

namespace VSF {

// major.minor, compared as a pair of integers: 1.10 follows 1.9.
struct UVF_VERSION {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;

    static const UVF_VERSION &Version0_1();
    static const UVF_VERSION &Version1_1();
    static const UVF_VERSION &Version1_2();
    static const UVF_VERSION &Version1_3();
    static const UVF_VERSION &Version1_4();
    static const UVF_VERSION &Version1_7();
    static const UVF_VERSION &Version1_9();
    static const UVF_VERSION &LatestVersion();     // 1.10
    // 65535.65535: newer than every real version, so an unreadable version
    // is treated as current.
    static const UVF_VERSION &UndefinedVersion();
};

struct UVF_BINARY_VERSION {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;

    static const UVF_BINARY_VERSION &Version0_50();
    static const UVF_BINARY_VERSION &Version1_0();
    static const UVF_BINARY_VERSION &Version1_1();
    static const UVF_BINARY_VERSION &Version1_2();
    static const UVF_BINARY_VERSION &LatestVersion();  // the same constant as 1.2
};

template <typename V>
constexpr bool VersionLess(const V &a, const V &b)
{
    return a.major < b.major || (a.major == b.major && a.minor < b.minor);
}

inline bool operator==(const UVF_VERSION &a, const UVF_VERSION &b) { return a.major == b.major && a.minor == b.minor; }
inline bool operator!=(const UVF_VERSION &a, const UVF_VERSION &b) { return !(a == b); }
inline bool operator<(const UVF_VERSION &a, const UVF_VERSION &b) { return VersionLess(a, b); }
inline bool operator>(const UVF_VERSION &a, const UVF_VERSION &b) { return b < a; }
inline bool operator<=(const UVF_VERSION &a, const UVF_VERSION &b) { return !(b < a); }
inline bool operator>=(const UVF_VERSION &a, const UVF_VERSION &b) { return !(a < b); }

inline bool operator==(const UVF_BINARY_VERSION &a, const UVF_BINARY_VERSION &b) { return a.major == b.major && a.minor == b.minor; }
inline bool operator!=(const UVF_BINARY_VERSION &a, const UVF_BINARY_VERSION &b) { return !(a == b); }
inline bool operator<(const UVF_BINARY_VERSION &a, const UVF_BINARY_VERSION &b) { return VersionLess(a, b); }
inline bool operator>(const UVF_BINARY_VERSION &a, const UVF_BINARY_VERSION &b) { return b < a; }
inline bool operator<=(const UVF_BINARY_VERSION &a, const UVF_BINARY_VERSION &b) { return !(b < a); }
inline bool operator>=(const UVF_BINARY_VERSION &a, const UVF_BINARY_VERSION &b) { return !(a < b); }

// Target kind of instrument records. Values above 7 are not defined.
enum BIN_TYPE : std::int32_t {
    BIN_TYPE_TGM2 = 0,
    BIN_TYPE_1 = 1,       // further chip value: default sample record, reduced filter set
    BIN_TYPE_TGL4 = 2,
    BIN_TYPE_3 = 3,       // further chip value: default sample record, reduced filter set
    BIN_TYPE_TGM3 = 4,
    BIN_TYPE_TGM3_NAND = 5,
    BIN_TYPE_TGM3_2 = 6,  // TGM3, further form
    BIN_TYPE_SOFT_SYNTH = 7,
};

// Byte order of the instrument records: 0 big-endian, anything else
// little-endian (GetWordEndian picks the byte-order object from it).
enum ENDIAN_TYPE : std::int32_t {
    ENDIAN_BIG = 0,
    ENDIAN_LITTLE = 1,
};

// The setting handed to every MakeBin.
struct UVF_BINARY_SETTING {
    BIN_TYPE binType = BIN_TYPE_TGM2;
    ENDIAN_TYPE endian = ENDIAN_BIG;
    UVF_BINARY_VERSION version = UVF_BINARY_VERSION::LatestVersion();
    // Product of the target instrument; empty accepts every preset waveform.
    std::string product;

    bool IsLittleEndian() const { return endian != 0; }
};

namespace LIB {

// "1.10" -> 1.10; "0.01" -> 0.1. Any text that is not a version (no ".",
// a field without digits, a number beyond 32 bits) gives UndefinedVersion()
// and logs "version: Invalid argument." / "version: Out of range." /
// "version: Unknown." (level 3, code 0x10100).
UVF_VERSION ConvertStringToUvfVersion(const std::string &text);
// "major.minor" in decimal, unpadded.
std::string ConvertUvfVersionToString(const UVF_VERSION &version);

}  // namespace LIB
}  // namespace VSF
