#pragma once
// Reading helpers shared by the nodes of the voice tree.

#include <cstdint>
#include <string>

namespace VSF {

class XML_STREAM_READER;

// The element's text converted as the standard text-to-double conversion
// does, in the C locale (leading blanks skipped, the longest number at the
// start taken, the rest ignored). A text that is no number logs `name`
// followed by ": Invalid value.", a number beyond the double range `name`
// followed by ": Out of range." (level 3, `code`), and the standard
// exception is thrown on.
double ReadElementReal(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code);
// The same with the standard decimal text-to-int conversion (32-bit).
std::int32_t ReadElementInt(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code);

// The decimal attribute `name` of the current start element, cut to its low
// 16 bits. False, with the warning `name` followed by ": Empty." (level 2,
// `code`), when the attribute is missing or empty; conversion failures are
// reported and thrown on as for ReadElementInt.
bool ReadNumberAttribute(XML_STREAM_READER *reader, const std::string &name, std::uint32_t code,
                         std::uint16_t &out);

// The same conversions on a text, for the callers that already hold it.
double ConvertReal(const std::string &text, const std::string &name, std::uint32_t code);
std::int32_t ConvertInt(const std::string &text, const std::string &name, std::uint32_t code);

}  // namespace VSF
