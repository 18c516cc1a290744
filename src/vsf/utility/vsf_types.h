#pragma once
// Value types of the voice library.
//
// Values whose voice-file text form differs (decibels, cents, rates, notes,
// flags, hexadecimal numbers) are thin wrappers, so that each selects its own
// XUVF_RUR_C::AddElement / UVF_SERIALIZER::ReadElement overload. They convert
// implicitly to and from the value they hold; a bare number passed where
// several wrappers would fit does not compile, which is intended.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace VSF {

using String = std::string;
using IStream = std::istream;
using OStream = std::ostream;
using IOStream = std::iostream;

template <typename T, typename Tag>
struct UVF_VALUE {
    using value_type = T;
    T value{};

    constexpr UVF_VALUE() = default;
    constexpr UVF_VALUE(T v) : value(v) {}
    constexpr operator T() const { return value; }
};

struct UVF_DB_TAG;
struct UVF_CENT_TAG;
struct UVF_RATE_CENT_TAG;
struct UVF_RATE_DB_TAG;
struct UVF_EGTIME_TAG;
struct UVF_HZ_TAG;
struct UVF_PAN_TAG;
struct UVF_NOTE_TAG;
struct UVF_FLAG_TAG;
struct UVF_ADDRESS_TAG;
struct UVF_HEX_DIRECT_TAG;

using UVF_DB = UVF_VALUE<double, UVF_DB_TAG>;                // level in dB
using UVF_CENT = UVF_VALUE<double, UVF_CENT_TAG>;            // pitch in cents
using UVF_RATE_CENT = UVF_VALUE<double, UVF_RATE_CENT_TAG>;  // pitch/filter envelope rate, 0..1
using UVF_RATE_DB = UVF_VALUE<double, UVF_RATE_DB_TAG>;      // amplitude envelope rate, 0..1
using UVF_EGTIME = UVF_VALUE<double, UVF_EGTIME_TAG>;        // envelope time, 0..1
using UVF_HZ = UVF_VALUE<double, UVF_HZ_TAG>;                // frequency in hertz
using UVF_PAN = UVF_VALUE<double, UVF_PAN_TAG>;              // -1 left .. +1 right
// Note number 0..127; -1 after reading a text that is no note name.
using UVF_NOTE = UVF_VALUE<std::int32_t, UVF_NOTE_TAG>;
// On/off in one byte: 0 off, anything else on.
using UVF_FLAG = UVF_VALUE<std::uint8_t, UVF_FLAG_TAG>;
// Wave address and other numbers the file keeps in hexadecimal.
using UVF_ADDRESS = UVF_VALUE<std::uint64_t, UVF_ADDRESS_TAG>;
using UVF_HEX_DIRECT = UVF_VALUE<std::uint64_t, UVF_HEX_DIRECT_TAG>;

// Plain integer value types (no text form of their own).
using UVF_SHIFT = std::int32_t;
using UVF_SENS = std::int32_t;
using UVF_SELECTION = std::int32_t;
using UVF_MSEC = std::int32_t;
using UVF_VELOCITY = std::uint8_t;
using UVF_MIDI_VALUE = std::uint8_t;
using UVF_UINT8 = std::uint8_t;

// A base64 text of the voice file, kept as read (never decoded here).
class UVF_BASE64BINARY {
public:
    UVF_BASE64BINARY() = default;
    explicit UVF_BASE64BINARY(std::string text) : text_(std::move(text)) {}
    virtual ~UVF_BASE64BINARY() = default;
    UVF_BASE64BINARY(const UVF_BASE64BINARY &) = default;
    UVF_BASE64BINARY &operator=(const UVF_BASE64BINARY &) = default;

    const std::string &Text() const { return text_; }
    void SetText(const std::string &text) { text_ = text; }
    bool operator==(const UVF_BASE64BINARY &other) const { return text_ == other.text_; }

private:
    std::string text_;
};

// The number a value type carries: the wrapped value, or the value itself.
template <typename V, typename = void>
struct UVF_UNDERLYING {
    using type = V;
    static constexpr V get(V v) { return v; }
};
template <typename V>
struct UVF_UNDERLYING<V, std::void_t<typename V::value_type>> {
    using type = typename V::value_type;
    static constexpr type get(V v) { return v.value; }
};

}  // namespace VSF
