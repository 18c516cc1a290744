#pragma once
// Table values of the voice file: a table (data, breakpoint or preset table),
// a table with a sensitivity, continuous data, a text with a number and the
// six-language text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VSF {

// A curve over the 128 note numbers or velocities. The three kinds share
// one value area, so switching the kind reinterprets the same bytes.
class UVF_TABLE {
public:
    enum KIND : std::int32_t {
        KIND_BREAK_POINT = 0,  // up to 31 (position, value) points
        KIND_DATA = 1,         // 128 signed 8-bit values
        KIND_PRESET = 2,       // the number of a table the instrument holds
    };
    static constexpr int MAX_BREAK_POINTS = 31;
    static constexpr int DATA_SIZE = 128;
    static constexpr std::size_t AREA_SIZE = 248;

    struct BREAK_POINT {
        std::int32_t index;  // position 0..127 (stored as read)
        std::int32_t value;
    };

    UVF_TABLE() { head_.fill(0xFF); }
    virtual ~UVF_TABLE() = default;
    UVF_TABLE(const UVF_TABLE &other);
    UVF_TABLE &operator=(const UVF_TABLE &other);
    UVF_TABLE(UVF_TABLE &&) noexcept = default;
    UVF_TABLE &operator=(UVF_TABLE &&) noexcept = default;

    // Value area by kind (any kind may be read; the bytes are shared). A
    // byte never written reads 0xFF.
    std::int8_t Data(int i) const { return static_cast<std::int8_t>(Byte(static_cast<std::size_t>(i))); }
    void SetData(int i, std::int8_t v) { SetByte(static_cast<std::size_t>(i), static_cast<std::uint8_t>(v)); }
    std::int32_t PresetNumber() const;
    void SetPresetNumber(std::int32_t n);
    BREAK_POINT BreakPoint(int i) const;
    void SetBreakPoint(int i, BREAK_POINT p);
    std::array<std::uint8_t, AREA_SIZE> Area() const;

    // Equal number, name, kind and idNumber and, by kind, the points in use,
    // the 128 values or the preset number. Unused area bytes, the packaged
    // number, the option bytes and a sensitivity are not compared.
    virtual bool compare(const UVF_TABLE &other) const;
    bool operator==(const UVF_TABLE &other) const { return compare(other); }
    bool operator!=(const UVF_TABLE &other) const { return !compare(other); }

    std::int32_t number = 0;   // the table's number in its owner (attribute "number")
    std::string name;
    std::int32_t idNumber = 0;
    std::int32_t kind = KIND_PRESET;
    std::int32_t bpNum = 0;    // breakpoints in use, 0..31
    // Given when the table is numbered for an instrument record; -1 none.
    std::int32_t packagedNumber = -1;
    // Carried with the table; no reader, writer or packer uses them.
    std::uint8_t option0 = 0;
    std::uint8_t option1 = 1;

private:
    // A preset table uses the first 4 bytes of the area, a table of one
    // breakpoint the first 8; most tables of a voice are such. Those bytes
    // are held in place, the rest only once a byte of it is written other
    // than 0xFF, so that a voice of many elements (a drum kit holds dozens
    // of tables per key) takes a fraction of the memory.
    static constexpr std::size_t HEAD_SIZE = 8;
    using TAIL = std::array<std::uint8_t, AREA_SIZE - HEAD_SIZE>;

    std::uint8_t Byte(std::size_t i) const
    {
        return i < HEAD_SIZE ? head_[i] : (tail_ ? (*tail_)[i - HEAD_SIZE] : std::uint8_t{0xFF});
    }
    void SetByte(std::size_t i, std::uint8_t v);
    void Read(std::size_t offset, void *out, std::size_t n) const;
    void Write(std::size_t offset, const void *in, std::size_t n);

    std::array<std::uint8_t, HEAD_SIZE> head_;
    std::unique_ptr<TAIL> tail_;
};

class UVF_TABLE_SENS : public UVF_TABLE {
public:
    std::int32_t sens = 100;  // percent; packed to 4 bits in the records
};

// Sampled data (an LFO's sample wave, for example).
class UVF_CNTN_DATA {
public:
    UVF_CNTN_DATA() = default;
    virtual ~UVF_CNTN_DATA() = default;
    UVF_CNTN_DATA(const UVF_CNTN_DATA &) = default;
    UVF_CNTN_DATA &operator=(const UVF_CNTN_DATA &) = default;

    // Every field but the option bytes.
    bool operator==(const UVF_CNTN_DATA &other) const;
    bool operator!=(const UVF_CNTN_DATA &other) const { return !(*this == other); }

    std::int32_t number = 0;
    std::int32_t idNumber = 0;
    std::string name;
    std::int32_t sampleSize = 1;      // bytes per sample in the record: 1, 2 or 4
    std::int32_t timeResolution = 0;  // ms between samples
    std::int32_t loopStart = 0;
    std::int32_t loopEnd = 0;
    std::vector<std::int32_t> data;
    // Set: the data belongs to the voice and goes into the table area.
    // Clear: a preset data set, referred to by packagedNumber. Never changed
    // by reading.
    bool ownData = true;
    // The packaged number given at packing (own data) or the preset number.
    std::int32_t packagedNumber = -1;
    std::uint8_t option0 = 0;
    std::uint8_t option1 = 1;
};

// A text with a number; written only when it was read.
class UVF_TEXT_AND_NUMBER {
public:
    UVF_TEXT_AND_NUMBER() = default;
    virtual ~UVF_TEXT_AND_NUMBER() = default;
    UVF_TEXT_AND_NUMBER(const UVF_TEXT_AND_NUMBER &) = default;
    UVF_TEXT_AND_NUMBER &operator=(const UVF_TEXT_AND_NUMBER &) = default;

    bool operator==(const UVF_TEXT_AND_NUMBER &o) const
    {
        return text == o.text && number == o.number && present == o.present;
    }

    std::string text;
    std::int32_t number = 0;
    bool present = false;
};

// Six texts (UTF-8), written as the children en, fr, es, it, de, jp.
struct UVF_MULTI_LANG {
    std::string en, fr, es, it, de, jp;

    bool operator==(const UVF_MULTI_LANG &o) const
    {
        return en == o.en && fr == o.fr && es == o.es && it == o.it && de == o.de && jp == o.jp;
    }
};

}  // namespace VSF
