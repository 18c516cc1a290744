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
//
// The work on one field is done once for every record class, in
// vsf_field_table.cpp, from the field's kind (the type of its member) and
// the member's byte offset inside the record; the table of a record class R
// is a thin shell over it. A field's offset is taken from one
// default-constructed record of R when the field is described.

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf_uvf_complex_serializer.h"
#include "vsf_uvf_read_util.h"
#include "vsf_uvf_serializer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace VSF {

// The text form of a std::uint64_t field.
enum class UVF_FIELD_FORM { HEX16, ADDRESS };

// The type of a field's member, in the order of UVF_FIELD<R>::MEMBER.
enum class UVF_FIELD_KIND : std::uint8_t {
    NONE,
    UINT8,
    INT32,
    UINT64,
    FLAG,
    STRING,
    REAL,
    BASE64BINARY,
    MULTI_LANG,
    NOTE,
    DB,
    CENT,
    PAN,
    NAND_FLASH,
    WAVE_TYPE,
    WAVE_PLACEMENT,
    CHIP_TYPE,
    FILTER_TYPE,
    SUS_MODE,
    LFO_WAVE_TYPE,
    RATE_CENT,
    RATE_DB,
    EGTIME,
    HZ,
    TABLE,
    TABLE_SENS,
    CNTN_DATA,
    TEXT_AND_NUMBER,
};

// The kind of a member of type T (no kind for a type the table cannot hold).
template <class T>
struct UVF_FIELD_KIND_OF;
#define VSF_FIELD_KIND_OF(TYPE, KIND)                                        \
    template <>                                                              \
    struct UVF_FIELD_KIND_OF<TYPE> {                                         \
        static constexpr UVF_FIELD_KIND value = UVF_FIELD_KIND::KIND;        \
    };
VSF_FIELD_KIND_OF(std::uint8_t, UINT8)
VSF_FIELD_KIND_OF(std::int32_t, INT32)
VSF_FIELD_KIND_OF(std::uint64_t, UINT64)
VSF_FIELD_KIND_OF(UVF_FLAG, FLAG)
VSF_FIELD_KIND_OF(std::string, STRING)
VSF_FIELD_KIND_OF(double, REAL)
VSF_FIELD_KIND_OF(UVF_BASE64BINARY, BASE64BINARY)
VSF_FIELD_KIND_OF(UVF_MULTI_LANG, MULTI_LANG)
VSF_FIELD_KIND_OF(UVF_NOTE, NOTE)
VSF_FIELD_KIND_OF(UVF_DB, DB)
VSF_FIELD_KIND_OF(UVF_CENT, CENT)
VSF_FIELD_KIND_OF(UVF_PAN, PAN)
VSF_FIELD_KIND_OF(UVF_NAND_FLASH, NAND_FLASH)
VSF_FIELD_KIND_OF(UVF_WAVE_TYPE, WAVE_TYPE)
VSF_FIELD_KIND_OF(UVF_WAVE_PLACEMENT, WAVE_PLACEMENT)
VSF_FIELD_KIND_OF(UVF_CHIP_TYPE, CHIP_TYPE)
VSF_FIELD_KIND_OF(UVF_FILTER_TYPE, FILTER_TYPE)
VSF_FIELD_KIND_OF(UVF_SUS_MODE, SUS_MODE)
VSF_FIELD_KIND_OF(UVF_LFO_WAVE_TYPE, LFO_WAVE_TYPE)
VSF_FIELD_KIND_OF(UVF_RATE_CENT, RATE_CENT)
VSF_FIELD_KIND_OF(UVF_RATE_DB, RATE_DB)
VSF_FIELD_KIND_OF(UVF_EGTIME, EGTIME)
VSF_FIELD_KIND_OF(UVF_HZ, HZ)
VSF_FIELD_KIND_OF(UVF_TABLE, TABLE)
VSF_FIELD_KIND_OF(UVF_TABLE_SENS, TABLE_SENS)
VSF_FIELD_KIND_OF(UVF_CNTN_DATA, CNTN_DATA)
VSF_FIELD_KIND_OF(UVF_TEXT_AND_NUMBER, TEXT_AND_NUMBER)
#undef VSF_FIELD_KIND_OF

// Finds a key among a fixed set of keys (element names) in constant time:
// an open-addressed hash table of the keys, built once. A key given twice
// keeps its first entry, so that a lookup answers what a search of the keys
// in the order they were added would answer first.
class UVF_KEY_INDEX {
public:
    static constexpr std::size_t NONE = ~std::size_t(0);

    UVF_KEY_INDEX() = default;
    // `keys` (null entries left out) with their values, in their order.
    explicit UVF_KEY_INDEX(const std::vector<std::pair<const char *, std::size_t>> &keys);

    // The value of the key equal to the `size` bytes at `text`; NONE for none.
    std::size_t Find(const char *text, std::size_t size) const;

private:
    struct SLOT {
        const char *key = nullptr;  // null: an empty slot
        std::uint32_t size = 0;
        std::uint32_t hash = 0;
        std::size_t value = NONE;
    };
    static std::uint32_t Hash(const char *text, std::size_t size);

    std::vector<SLOT> slots_;
    std::size_t mask_ = 0;
};

// What the field work needs of one field, whatever its record class.
struct UVF_FIELD_CORE {
    const char *name = nullptr;
    // An older spelling read into the same field (never written).
    const char *alias = nullptr;
    // A text field written only when it is not empty.
    bool skipWhenEmpty = false;
    UVF_FIELD_FORM form = UVF_FIELD_FORM::HEX16;
    // A text field's check of what it reads (every text when null).
    bool (*accepts)(const std::string &) = nullptr;
    UVF_FIELD_KIND kind = UVF_FIELD_KIND::NONE;
    // The member's byte offset inside its record.
    std::size_t offset = 0;
};

// The work on one field of a record at `record` (the record's first byte),
// the same for every record class (vsf_field_table.cpp).
namespace FIELD_TABLE_CORE {

template <class T>
struct TYPE {
    using type = T;
};

// Calls `f(TYPE<T>())` with the member type of `kind` (TYPE<void> for a
// field without a member).
template <class F>
decltype(auto) WithType(UVF_FIELD_KIND kind, F &&f)
{
    switch (kind) {
    case UVF_FIELD_KIND::UINT8:
        return f(TYPE<std::uint8_t>());
    case UVF_FIELD_KIND::INT32:
        return f(TYPE<std::int32_t>());
    case UVF_FIELD_KIND::UINT64:
        return f(TYPE<std::uint64_t>());
    case UVF_FIELD_KIND::FLAG:
        return f(TYPE<UVF_FLAG>());
    case UVF_FIELD_KIND::STRING:
        return f(TYPE<std::string>());
    case UVF_FIELD_KIND::REAL:
        return f(TYPE<double>());
    case UVF_FIELD_KIND::BASE64BINARY:
        return f(TYPE<UVF_BASE64BINARY>());
    case UVF_FIELD_KIND::MULTI_LANG:
        return f(TYPE<UVF_MULTI_LANG>());
    case UVF_FIELD_KIND::NOTE:
        return f(TYPE<UVF_NOTE>());
    case UVF_FIELD_KIND::DB:
        return f(TYPE<UVF_DB>());
    case UVF_FIELD_KIND::CENT:
        return f(TYPE<UVF_CENT>());
    case UVF_FIELD_KIND::PAN:
        return f(TYPE<UVF_PAN>());
    case UVF_FIELD_KIND::NAND_FLASH:
        return f(TYPE<UVF_NAND_FLASH>());
    case UVF_FIELD_KIND::WAVE_TYPE:
        return f(TYPE<UVF_WAVE_TYPE>());
    case UVF_FIELD_KIND::WAVE_PLACEMENT:
        return f(TYPE<UVF_WAVE_PLACEMENT>());
    case UVF_FIELD_KIND::CHIP_TYPE:
        return f(TYPE<UVF_CHIP_TYPE>());
    case UVF_FIELD_KIND::FILTER_TYPE:
        return f(TYPE<UVF_FILTER_TYPE>());
    case UVF_FIELD_KIND::SUS_MODE:
        return f(TYPE<UVF_SUS_MODE>());
    case UVF_FIELD_KIND::LFO_WAVE_TYPE:
        return f(TYPE<UVF_LFO_WAVE_TYPE>());
    case UVF_FIELD_KIND::RATE_CENT:
        return f(TYPE<UVF_RATE_CENT>());
    case UVF_FIELD_KIND::RATE_DB:
        return f(TYPE<UVF_RATE_DB>());
    case UVF_FIELD_KIND::EGTIME:
        return f(TYPE<UVF_EGTIME>());
    case UVF_FIELD_KIND::HZ:
        return f(TYPE<UVF_HZ>());
    case UVF_FIELD_KIND::TABLE:
        return f(TYPE<UVF_TABLE>());
    case UVF_FIELD_KIND::TABLE_SENS:
        return f(TYPE<UVF_TABLE_SENS>());
    case UVF_FIELD_KIND::CNTN_DATA:
        return f(TYPE<UVF_CNTN_DATA>());
    case UVF_FIELD_KIND::TEXT_AND_NUMBER:
        return f(TYPE<UVF_TEXT_AND_NUMBER>());
    case UVF_FIELD_KIND::NONE:
        break;
    }
    return f(TYPE<void>());
}

// The member of type T at the field's offset inside the record at `record`.
template <class T>
T &At(const UVF_FIELD_CORE &field, void *record)
{
    return *reinterpret_cast<T *>(static_cast<char *>(record) + field.offset);
}
template <class T>
const T &At(const UVF_FIELD_CORE &field, const void *record)
{
    return *reinterpret_cast<const T *>(static_cast<const char *>(record) + field.offset);
}

// Reads the element the reader stands on (named `name`) into the field;
// answers the read's result.
bool Read(const UVF_FIELD_CORE &field, UVF_SERIALIZER &node, XML_STREAM_READER *reader, void *record,
          const std::string &name, std::uint32_t code, const char *file, const UVF_VERSION &version);
// Appends the field's child to `parent` (a text field skipped when empty
// adds nothing; a field without a member adds nothing).
void Write(const UVF_FIELD_CORE &field, XUVF_RUR_C &node, DOM_ELEMENT &parent, const void *record);
bool Equal(const UVF_FIELD_CORE &field, const void *a, const void *b);
void Copy(const UVF_FIELD_CORE &field, void *to, const void *from);
// Continuous data with the same content and owner, whatever packaged
// number the last write gave each.
bool SameContent(const UVF_CNTN_DATA &a, const UVF_CNTN_DATA &b);

}  // namespace FIELD_TABLE_CORE

template <class R>
struct UVF_FIELD : UVF_FIELD_CORE {
    using MEMBER = std::variant<std::monostate, std::uint8_t R::*, std::int32_t R::*, std::uint64_t R::*,
                                UVF_FLAG R::*, std::string R::*, double R::*, UVF_BASE64BINARY R::*,
                                UVF_MULTI_LANG R::*, UVF_NOTE R::*, UVF_DB R::*, UVF_CENT R::*, UVF_PAN R::*,
                                UVF_NAND_FLASH R::*, UVF_WAVE_TYPE R::*, UVF_WAVE_PLACEMENT R::*,
                                UVF_CHIP_TYPE R::*, UVF_FILTER_TYPE R::*, UVF_SUS_MODE R::*,
                                UVF_LFO_WAVE_TYPE R::*, UVF_RATE_CENT R::*, UVF_RATE_DB R::*, UVF_EGTIME R::*,
                                UVF_HZ R::*, UVF_TABLE R::*, UVF_TABLE_SENS R::*, UVF_CNTN_DATA R::*,
                                UVF_TEXT_AND_NUMBER R::*>;

    // A field of member `member` of R (or of a base class of R).
    template <class T, class B, class = std::enable_if_t<std::is_base_of_v<B, R>>>
    UVF_FIELD(const char *fieldName, T B::*fieldMember, const char *fieldAlias = nullptr, bool skipEmpty = false,
              UVF_FIELD_FORM fieldForm = UVF_FIELD_FORM::HEX16, bool (*writtenWhen)(const R &) = nullptr,
              bool (*acceptsText)(const std::string &) = nullptr)
        : UVF_FIELD_CORE{fieldName, fieldAlias, skipEmpty, fieldForm, acceptsText, UVF_FIELD_KIND_OF<T>::value,
                         OffsetOf(static_cast<T R::*>(fieldMember))},
          member(static_cast<T R::*>(fieldMember)),
          written(writtenWhen)
    {
        static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(UVF_FIELD_KIND_OF<T>::value),
                                                                MEMBER>,
                                     T R::*>,
                      "the kinds follow the member types' order");
    }
    // A key read as a number, checked and dropped; never written.
    UVF_FIELD(const char *fieldName, std::monostate, const char *fieldAlias = nullptr)
        : UVF_FIELD_CORE{fieldName, fieldAlias}
    {
    }

    MEMBER member;
    // Written only when this answers true (always when null).
    bool (*written)(const R &) = nullptr;

private:
    // The byte offset of a member inside R, measured on one record made
    // with its defaults.
    template <class T>
    static std::size_t OffsetOf(T R::*m)
    {
        static const R probe{};
        const R &record = probe;
        return static_cast<std::size_t>(reinterpret_cast<const char *>(std::addressof(record.*m)) -
                                        reinterpret_cast<const char *>(std::addressof(record)));
    }
};

// Calls `f(value)` with the member of `record` that `field` names, as a
// reference of the member's own type; a field without a member calls
// nothing. (A field's kind picks the type: no visit over its member
// pointer, whose code and debug names grow with every record class.)
template <class R, class F>
void VisitFieldValue(const UVF_FIELD<R> &field, R &record, F &&f)
{
    FIELD_TABLE_CORE::WithType(field.kind, [&](auto type) {
        using T = typename decltype(type)::type;
        if constexpr (!std::is_void_v<T>)
            f(FIELD_TABLE_CORE::At<T>(field, static_cast<void *>(std::addressof(record))));
    });
}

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
        : fields_(std::move(fields)), index_(Keys(fields_)), code_(code), file_(file)
    {
    }

    const std::vector<UVF_FIELD<R>> &Fields() const { return fields_; }

    // The field read from the element `name` (its name or older spelling;
    // the first field of the table that has it).
    const UVF_FIELD<R> *Find(const std::string &name) const
    {
        const std::size_t i = index_.Find(name.data(), name.size());
        return i == UVF_KEY_INDEX::NONE ? nullptr : &fields_[i];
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
        // A read that throws leaves `result` true.
        result = true;
        result = FIELD_TABLE_CORE::Read(*field, node, reader, std::addressof(record), name, code_, file_, version);
        return true;
    }

    // Appends one child per field to `parent`, in the table's order.
    void Write(XUVF_RUR_C &node, DOM_ELEMENT &parent, const R &record) const
    {
        for (const auto &field : fields_) {
            if (field.written && !field.written(record))
                continue;
            FIELD_TABLE_CORE::Write(field, node, parent, std::addressof(record));
        }
    }

    // Field by field in the table's order: flags as on/off, doubles by
    // ordinary equality (a NaN equals nothing), the rest by value.
    bool Equal(const R &a, const R &b) const
    {
        for (const auto &field : fields_) {
            if (!FIELD_TABLE_CORE::Equal(field, std::addressof(a), std::addressof(b)))
                return false;
        }
        return true;
    }

    // Copies every field of the table from `from` into `to`.
    void Copy(R &to, const R &from) const
    {
        for (const auto &field : fields_)
            FIELD_TABLE_CORE::Copy(field, std::addressof(to), std::addressof(from));
    }

    // Continuous data with the same content and owner, whatever packaged
    // number the last write gave each.
    static bool SameContent(const UVF_CNTN_DATA &a, const UVF_CNTN_DATA &b)
    {
        return FIELD_TABLE_CORE::SameContent(a, b);
    }

private:
    // Every field's name and older spelling, in the table's order.
    static UVF_KEY_INDEX Keys(const std::vector<UVF_FIELD<R>> &fields)
    {
        std::vector<std::pair<const char *, std::size_t>> keys;
        keys.reserve(2 * fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            keys.emplace_back(fields[i].name, i);
            keys.emplace_back(fields[i].alias, i);
        }
        return UVF_KEY_INDEX(keys);
    }

    std::vector<UVF_FIELD<R>> fields_;
    UVF_KEY_INDEX index_;
    std::uint32_t code_;
    const char *file_;
};

}  // namespace VSF
