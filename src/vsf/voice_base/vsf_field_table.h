#pragma once
// A record's voice-file fields described once, as a table of field
// descriptors (element name, member, older spelling), from which the
// sections read, write and compare their records. The type of the member
// decides its text form:
//
//   std::uint8_t       written as 0..255; read as a decimal integer, low 8 bits kept
//   std::int32_t       written as signed decimal; read as a decimal integer
//   std::uint64_t      by its FORM: HEX16 written in hexadecimal, read as a
//                      hexadecimal 32-bit integer with the low 16 bits kept;
//                      ADDRESS written as a 64-bit address, read in base 16
//   std::monostate     (no member) read as a decimal integer, checked and
//                      dropped; never written
//   UVF_WAVE_TYPE, UVF_WAVE_PLACEMENT, UVF_CHIP_TYPE, UVF_FILTER_TYPE,
//   UVF_SUS_MODE       their texts (an unknown text reads as 0)
//   UVF_LFO_WAVE_TYPE  its text; files of 1.1 and older also take the older texts
//   UVF_RATE_CENT, UVF_RATE_DB, UVF_EGTIME, UVF_HZ  "%.6f"; read as numbers
//   UVF_TABLE, UVF_TABLE_SENS  the table forms (read by the node's LoadTABLE,
//                      so a record with tables is read by a UVF_COMPLEX_SERIALIZER)
//   UVF_CNTN_DATA      the continuous-data form; compared by content (not by
//                      the packaged number a write gave it)
//   UVF_TEXT_AND_NUMBER  written only when present (LoadTextAndNumber); compared
//                      by text and number (not by whether it was read)
//   UVF_FLAG           "ON" / "OFF"; read as on exactly for the trimmed "ON"
//   std::string        the text; read trimmed
//   double             "%.6f"; read as a floating-point number
//   UVF_BASE64BINARY   the held text; read trimmed
//   UVF_MULTI_LANG     the six language children
//   UVF_NOTE           the note name ("C-2" .. "G8"); read as -1 for no note name
//   UVF_DB, UVF_CENT   their own text forms; read as floating-point numbers
//   UVF_PAN            "%.6f"; read as a floating-point number
//   UVF_NAND_FLASH     its table text (another value as "NOT_USE"); read by text
//
// Numbers are read from the untrimmed element text by the library's one
// number reader (ReadNumber, vsf_uvf_read_util.h): a text that does not
// convert, "nan" and the infinities included, logs the element's name as
// read followed by ": Invalid value." or ": Out of range." (level 3, the
// table's code) and the standard exception is thrown on; the field keeps
// its value. A text field with an `accepts` check fails the read (false,
// "<name>: Invalid value.") for a text it refuses.

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice_base/vsf_uvf_complex_serializer.h"
#include "vsf/voice_base/vsf_uvf_read_util.h"
#include "vsf/voice_base/vsf_uvf_serializer.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace VSF {

// The text form of a std::uint64_t field.
enum class UVF_FIELD_FORM { HEX16, ADDRESS };

template <class R>
struct UVF_FIELD {
    using MEMBER = std::variant<std::monostate, std::uint8_t R::*, std::int32_t R::*, std::uint64_t R::*,
                                UVF_FLAG R::*, std::string R::*, double R::*, UVF_BASE64BINARY R::*,
                                UVF_MULTI_LANG R::*, UVF_NOTE R::*, UVF_DB R::*, UVF_CENT R::*, UVF_PAN R::*,
                                UVF_NAND_FLASH R::*, UVF_WAVE_TYPE R::*, UVF_WAVE_PLACEMENT R::*,
                                UVF_CHIP_TYPE R::*, UVF_FILTER_TYPE R::*, UVF_SUS_MODE R::*,
                                UVF_LFO_WAVE_TYPE R::*, UVF_RATE_CENT R::*, UVF_RATE_DB R::*, UVF_EGTIME R::*,
                                UVF_HZ R::*, UVF_TABLE R::*, UVF_TABLE_SENS R::*, UVF_CNTN_DATA R::*,
                                UVF_TEXT_AND_NUMBER R::*>;

    const char *name;
    MEMBER member;
    // An older spelling read into the same field (never written).
    const char *alias = nullptr;
    // A text field written only when it is not empty.
    bool skipWhenEmpty = false;
    UVF_FIELD_FORM form = UVF_FIELD_FORM::HEX16;
    // Written only when this answers true (always when null).
    bool (*written)(const R &) = nullptr;
    // A text field's check of what it reads (every text when null).
    bool (*accepts)(const std::string &) = nullptr;
};

namespace FIELD_TABLE_DETAIL {

inline bool ReadMultiLang(XML_STREAM_READER *reader, UVF_MULTI_LANG &texts)
{
    reader->ReadNextStartElement();
    return UVF_SERIALIZER::Load(reader, [reader, &texts] {
        const std::string lang = reader->Name();
        std::string *target = lang == "en"   ? &texts.en
                              : lang == "fr" ? &texts.fr
                              : lang == "es" ? &texts.es
                              : lang == "it" ? &texts.it
                              : lang == "de" ? &texts.de
                              : lang == "jp" ? &texts.jp
                                             : nullptr;
        if (target)
            *target = UVF_SERIALIZER::ReadTrimmedText(reader);
        else
            reader->ReadElementText();
        return true;
    });
}

}  // namespace FIELD_TABLE_DETAIL

// The value types read as floating-point numbers.
template <class T>
struct IS_REAL
    : std::bool_constant<std::is_same_v<T, UVF_DB> || std::is_same_v<T, UVF_CENT> || std::is_same_v<T, UVF_PAN> ||
                         std::is_same_v<T, UVF_RATE_CENT> || std::is_same_v<T, UVF_RATE_DB> ||
                         std::is_same_v<T, UVF_EGTIME> || std::is_same_v<T, UVF_HZ>> {};

template <class R>
class UVF_FIELD_TABLE {
public:
    UVF_FIELD_TABLE(std::vector<UVF_FIELD<R>> fields, std::uint32_t code, const char *file)
        : fields_(std::move(fields)), code_(code), file_(file)
    {
    }

    const std::vector<UVF_FIELD<R>> &Fields() const { return fields_; }

    // The field read from the element `name` (its name or older spelling).
    const UVF_FIELD<R> *Find(const std::string &name) const
    {
        for (const auto &field : fields_) {
            if (name == field.name || (field.alias && name == field.alias))
                return &field;
        }
        return nullptr;
    }

    // Reads the element the reader stands on into `record` when it names a
    // field: answers whether it did (`result` then holds the read's result).
    // `version` is the file's (older LFO wave texts, table forms).
    bool Read(UVF_SERIALIZER &node, XML_STREAM_READER *reader, R &record, const std::string &name, bool &result,
              const UVF_VERSION &version = UVF_VERSION::LatestVersion()) const
    {
        const UVF_FIELD<R> *field = Find(name);
        if (!field)
            return false;
        result = true;
        const std::uint32_t code = code_;
        const char *file = file_;
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                    ReadNumber<std::int32_t>(reader->ReadElementText(), name, code, 10, file);
                } else {
                    using T = std::decay_t<decltype(record.*member)>;
                    if constexpr (std::is_same_v<T, std::uint8_t>) {
                        const std::int32_t value = ReadNumber<std::int32_t>(reader->ReadElementText(), name, code, 10, file);
                        record.*member = static_cast<std::uint8_t>(value & 0xFF);
                    } else if constexpr (std::is_same_v<T, std::int32_t>) {
                        record.*member = ReadNumber<std::int32_t>(reader->ReadElementText(), name, code, 10, file);
                    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
                        const std::string text = reader->ReadElementText();
                        if (field->form == UVF_FIELD_FORM::ADDRESS) {
                            record.*member = ReadNumber<std::uint64_t>(text, name, code, 16, file);
                        } else {
                            const std::int32_t value = ReadNumber<std::int32_t>(text, name, code, 16, file);
                            record.*member = static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)) & 0xFFFFu;
                        }
                    } else if constexpr (std::is_same_v<T, double> || IS_REAL<T>::value) {
                        record.*member = T(ReadNumber<double>(reader->ReadElementText(), name, code, 10, file));
                    } else if constexpr (std::is_same_v<T, UVF_LFO_WAVE_TYPE>) {
                        node.ReadElement(reader, record.*member, version);
                    } else if constexpr (std::is_same_v<T, UVF_TABLE> || std::is_same_v<T, UVF_TABLE_SENS> ||
                                         std::is_same_v<T, UVF_CNTN_DATA> ||
                                         std::is_same_v<T, UVF_TEXT_AND_NUMBER>) {
                        auto *tables = dynamic_cast<UVF_COMPLEX_SERIALIZER *>(&node);
                        if (!tables)
                            result = false;  // only a node with tables reads them
                        else if constexpr (std::is_same_v<T, UVF_TEXT_AND_NUMBER>)
                            result = tables->LoadTextAndNumber(version, reader, record.*member);
                        else
                            result = tables->LoadTABLE(version, reader, &(record.*member));
                    } else if constexpr (std::is_same_v<T, UVF_MULTI_LANG>) {
                        result = FIELD_TABLE_DETAIL::ReadMultiLang(reader, record.*member);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        std::string text;
                        node.ReadElement(reader, text);
                        if (field->accepts && !field->accepts(text)) {
                            LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Invalid value.", file, __LINE__);
                            result = false;
                        } else {
                            record.*member = text;
                        }
                    } else {
                        // Flags, enumerations and base64 texts accept any text.
                        node.ReadElement(reader, record.*member);
                    }
                }
            },
            field->member);
        return true;
    }

    // Appends one child per field to `parent`, in the table's order.
    void Write(XUVF_RUR_C &node, DOM_ELEMENT &parent, const R &record) const
    {
        for (const auto &field : fields_) {
            if (field.written && !field.written(record))
                continue;
            std::visit(
                [&](auto member) {
                    if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                        WriteValue(node, parent, field, record.*member);
                },
                field.member);
        }
    }

    // Field by field in the table's order: flags as on/off, doubles by
    // ordinary equality (a NaN equals nothing), the rest by value.
    bool Equal(const R &a, const R &b) const
    {
        for (const auto &field : fields_) {
            const bool same = std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                        return true;
                    } else {
                        using T = std::decay_t<decltype(a.*member)>;
                        if constexpr (std::is_same_v<T, UVF_FLAG>)
                            return (a.*member != 0) == (b.*member != 0);
                        else if constexpr (std::is_same_v<T, UVF_TABLE_SENS>)
                            return a.*member == b.*member && (a.*member).sens == (b.*member).sens;
                        else if constexpr (std::is_same_v<T, UVF_CNTN_DATA>)
                            return SameContent(a.*member, b.*member);
                        else if constexpr (std::is_same_v<T, UVF_TABLE>)
                            return a.*member == b.*member;
                        else if constexpr (std::is_same_v<T, UVF_TEXT_AND_NUMBER>)
                            return (a.*member).text == (b.*member).text && (a.*member).number == (b.*member).number;
                        else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                                           !std::is_same_v<T, UVF_BASE64BINARY> &&
                                           !std::is_same_v<T, UVF_MULTI_LANG>)
                            return UVF_UNDERLYING<T>::get(a.*member) == UVF_UNDERLYING<T>::get(b.*member);
                        else
                            return a.*member == b.*member;
                    }
                },
                field.member);
            if (!same)
                return false;
        }
        return true;
    }

    // Copies every field of the table from `from` into `to`.
    void Copy(R &to, const R &from) const
    {
        for (const auto &field : fields_) {
            std::visit(
                [&](auto member) {
                    if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                        to.*member = from.*member;
                },
                field.member);
        }
    }

    // Continuous data with the same content and owner, whatever packaged
    // number the last write gave each.
    static bool SameContent(const UVF_CNTN_DATA &a, const UVF_CNTN_DATA &b)
    {
        UVF_CNTN_DATA c = b;
        c.packagedNumber = a.packagedNumber;
        return a == c;
    }

private:
    template <class T>
    static void WriteValue(XUVF_RUR_C &node, DOM_ELEMENT &parent, const UVF_FIELD<R> &field, const T &value)
    {
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            node.AddElement(parent, field.name, std::to_string(static_cast<unsigned>(value)));
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            node.AddElement(parent, field.name, std::to_string(value));
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            if (field.form == UVF_FIELD_FORM::ADDRESS)
                node.AddElement(parent, field.name, UVF_ADDRESS(value));
            else
                node.AddElement(parent, field.name, UVF_HEX_DIRECT(value));
        } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, UVF_PAN> ||
                             std::is_same_v<T, UVF_EGTIME> || std::is_same_v<T, UVF_HZ>) {
            node.AddElement(parent, field.name, LIB::FormatFixed6(UVF_UNDERLYING<T>::get(value)));
        } else if constexpr (std::is_same_v<T, UVF_FILTER_TYPE>) {
            node.AddElement(parent, field.name, uvf_ConvertNumToFilterType(value));
        } else if constexpr (std::is_same_v<T, UVF_SUS_MODE>) {
            node.AddElement(parent, field.name, uvf_ConvertNumToSustainMode(value));
        } else if constexpr (std::is_same_v<T, UVF_LFO_WAVE_TYPE>) {
            node.AddElement(parent, field.name, uvf_ConvertNumToLfoWaveType(value));
        } else if constexpr (std::is_same_v<T, UVF_NAND_FLASH>) {
            node.AddElement(parent, field.name, uvf_ConvertNumToNANDFlashType(value));
        } else if constexpr (std::is_same_v<T, UVF_WAVE_TYPE>) {
            node.AddElement(parent, field.name, uvf_ConvertNumToWaveType(value));
        } else if constexpr (std::is_same_v<T, UVF_WAVE_PLACEMENT>) {
            node.AddElement(parent, field.name, uvf_ConvertNumToWavePlacement(value));
        } else if constexpr (std::is_same_v<T, UVF_CHIP_TYPE>) {
            node.AddElement(parent, field.name, uvf_ConvertNumToChipType(value));
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!field.skipWhenEmpty || !value.empty())
                node.AddElement(parent, field.name, value);
        } else {
            node.AddElement(parent, field.name, value);
        }
    }

    std::vector<UVF_FIELD<R>> fields_;
    std::uint32_t code_;
    const char *file_;
};

}  // namespace VSF
