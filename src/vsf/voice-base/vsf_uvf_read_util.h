#pragma once
// The one way the voice tree reads numbers from a voice file.
//
// Every number in an element's text or in an attribute goes through
// ReadNumber: the standard conversions in the C locale (leading white space
// skipped, the longest number at the start taken, the rest ignored). A text
// that is no number - "nan" and the infinities included, so that a level of
// -inf dB is never taken for the loudest level - logs the name followed by
// ": Invalid value.", a number beyond the target's range the name followed
// by ": Out of range." (level 3, the caller's area code), and the
// conversion's exception (std::invalid_argument, std::out_of_range) is
// thrown on to the reader's caller. The field keeps its value.
//
// The decimal "number" attribute of a node's own element goes through
// ReadNumberAttribute, as a signed 32-bit number: it is never cut to fewer
// bits (which would wrap it onto another element, bank, key bank or
// waveform); the node's owner refuses what lies outside its range.

#include <cstdint>
#include <string>

namespace VSF {

class XML_STREAM_READER;

// T is std::int32_t, std::int64_t, std::uint64_t (integers in base 10 or
// 16) or double (base 10). `file` names the reporting unit (the reader's own
// when null).
template <class T>
T ReadNumber(const std::string &text, const std::string &name, std::uint32_t code, int base = 10,
             const char *file = nullptr);

extern template std::int32_t ReadNumber<std::int32_t>(const std::string &, const std::string &, std::uint32_t, int,
                                                       const char *);
extern template std::int64_t ReadNumber<std::int64_t>(const std::string &, const std::string &, std::uint32_t, int,
                                                      const char *);
extern template std::uint64_t ReadNumber<std::uint64_t>(const std::string &, const std::string &, std::uint32_t,
                                                        int, const char *);
extern template double ReadNumber<double>(const std::string &, const std::string &, std::uint32_t, int,
                                          const char *);

// The element's text read as a number (ReadNumber).
double ReadElementReal(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code);
std::int32_t ReadElementInt(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code);

// What a text that is no number does to an attribute's reading.
enum class BAD_NUMBER {
    THROW,  // reported and thrown on, as ReadNumber does (the node's read fails)
    KEEP,   // reported as the tolerant conversion LIB::StringToInt reports
            // (": Invalid argument." / ": Out of range."); the reading goes on
};

// How a node reads a decimal attribute of its own element.
struct NUMBER_ATTRIBUTE {
    const char *name = "number";  // the attribute
    std::int32_t emptyLevel = 2;  // the level of "<label>: Empty."
    BAD_NUMBER bad = BAD_NUMBER::THROW;
    const char *label = nullptr;  // the name its messages give; the attribute's when null
};

// The attribute read as a signed 32-bit number into `out`. False, with the label
// followed by ": Empty." at the rule's level (code `code`), when the
// attribute is missing or empty, and false for a bad text under
// BAD_NUMBER::KEEP; `out` is then unchanged.
bool ReadNumberAttribute(XML_STREAM_READER *reader, const NUMBER_ATTRIBUTE &rule, std::uint32_t code,
                         std::int32_t &out);

// An attribute's number as the unsigned number of a record: a negative
// number, which no record number can be, becomes 0xFFFFFFFF, which every
// owner refuses as out of its range.
inline std::uint32_t RecordNumber(std::int32_t number)
{
    return number < 0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(number);
}

}  // namespace VSF
