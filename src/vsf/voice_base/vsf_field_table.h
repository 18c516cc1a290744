#pragma once
// A record's voice-file fields described once, as a table of field
// descriptors (element name, member, older spelling), from which the
// sections read, write and compare their records. The type of the member
// decides its text form:
//
//   std::uint8_t       written as 0..255; read as a decimal integer, low 8 bits kept
//   std::int32_t       written as signed decimal; read as a decimal integer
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
// Numbers are read from the untrimmed element text with the standard
// conversions (leading white space skipped, trailing text ignored). A text
// that does not convert logs the element's name as read followed by
// ": Invalid value." or ": Out of range." (level 3, the section's code) and
// the standard exception is thrown on; the field keeps its value.

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice_base/vsf_uvf_serializer.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace VSF {

template <class R>
struct UVF_FIELD {
    using MEMBER = std::variant<std::uint8_t R::*, std::int32_t R::*, UVF_FLAG R::*, std::string R::*,
                                double R::*, UVF_BASE64BINARY R::*, UVF_MULTI_LANG R::*, UVF_NOTE R::*,
                                UVF_DB R::*, UVF_CENT R::*, UVF_PAN R::*, UVF_NAND_FLASH R::*>;

    const char *name;
    MEMBER member;
    // An older spelling read into the same field (never written).
    const char *alias = nullptr;
    // A text field written only when it is not empty.
    bool skipWhenEmpty = false;
};

namespace FIELD_TABLE_DETAIL {

// Converts with `convert`, reporting a failure under `name` and throwing on.
template <class F>
auto Guarded(const std::string &name, std::uint32_t code, const char *file, int line, F convert)
{
    try {
        return convert();
    } catch (const std::invalid_argument &) {
        LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Invalid value.", file, line);
        throw;
    } catch (const std::out_of_range &) {
        LIB::Log(VMSG::LEVEL_ERROR, code, name + ": Out of range.", file, line);
        throw;
    }
}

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
    bool Read(const UVF_SERIALIZER &node, XML_STREAM_READER *reader, R &record, const std::string &name,
              bool &result) const
    {
        const UVF_FIELD<R> *field = Find(name);
        if (!field)
            return false;
        result = true;
        const std::uint32_t code = code_;
        const char *file = file_;
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(record.*member)>;
                using FIELD_TABLE_DETAIL::Guarded;
                if constexpr (std::is_same_v<T, std::uint8_t>) {
                    const std::string text = reader->ReadElementText();
                    record.*member = static_cast<std::uint8_t>(
                        Guarded(name, code, file, __LINE__, [&] { return LIB::Stoi(text); }) & 0xFF);
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    const std::string text = reader->ReadElementText();
                    record.*member = Guarded(name, code, file, __LINE__, [&] { return LIB::Stoi(text); });
                } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, UVF_DB> ||
                                     std::is_same_v<T, UVF_CENT> || std::is_same_v<T, UVF_PAN>) {
                    const std::string text = reader->ReadElementText();
                    record.*member = T(Guarded(name, code, file, __LINE__, [&] { return LIB::Stod(text); }));
                } else if constexpr (std::is_same_v<T, UVF_MULTI_LANG>) {
                    result = FIELD_TABLE_DETAIL::ReadMultiLang(reader, record.*member);
                } else {
                    // Text, flag and base64 readers accept any text.
                    Guarded(name, code, file, __LINE__, [&] {
                        node.ReadElement(reader, record.*member);
                        return 0;
                    });
                }
            },
            field->member);
        return true;
    }

    // Appends one child per field to `parent`, in the table's order.
    void Write(XUVF_RUR_C &node, DOM_ELEMENT &parent, const R &record) const
    {
        for (const auto &field : fields_) {
            std::visit(
                [&](auto member) {
                    using T = std::decay_t<decltype(record.*member)>;
                    const T &value = record.*member;
                    if constexpr (std::is_same_v<T, std::uint8_t>) {
                        node.AddElement(parent, field.name, std::to_string(static_cast<unsigned>(value)));
                    } else if constexpr (std::is_same_v<T, std::int32_t>) {
                        node.AddElement(parent, field.name, std::to_string(value));
                    } else if constexpr (std::is_same_v<T, double> || std::is_same_v<T, UVF_PAN>) {
                        node.AddElement(parent, field.name, LIB::FormatFixed6(value));
                    } else if constexpr (std::is_same_v<T, UVF_NAND_FLASH>) {
                        node.AddElement(parent, field.name, uvf_ConvertNumToNANDFlashType(value));
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        if (!field.skipWhenEmpty || !value.empty())
                            node.AddElement(parent, field.name, value);
                    } else {
                        node.AddElement(parent, field.name, value);
                    }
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
                    using T = std::decay_t<decltype(a.*member)>;
                    if constexpr (std::is_same_v<T, UVF_FLAG>)
                        return (a.*member != 0) == (b.*member != 0);
                    else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                                       !std::is_same_v<T, UVF_BASE64BINARY> && !std::is_same_v<T, UVF_MULTI_LANG>)
                        return UVF_UNDERLYING<T>::get(a.*member) == UVF_UNDERLYING<T>::get(b.*member);
                    else
                        return a.*member == b.*member;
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
        for (const auto &field : fields_)
            std::visit([&](auto member) { to.*member = from.*member; }, field.member);
    }

private:
    std::vector<UVF_FIELD<R>> fields_;
    std::uint32_t code_;
    const char *file_;
};

}  // namespace VSF
